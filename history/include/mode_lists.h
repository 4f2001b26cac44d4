// The table's modes picked by what they are, as constant arrays for the sums
// and the charts that take some modes and not others.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "modes.h"

namespace fuwa::history {

// The indexes of the modes `Takes` takes, in the table's order.
template <bool (*Takes)(const Mode&)>
constexpr auto ModesWhere() {
    std::array<int, std::count_if(kModes.begin(), kModes.end(), Takes)> modes{};
    std::size_t n = 0;
    // The table itself: GCC's null checks under the sanitizer keep ModeOf
    // out of constant expressions.
    for (int m = 0; m < kModeCount; ++m)
        if (Takes(kModes[std::size_t(m)])) modes[n++] = m;
    return modes;
}

constexpr bool RecordsUnits(const Mode& m) { return m.items == ItemKind::Unit; }
constexpr bool CountsSpeed(const Mode& m) { return m.counting == Counting::Speed; }

// The modes whose drills record kana units, and those that give their speed (IsTimed).
inline constexpr auto kUnitModes = ModesWhere<RecordsUnits>();
inline constexpr auto kTimedModes = ModesWhere<CountsSpeed>();

}  // namespace fuwa::history
