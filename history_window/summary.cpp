#include "summary.h"

#include <algorithm>

#include "elements.h"
#include "practice.h"

namespace fuwa::history {

Granularity GranularityFor(std::int64_t spanSeconds, std::int64_t drills) {
    if (drills <= kMostPoints) return Granularity::Drill;
    constexpr std::int64_t kHour = 3600, kDay = 24 * kHour, kWeek = 7 * kDay;
    if (spanSeconds < kMostPoints * kHour) return Granularity::Hour;
    if (spanSeconds < kMostPoints * kDay) return Granularity::Day;
    if (spanSeconds < kMostPoints * kWeek) return Granularity::Week;
    return Granularity::Month;
}

std::optional<double> Heat(const KeySum& key, const std::vector<KeySum>& all) {
    if (key.hits == 0) return std::nullopt;
    double lo = key.averageMs(), hi = lo;
    for (const KeySum& k : all) {
        if (k.hits == 0) continue;
        lo = std::min(lo, k.averageMs());
        hi = std::max(hi, k.averageMs());
    }
    if (hi - lo < 1e-9) return 0.5;
    return (key.averageMs() - lo) / (hi - lo);
}

std::vector<KeySum> SlowestKeys(const std::vector<KeySum>& keys, std::size_t count) {
    std::vector<KeySum> hit;
    for (const KeySum& k : keys)
        if (k.hits) hit.push_back(k);
    std::stable_sort(hit.begin(), hit.end(),
                     [](const KeySum& a, const KeySum& b) { return a.averageMs() > b.averageMs(); });
    if (hit.size() > count) hit.resize(count);
    return hit;
}

std::vector<std::string_view> RowDrillsFor(char key, int layout) {
    constexpr int kRowModes = 4, kAllRows = 4;
    std::vector<std::string_view> drills;
    for (int mode = 0; mode < kRowModes; ++mode)
        if (PoolFor(mode, layout).find(key) != std::string_view::npos) drills.push_back(kModeItems[mode]);
    if (drills.empty()) drills.push_back(kModeItems[kAllRows]);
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
