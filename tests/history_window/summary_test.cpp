// The figures behind the history window, from hand-made sums.
#include <gtest/gtest.h>

#include "key_layout.h"
#include "practice.h"
#include "summary.h"

namespace fuwa::history {
namespace {

// A key as the store sums it: `hits` presses of `averageMs` each.
KeySum Sum(char key, std::uint64_t hits, std::uint64_t averageMs, std::uint64_t misses = 0) {
    return {key, hits, hits * averageMs, misses, 0, 0};
}

const KeySum* Find(const std::vector<KeySum>& keys, char key) {
    for (const KeySum& k : keys)
        if (k.key == key) return &k;
    return nullptr;
}

TEST(HistorySummary, HeatRunsFromFastestToSlowest) {
    const std::vector<KeySum> keys{Sum('a', 2, 200), Sum('b', 2, 600), Sum('c', 2, 400), Sum('d', 0, 0, 3)};
    EXPECT_DOUBLE_EQ(*Heat(*Find(keys, 'a'), keys), 0.0);
    EXPECT_DOUBLE_EQ(*Heat(*Find(keys, 'b'), keys), 1.0);
    EXPECT_DOUBLE_EQ(*Heat(*Find(keys, 'c'), keys), 0.5);
    EXPECT_FALSE(Heat(*Find(keys, 'd'), keys).has_value());  // asked, never hit

    const std::vector<KeySum> alike{Sum('a', 2, 300), Sum('b', 1, 300)};
    EXPECT_DOUBLE_EQ(*Heat(alike[0], alike), 0.5);
}

TEST(HistorySummary, SlowestKeysSlowestFirstWithoutUnhitKeys) {
    const std::vector<KeySum> keys{Sum('a', 1, 100), Sum('b', 1, 700), Sum('c', 1, 300), Sum('d', 1, 700),
                                   Sum('e', 1, 500), Sum('f', 1, 200), Sum('g', 0, 0, 5)};
    std::string got;
    for (const KeySum& k : SlowestKeys(keys, 5)) got += k.key;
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

TEST(HistorySummary, KeyboardsComeFromTheGuide) {
    for (int layout : {0, 1}) {
        const std::vector<KeyPlace> keys = KeyboardKeys(layout);
        std::string typed;
        for (const KeyPlace& k : keys) typed += k.key;
        // Every character a drill asks has a key on its board.
        for (int mode = 0; mode <= 4; ++mode)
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
