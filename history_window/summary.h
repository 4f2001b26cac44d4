// What the history window shows, worked out from the records alone: no Qt
// here, so the figures are easy to check.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record.h"
#include "sums.h"

namespace fuwa::history {

// One key over a span of drills.
struct KeyTotals {
    char key = 0;
    std::uint64_t hits = 0;
    std::uint64_t totalMs = 0;
    std::uint64_t misses = 0;
    std::array<std::uint64_t, 128> wrong{};  // by typed character

    double averageMs() const { return hits ? double(totalMs) / double(hits) : 0.0; }
    // Wrong presses among all presses while the key was asked.
    double missRate() const { return hits + misses ? double(misses) / double(hits + misses) : 0.0; }
    // The key typed most often instead (lowest code on a tie); 0 when none.
    char mostFrequentWrong() const;
};

// A key as the store sums it.
KeyTotals TotalsOf(const KeySum& sum);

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

// Which drills a heat map sums: the last drill on its layout, or every drill
// since a local time ("YYYY-MM-DD HH:MM:SS"; empty for all).
struct Span {
    bool lastDrillOnly = false;
    std::string since;
};

// Every key asked on `layout` within the span, by key.
std::vector<KeyTotals> SumKeys(const std::vector<DrillRecord>& records, int layout, const Span& span);

// Where a key's average lies between the fastest and the slowest of the
// keys given: 0 fastest, 1 slowest; 0.5 when all are alike. Keys without a
// hit have none (they are drawn neutral).
std::optional<double> Heat(const KeyTotals& key, const std::vector<KeyTotals>& all);

// The slowest keys with a hit, slowest first (lower code first on a tie).
std::vector<KeyTotals> SlowestKeys(const std::vector<KeyTotals>& keys, std::size_t count);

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

// The average reaction time of a drill over all its keys; none without a hit.
std::optional<double> AverageMs(const DrillRecord& record);

}  // namespace fuwa::history
