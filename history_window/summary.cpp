#include "summary.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>

#include "modes.h"
#include "pools.h"
#include "results.h"

namespace fuwa::history {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// The day of a local time ("YYYY-MM-DD ..."); none when it does not read as one.
std::optional<year_month_day> DayOf(std::string_view time) {
    auto field = [&](std::size_t at, std::size_t n, auto& value) {
        if (time.size() < at + n) return false;
        const char* end = time.data() + at + n;
        const auto [stop, error] = std::from_chars(time.data() + at, end, value);
        return error == std::errc() && stop == end;
    };
    int y = 0;
    unsigned m = 0, d = 0;
    if (!field(0, 4, y) || !field(5, 2, m) || !field(8, 2, d)) return std::nullopt;
    const year_month_day day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
    if (!day.ok()) return std::nullopt;
    return day;
}

std::string Midnight(year_month_day day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u 00:00:00", int(day.year()), unsigned(day.month()),
                  unsigned(day.day()));
    return text;
}

// The first moment of the period that holds a local time; the time itself
// when it does not read as one.
std::string PeriodStart(const std::string& time, Granularity granularity) {
    const std::optional<year_month_day> day = DayOf(time);
    if (!day) return time;
    switch (granularity) {
        case Granularity::Drill: break;
        case Granularity::Hour: return time.substr(0, 13) + ":00:00";
        case Granularity::Day: return Midnight(*day);
        case Granularity::Week: {
            const sys_days d(*day);
            return Midnight(year_month_day(d - (std::chrono::weekday(d) - std::chrono::Monday)));
        }
        case Granularity::Month: return Midnight(day->year() / day->month() / 1);
    }
    return time;
}

// Two sums as one: the means weighted by the drills each is over.
void Merge(PeriodSum& into, const PeriodSum& more) {
    auto mean = [](double a, std::int64_t n, double b, std::int64_t m) {
        return n + m ? (a * double(n) + b * double(m)) / double(n + m) : 0.0;
    };
    into.meanAccuracy = mean(into.meanAccuracy, into.drills, more.meanAccuracy, more.drills);
    into.meanCharsPerMinute = mean(into.meanCharsPerMinute, into.exams, more.meanCharsPerMinute, more.exams);
    into.meanMs = mean(into.meanMs, into.timedDrills, more.meanMs, more.timedDrills);
    into.meanKeysPerMinute =
        mean(into.meanKeysPerMinute, into.speedDrills, more.meanKeysPerMinute, more.speedDrills);
    into.drills += more.drills;
    into.exams += more.exams;
    into.speedDrills += more.speedDrills;
    into.timedDrills += more.timedDrills;
    into.bestCharsPerMinute = std::max(into.bestCharsPerMinute, more.bestCharsPerMinute);
    into.hits += more.hits;
    into.totalMs += more.totalMs;
}

// A drill of one row of the keyboard.
constexpr bool IsRowDrill(const Mode& m) {
    return m.counting == Counting::Practice && !m.fromHistory &&
           (m.keys == KeyRows::Number || m.keys == KeyRows::Upper || m.keys == KeyRows::Home ||
            m.keys == KeyRows::Lower);
}

}  // namespace

Granularity GranularityFor(std::int64_t spanSeconds, std::int64_t drills) {
    if (drills <= kMostPoints) return Granularity::Drill;
    constexpr std::int64_t kHour = 3600, kDay = 24 * kHour, kWeek = 7 * kDay;
    if (spanSeconds < kMostPoints * kHour) return Granularity::Hour;
    if (spanSeconds < kMostPoints * kDay) return Granularity::Day;
    if (spanSeconds < kMostPoints * kWeek) return Granularity::Week;
    return Granularity::Month;
}

Granularity GranularityFor(const std::vector<PeriodSum>& days) {
    std::int64_t drills = 0;
    std::optional<sys_days> first, last;
    for (const PeriodSum& p : days) {
        drills += p.drills;
        const std::optional<year_month_day> day = DayOf(p.start);
        if (!day) continue;
        const sys_days d(*day);
        if (!first || d < *first) first = d;
        if (!last || d > *last) last = d;
    }
    const std::int64_t span = first ? (*last - *first).count() * 24 * 3600 : 0;
    return GranularityFor(span, drills);
}

std::vector<PeriodSum> Regroup(const std::vector<PeriodSum>& sums, Granularity granularity) {
    if (granularity == Granularity::Drill) return sums;
    std::map<std::pair<std::string, int>, PeriodSum> periods;
    for (PeriodSum p : sums) {
        p.start = PeriodStart(p.start, granularity);
        const auto [at, fresh] = periods.try_emplace({p.start, p.mode}, p);
        if (!fresh) Merge(at->second, p);
    }
    std::vector<PeriodSum> regrouped;
    regrouped.reserve(periods.size());
    for (auto& [key, sum] : periods) regrouped.push_back(std::move(sum));
    return regrouped;
}

std::optional<double> Heat(const ItemSum& key, const std::vector<ItemSum>& all) {
    if (key.hits == 0) return std::nullopt;
    double lo = key.averageMs(), hi = lo;
    for (const ItemSum& k : all) {
        if (k.hits == 0) continue;
        lo = std::min(lo, k.averageMs());
        hi = std::max(hi, k.averageMs());
    }
    if (hi - lo < 1e-9) return 0.5;
    return (key.averageMs() - lo) / (hi - lo);
}

std::vector<ItemSum> SlowestKeys(const std::vector<ItemSum>& keys, std::size_t count) {
    std::vector<ItemSum> hit;
    for (const ItemSum& k : keys)
        if (k.hits) hit.push_back(k);
    std::stable_sort(hit.begin(), hit.end(),
                     [](const ItemSum& a, const ItemSum& b) { return a.averageMs() > b.averageMs(); });
    if (hit.size() > count) hit.resize(count);
    return hit;
}

std::vector<std::string_view> RowDrillsFor(char key, int layout) {
    std::vector<std::string_view> drills;
    for (int mode = 0; mode < kModeCount; ++mode)
        if (IsRowDrill(kModes[std::size_t(mode)]) &&
            PoolFor(mode, layout).find(key) != std::string_view::npos)
            drills.push_back(kModes[std::size_t(mode)].name);
    if (drills.empty()) drills.push_back(kModes[mode::AllRows].name);
    return drills;
}

std::vector<GradeBand> GradeBands(int top) {
    // The results screen shows d + 1 characters for d = questions - misses.
    std::vector<GradeBand> bands;
    for (int cpm = 1; cpm <= top; ++cpm) {
        const std::string_view grade = GradeFor(cpm - 1);
        if (bands.empty() || bands.back().grade != grade)
            bands.push_back({grade, cpm, cpm});
        else
            bands.back().to = cpm;
    }
    return bands;
}

}  // namespace fuwa::history
