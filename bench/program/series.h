// A row's figures: every measure taken, read back as a median and a range.
#pragma once

#include <vector>

#include "figures.h"

namespace program_bench {

struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    bool empty() const { return v.empty(); }
    double q(double f) const { return fuwa::bench::Percentile(v, f); }
};

}  // namespace program_bench
