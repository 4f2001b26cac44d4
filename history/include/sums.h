// What the store sums up for the history window (and for the drills that
// weigh their items by the history), so that the records themselves stay in
// the file. Plain data: no Qt, no SQLite.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "items.h"

namespace fuwa::history {

// The whole file at a glance.
struct Overview {
    std::int64_t drills = 0;
    // The earliest and latest local time that reads as a time; empty
    // without one.
    std::string firstTime, lastTime;
    // The drill written last (which may not be the latest in time when the
    // clock was set back).
    std::int64_t lastId = 0;
    std::string lastWrittenTime;
    int lastMode = 0, lastLayout = 0;
};

// How drills are grouped in time. A period is named by its first moment in
// local time, written as a drill's time is ("2026-12-14 00:00:00" is the week
// that begins on Monday 14 December); with Drill every drill is its own
// period, named by its time. The store sums drills, hours and days; the
// history window groups its days into weeks and months.
enum class Granularity { Drill, Hour, Day, Week, Month };

// Which drills a period sum takes: those since a local time (empty: all), of
// one mode when given. Drills whose time cannot be read are left out.
struct PeriodFilter {
    Granularity granularity = Granularity::Day;
    std::string since;
    std::optional<int> mode;
};

// The drills of one mode and layout in one period.
struct PeriodSum {
    std::string start;
    int mode = 0, layout = 0;
    std::int64_t drills = 0;
    double meanAccuracy = 0.0;  // percent
    // Drills with characters per minute (the exam, and the modes that give
    // their speed), and those figures.
    std::int64_t exams = 0;
    double meanCharsPerMinute = 0.0;
    std::int32_t bestCharsPerMinute = 0;
    // Drills with keys per minute (the modes that give their speed), and
    // their mean.
    std::int64_t speedDrills = 0;
    double meanKeysPerMinute = 0.0;
    // Drills with a hit, and the mean of their own mean reaction times.
    std::int64_t timedDrills = 0;
    double meanMs = 0.0;
    // Over every key of every drill: totalMs / hits is the mean per press.
    std::uint64_t hits = 0, totalMs = 0;
};

// The learner's best in a mode that gives its speed (IsTimed).
struct ModeBest {
    int mode = 0;
    std::int32_t charsPerMinute = 0;
};

// Which drills an item sum takes: those since a local time (empty: all), or
// only the last drill written that records the kind. Keys are summed on one
// layout; kana units on both, as romaji is typed the same on either.
struct ItemSpan {
    ItemKind kind = ItemKind::Key;
    int layout = 0;  // keys only
    bool lastDrillOnly = false;
    std::string since;

    static ItemSpan Keys(int layout, std::string since = {}) {
        return {ItemKind::Key, layout, false, std::move(since)};
    }
    static ItemSpan LastDrillKeys(int layout) { return {ItemKind::Key, layout, true, {}}; }
    static ItemSpan Units(std::string since = {}) { return {ItemKind::Unit, 0, false, std::move(since)}; }
    static ItemSpan LastDrillUnits() { return {ItemKind::Unit, 0, true, {}}; }
};

// One item over a span of drills, named as the record names it: a key by its
// one character, a kana unit by its UTF-8.
struct ItemSum {
    std::string item;
    std::uint64_t hits = 0;
    std::uint64_t totalMs = 0;
    std::uint64_t misses = 0;
    // The key typed most often instead (lowest code on a tie; kOtherKey for
    // any beyond ASCII) and how often; a count of 0 when there was none.
    char mostWrong = 0;
    std::uint64_t mostWrongCount = 0;

    double averageMs() const { return hits ? double(totalMs) / double(hits) : 0.0; }
    // Wrong presses among all presses while the item was asked.
    double missRate() const { return hits + misses ? double(misses) / double(hits + misses) : 0.0; }
    // A key's character; 0 for a unit.
    char key() const { return item.size() == 1 ? item[0] : '\0'; }
};

// One item in one drill, as the drill's record kept it.
struct DrillItem {
    std::int64_t drill = 0;  // the drill's id: later drills have larger ones
    std::string item;        // as ItemSum names it
    std::uint64_t hits = 0, totalMs = 0, misses = 0;
};

}  // namespace fuwa::history
