// The figures behind the history window, from hand-made sums.
#include <gtest/gtest.h>

#include "key_layout.h"
#include "modes.h"
#include "pools.h"
#include "results.h"
#include "summary.h"

namespace fuwa::history {
namespace {

// A key as the store sums it: `hits` presses of `averageMs` each.
ItemSum Sum(char key, std::uint64_t hits, std::uint64_t averageMs, std::uint64_t misses = 0) {
    return {std::string(1, key), hits, hits * averageMs, misses, 0, 0};
}

const ItemSum* Find(const std::vector<ItemSum>& keys, char key) {
    for (const ItemSum& k : keys)
        if (k.key() == key) return &k;
    return nullptr;
}

TEST(HistorySummary, HeatRunsFromFastestToSlowest) {
    const std::vector<ItemSum> keys{Sum('a', 2, 200), Sum('b', 2, 600), Sum('c', 2, 400), Sum('d', 0, 0, 3)};
    EXPECT_DOUBLE_EQ(*Heat(*Find(keys, 'a'), keys), 0.0);
    EXPECT_DOUBLE_EQ(*Heat(*Find(keys, 'b'), keys), 1.0);
    EXPECT_DOUBLE_EQ(*Heat(*Find(keys, 'c'), keys), 0.5);
    EXPECT_FALSE(Heat(*Find(keys, 'd'), keys).has_value());  // asked, never hit

    const std::vector<ItemSum> alike{Sum('a', 2, 300), Sum('b', 1, 300)};
    EXPECT_DOUBLE_EQ(*Heat(alike[0], alike), 0.5);
}

TEST(HistorySummary, SlowestKeysSlowestFirstWithoutUnhitKeys) {
    const std::vector<ItemSum> keys{Sum('a', 1, 100), Sum('b', 1, 700), Sum('c', 1, 300), Sum('d', 1, 700),
                                    Sum('e', 1, 500), Sum('f', 1, 200), Sum('g', 0, 0, 5)};
    std::string got;
    for (const ItemSum& k : SlowestKeys(keys, 5)) got += k.key();
    EXPECT_EQ(got, "bdecf");
    EXPECT_EQ(SlowestKeys(keys, 2).size(), 2u);
}

TEST(HistorySummary, RowDrillsAsTheMenuNamesThem) {
    struct Case {
        char key;
        int layout;
        std::vector<std::string_view> drills;
    };
    const Case cases[] = {
        {'1', 0, {"最上段の練習"}},
        {'q', 0, {"上段の練習"}},
        {'@', 0, {"上段の練習"}},
        {'f', 1, {"中段の練習"}},
        {':', 0, {"中段の練習"}},
        {'/', 1, {"下段の練習"}},
        {'\\', 0, {"最上段の練習", "下段の練習"}},  // two keys on the JIS board
        {'\\', 1, {"中段の練習"}},
        {'`', 1, {"最上段の練習"}},
        {'A', 0, {"総合練習"}},  // in no row drill
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowDrillsFor(c.key, c.layout), c.drills) << c.key << " on " << c.layout;
}

TEST(HistorySummary, GradeBandsFollowTheGrading) {
    const std::vector<GradeBand> bands = GradeBands(120);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().from, 1);
    EXPECT_EQ(bands.back().to, 120);
    EXPECT_EQ(bands.front().grade, "級外");
    EXPECT_EQ(bands.back().grade, "一級");
    for (std::size_t i = 0; i < bands.size(); ++i) {
        if (i) {
            EXPECT_EQ(bands[i].from, bands[i - 1].to + 1);
        }
        // The results screen shows d + 1 characters and grades d.
        for (int cpm = bands[i].from; cpm <= bands[i].to; ++cpm)
            EXPECT_EQ(GradeFor(cpm - 1), bands[i].grade) << cpm;
    }
    EXPECT_EQ(bands.size(), 8u);
}

TEST(HistorySummary, ChartsGroupAsTheirSpanAllows) {
    constexpr std::int64_t kDay = 86400;
    struct Case {
        std::int64_t span, drills;
        Granularity want;
    };
    const Case cases[] = {
        {0, 1, Granularity::Drill},
        {5 * 365 * kDay, 60, Granularity::Drill},  // few: each drill, whatever the span
        {0, 61, Granularity::Hour},                // one busy day
        {2 * kDay, 500, Granularity::Hour},
        {3 * kDay, 500, Granularity::Day},
        {30 * kDay, 600, Granularity::Day},
        {59 * kDay, 1200, Granularity::Day},
        {60 * kDay, 1200, Granularity::Week},
        {365 * kDay, 7300, Granularity::Week},
        {420 * kDay, 8400, Granularity::Month},
        {5 * 365 * kDay, 36520, Granularity::Month},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GranularityFor(c.span, c.drills), c.want) << c.span / kDay << " days, " << c.drills;
}

// A period's sum as the store gives it, with only what regrouping weighs.
PeriodSum Sum(std::string start, int mode, int layout, std::int64_t drills, double accuracy = 90.0) {
    PeriodSum p;
    p.start = std::move(start);
    p.mode = mode;
    p.layout = layout;
    p.drills = drills;
    p.meanAccuracy = accuracy;
    return p;
}

TEST(HistorySummary, ChartsGroupDaySumsAsTheirSpanAllows) {
    struct Case {
        std::string first, last;  // the days of two sums
        std::int64_t drills;      // between them
        Granularity want;
    };
    const Case cases[] = {
        {"2026-01-01", "2026-12-31", 60, Granularity::Drill},
        {"2026-01-01", "2026-01-01", 61, Granularity::Hour},
        {"2026-01-01", "2026-01-03", 500, Granularity::Hour},  // 48 hours
        {"2026-01-01", "2026-01-04", 500, Granularity::Day},
        {"2026-12-20", "2027-02-17", 1200, Granularity::Day},  // 59 days, over the new year
        {"2026-12-20", "2027-02-18", 1200, Granularity::Week},
        {"2024-02-28", "2025-04-23", 8400, Granularity::Month},  // 420 days, over a leap day
    };
    for (const Case& c : cases) {
        const std::vector<PeriodSum> days{
            Sum(c.first + " 00:00:00", mode::HomeRow, 0, c.drills / 2),
            Sum(c.last + " 00:00:00", mode::LowerRow, 1, c.drills - c.drills / 2)};
        EXPECT_EQ(GranularityFor(days), c.want) << c.first << " to " << c.last << ", " << c.drills;
    }
    EXPECT_EQ(GranularityFor(std::vector<PeriodSum>{}), Granularity::Drill);
}

TEST(HistorySummary, RegroupNamesEachPeriodByItsFirstMoment) {
    struct Case {
        Granularity granularity;
        std::string time, start;
    };
    const Case cases[] = {
        {Granularity::Hour, "2026-12-17 09:00:00", "2026-12-17 09:00:00"},
        {Granularity::Day, "2026-12-17 00:00:00", "2026-12-17 00:00:00"},
        {Granularity::Week, "2026-12-14 00:00:00", "2026-12-14 00:00:00"},  // a Monday
        {Granularity::Week, "2026-12-20 00:00:00", "2026-12-14 00:00:00"},  // its Sunday
        {Granularity::Week, "2026-01-01 00:00:00", "2025-12-29 00:00:00"},  // back into the old year
        {Granularity::Week, "2028-03-05 00:00:00", "2028-02-28 00:00:00"},  // over a leap day
        {Granularity::Month, "2028-02-29 00:00:00", "2028-02-01 00:00:00"},
        {Granularity::Month, "2026-12-31 00:00:00", "2026-12-01 00:00:00"},
        {Granularity::Day, "no time", "no time"},  // kept as it is
    };
    for (const Case& c : cases) {
        const std::vector<PeriodSum> got = Regroup({Sum(c.time, mode::HomeRow, 0, 1)}, c.granularity);
        ASSERT_EQ(got.size(), 1u) << c.time;
        EXPECT_EQ(got[0].start, c.start) << c.time << " by " << int(c.granularity);
    }
}

TEST(HistorySummary, RegroupMergesAPeriodsKeyboardsPerMode) {
    PeriodSum exams = Sum("2026-12-15 00:00:00", mode::Exam, 0, 3, 90.0);
    exams.exams = 3, exams.meanCharsPerMinute = 60, exams.bestCharsPerMinute = 70;
    exams.timedDrills = 2, exams.meanMs = 400, exams.hits = 100, exams.totalMs = 40000;
    PeriodSum more = Sum("2026-12-19 00:00:00", mode::Exam, 1, 1, 70.0);  // the other keyboard, that week
    more.exams = 1, more.meanCharsPerMinute = 100, more.bestCharsPerMinute = 100;
    more.timedDrills = 2, more.meanMs = 600, more.hits = 50, more.totalMs = 30000;
    const std::vector<PeriodSum> got = Regroup({Sum("2026-12-21 00:00:00", mode::HomeRow, 0, 4), more,
                                                Sum("2026-12-16 00:00:00", mode::HomeRow, 0, 1, 50.0), exams,
                                                Sum("2026-12-17 00:00:00", mode::HomeRow, 1, 3, 100.0)},
                                               Granularity::Week);
    // In time order, then by mode, whatever the order given.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].start, "2026-12-14 00:00:00");
    EXPECT_EQ(got[0].mode, mode::HomeRow);
    EXPECT_EQ(got[0].drills, 4);
    EXPECT_DOUBLE_EQ(got[0].meanAccuracy, (50.0 + 3 * 100.0) / 4);
    const PeriodSum& exam = got[1];
    EXPECT_EQ(exam.mode, mode::Exam);
    EXPECT_EQ(exam.drills, 4);
    EXPECT_DOUBLE_EQ(exam.meanAccuracy, (3 * 90.0 + 70.0) / 4);
    EXPECT_EQ(exam.exams, 4);
    EXPECT_DOUBLE_EQ(exam.meanCharsPerMinute, (3 * 60.0 + 100.0) / 4);
    EXPECT_EQ(exam.bestCharsPerMinute, 100);
    EXPECT_EQ(exam.timedDrills, 4);
    EXPECT_DOUBLE_EQ(exam.meanMs, 500.0);
    EXPECT_EQ(exam.hits, 150u);
    EXPECT_EQ(exam.totalMs, 70000u);
    EXPECT_EQ(got[2].start, "2026-12-21 00:00:00");
    // A mean over no drills stays naught rather than a division by zero.
    PeriodSum untimed = Sum("2026-12-15 00:00:00", mode::HomeRow, 0, 1);
    EXPECT_DOUBLE_EQ(Regroup({untimed, untimed}, Granularity::Day)[0].meanMs, 0.0);
}

TEST(HistorySummary, RegroupLeavesSingleDrillsApart) {
    // Two drills of one mode in one second are two points.
    const std::vector<PeriodSum> drills{Sum("2026-12-17 09:00:00", mode::HomeRow, 0, 1, 80.0),
                                        Sum("2026-12-17 09:00:00", mode::HomeRow, 0, 1, 90.0)};
    const std::vector<PeriodSum> got = Regroup(drills, Granularity::Drill);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_DOUBLE_EQ(got[0].meanAccuracy, 80.0);
    EXPECT_DOUBLE_EQ(got[1].meanAccuracy, 90.0);
    EXPECT_EQ(Regroup(drills, Granularity::Hour).size(), 1u);
}

TEST(HistorySummary, KeyboardsComeFromTheGuide) {
    for (int layout : {0, 1}) {
        const std::vector<KeyPlace> keys = KeyboardKeys(layout);
        std::string typed;
        for (const KeyPlace& k : keys) typed += k.key;
        // Every character a drill asks has a key on its board.
        for (int mode = 0; mode < kModeCount; ++mode)
            for (char c : PoolFor(mode, layout))
                EXPECT_NE(typed.find(c), std::string::npos) << c << " on " << layout;
        const KeyboardExtent size = KeyboardSize(layout);
        for (const KeyPlace& k : keys) {
            EXPECT_LE(k.left + k.size, size.width);
            EXPECT_LE(k.top + k.size, size.height);
        }
    }
    EXPECT_EQ(KeyboardKeys(0).size(), 48u);
    EXPECT_EQ(KeyboardKeys(1).size(), 47u);
}

}  // namespace
}  // namespace fuwa::history
