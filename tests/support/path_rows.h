// Histories of the path for the tests: rows of drills in which keys were
// pressed alike.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "path.h"

namespace fuwa::test {

// One drill in which each of `keys` was answered `hits` times in `ms` each,
// with `misses` wrong keys against it.
inline std::vector<path::KeyPresses> Presses(std::int64_t drill, std::string_view keys, std::uint32_t hits,
                                             std::uint32_t ms, std::uint32_t misses = 0) {
    std::vector<path::KeyPresses> rows;
    for (char key : keys) rows.push_back({drill, key, hits, hits * ms, misses});
    return rows;
}

inline std::vector<path::KeyPresses> Joined(std::vector<path::KeyPresses> rows,
                                            const std::vector<path::KeyPresses>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The drills that unlock the first `count` keys of the order, one a drill,
// each key quick and sure, as many times as it is judged by: drill d
// presses the first 6 + d keys.
inline std::vector<path::KeyPresses> Climb(std::size_t count) {
    std::vector<path::KeyPresses> rows;
    for (std::size_t d = 0; d + path::kFirstKeys.size() < count; ++d)
        rows = Joined(rows, Presses(static_cast<std::int64_t>(d), path::Order().substr(0, 6 + d), 100, 300));
    return rows;
}

}  // namespace fuwa::test
