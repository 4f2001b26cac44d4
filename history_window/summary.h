// What the history window shows, worked out from the store's sums: no Qt
// here, so the figures are easy to check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sums.h"

namespace fuwa::history {

// How finely a chart groups the drills it shows: each drill while they are
// few, else the finest period that leaves a line one can still read.
// `spanSeconds` runs from the first drill shown to the last.
Granularity GranularityFor(std::int64_t spanSeconds, std::int64_t drills);
inline constexpr std::int64_t kMostPoints = 60;

// The same for the drills that day sums hold, from the first day to the last.
Granularity GranularityFor(const std::vector<PeriodSum>& days);

// Sums regrouped into the periods of `granularity` (weeks begin on Monday),
// one per period and mode with the keyboards taken together, in time order
// and then by mode. With Drill each sum stays as it is: drills are not
// merged.
std::vector<PeriodSum> Regroup(const std::vector<PeriodSum>& sums, Granularity granularity);

// Where a key's average lies between the fastest and the slowest of the
// keys given: 0 fastest, 1 slowest; 0.5 when all are alike. Keys without a
// hit have none (they are drawn neutral).
std::optional<double> Heat(const ItemSum& key, const std::vector<ItemSum>& all);

// The slowest keys with a hit, slowest first (lower code first on a tie).
std::vector<ItemSum> SlowestKeys(const std::vector<ItemSum>& keys, std::size_t count);

// The menu's row drills (as the menu names them) whose characters hold the
// key on the layout; the all-rows drill when no row drill does.
std::vector<std::string_view> RowDrillsFor(char key, int layout);

// The exam's grades as bands of characters per minute, lowest first:
// [from, to] inclusive; the top band ends at `top`.
struct GradeBand {
    std::string_view grade;
    int from, to;
};
std::vector<GradeBand> GradeBands(int top);

}  // namespace fuwa::history
