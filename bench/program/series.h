// A row's figures: every measure taken, read back as a median and a range.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace program_bench {

struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    bool empty() const { return v.empty(); }
    double q(double f) const {  // nearest rank
        if (v.empty()) return NAN;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const auto i = static_cast<std::size_t>(f * static_cast<double>(s.size() - 1) + 0.5);
        return s[std::min(i, s.size() - 1)];
    }
};

}  // namespace program_bench
