// The path's rule on its own: the order keys unlock in, how a key stands
// against the target, and the walk over a history of drills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "modes.h"
#include "path.h"
#include "path_rows.h"
#include "pools.h"

namespace fuwa::test {
namespace {

using path::KeyPresses;
using path::kOrder;
using path::Target;
using path::Walk;

TEST(PathOrder, StartsWithTheVowelsAndNThenGoesByUse) {
    EXPECT_EQ(path::Order(), "aiueontksrmdyhgwbjzpf,.-");
    EXPECT_EQ(std::set<char>(kOrder.begin(), kOrder.end()).size(), path::kKeyCount);
    // Past the first keys, the order is the published one.
    std::string rest;
    for (char c : path::kByUse)
        if (path::kFirstKeys.find(c) == std::string_view::npos) rest += c;
    EXPECT_EQ(path::Order().substr(path::kFirstKeys.size()), rest);
    EXPECT_EQ(std::string(path::kByUse.substr(0, 6)), "aoinut");

    EXPECT_EQ(path::PlaceOf('a'), 0u);
    EXPECT_EQ(path::PlaceOf('-'), path::kKeyCount - 1);
    for (char off : {'x', 'l', 'c', 'q', 'v', 'A', '\'', ' ', '\0'})
        EXPECT_EQ(path::PlaceOf(off), path::kKeyCount);
    EXPECT_EQ(path::KeysOf("nna"), path::KeyBit(0) | path::KeyBit(5));
    EXPECT_EQ(path::KeysOf("xtu") & path::kOffPath, path::kOffPath);
    EXPECT_EQ(path::KeysOf("aiueon"), path::FirstOf(6));
    EXPECT_EQ(path::FirstOf(100), path::FirstOf(path::kKeyCount));
    EXPECT_EQ(path::FirstOf(path::kKeyCount) & path::kOffPath, 0u);

    // The drill's items are the path's keys, on either keyboard.
    for (int layout : {0, 1}) {
        std::string keys;
        for (ItemId item : PoolItems(mode::Path, layout)) keys += KeyOf(item);
        EXPECT_EQ(keys, path::Order());
    }
}

// How near the target is the least of three shares; exactly on the target
// is reached.
TEST(PathStanding, IsTheLeastOfPressesSpeedAndAccuracy) {
    struct Case {
        std::uint32_t hits, totalMs, misses;
        bool reached;
        int percent;
    };
    const Case cases[] = {
        {0, 0, 0, false, 0},         // nothing to go by
        {10, 5000, 0, true, 100},    // the least presses, at the target's mean
        {9, 4500, 0, false, 90},     // one press short
        {5, 1000, 0, false, 50},     // quick but few
        {10, 10000, 0, false, 50},   // twice the time
        {10, 5010, 0, false, 99},    // a millisecond over: not reached, not 100
        {19, 1900, 1, true, 100},    // 95 % exactly
        {18, 1800, 2, false, 50},    // twice the misses allowed
        {0, 0, 12, false, 0},        // nothing right
        {40, 40000, 10, false, 25},  // both short: the lesser counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.hits << " hits, " << c.totalMs << " ms, " << c.misses << " misses");
        const path::Standing s = path::Stand(c.hits, c.totalMs, c.misses, {});
        EXPECT_EQ(s.reached, c.reached);
        EXPECT_EQ(s.percent, c.percent);
        EXPECT_DOUBLE_EQ(s.distance(), 1.0 - c.percent / 100.0);
    }
    // Another target: a quicker mean, every press right, fewer to count.
    const Target strict{300, 100, 5, 5};
    EXPECT_TRUE(path::Stand(5, 1500, 0, strict).reached);
    EXPECT_FALSE(path::Stand(50, 1500, 1, strict).reached);
    EXPECT_EQ(path::Stand(50, 1500, 1, strict).percent, 0);
    EXPECT_EQ(path::Stand(5, 3000, 0, strict).percent, 50);
}

// The walk over a history, as a table: what it unlocks, which key it
// practises most, and how near some keys are. Each history is also walked
// with its rows the other way round: the drills' ids give the order.
TEST(PathWalk, UnlocksByTheTable) {
    struct Case {
        const char* what;
        std::vector<KeyPresses> rows;
        std::size_t unlocked;
        char furthest;
        std::vector<std::pair<char, int>> percents;
        Target target{};
    };
    // t falls behind once k is unlocked.
    const std::vector<KeyPresses> falls =
        Joined(Climb(8), Joined(Presses(50, "aiueonk", 100, 300), Presses(50, "t", 100, 900)));
    const std::vector<Case> cases{
        {"nothing recorded", {}, 6, 'n', {{'a', 0}, {'n', 0}}},
        {"every key on the target", Presses(1, "aiueon", 10, 500), 7, 't', {{'a', 100}, {'t', 0}}},
        {"one key a press short",
         Joined(Presses(1, "aiueo", 10, 400), Presses(1, "n", 9, 400)),
         6,
         'n',
         {{'n', 90}, {'e', 100}}},
        {"one key just sure enough",
         Joined(Presses(1, "aiuon", 10, 400), Presses(1, "e", 19, 400, 1)),
         7,
         't',
         {}},
        {"one key too often wrong",
         Joined(Presses(1, "aiuon", 10, 400), Presses(1, "e", 19, 400, 2)),
         6,
         'e',
         {{'e', 52}}},
        {"one key too slow",
         Joined(Presses(1, "aueon", 10, 400), Presses(1, "i", 10, 501)),
         6,
         'i',
         {{'i', 99}}},
        {"the last key", Joined(Climb(24), Presses(100, path::Order(), 30, 300)), 24, '-', {{'-', 100}}},
        {"the last key but one", Climb(23), 23, '.', {{'.', 0}, {'-', 0}}},
        // k stays, and nothing more unlocks until t is back.
        {"a key that falls keeps the keys", falls, 8, 't', {{'t', 55}, {'k', 100}}},
        {"and is back", Joined(falls, Presses(51, "aiueontk", 100, 300)), 9, 's', {{'t', 100}}},
        // Old drills are forgotten once newer ones hold the recent presses;
        // until then they count.
        {"slow once, quick lately",
         Joined(Presses(1, "aiueon", 100, 900), Presses(2, "aiueon", 100, 300)),
         7,
         't',
         {}},
        {"slow once, a few quick",
         Joined(Presses(1, "aiueon", 100, 900), Presses(2, "aiueon", 10, 300)),
         6,
         'n',
         {{'a', 59}}},
        // A key pressed while locked counts once it is unlocked, but keys
        // unlock one a drill.
        {"one key a drill", Presses(1, "aiueont", 30, 300), 7, 't', {{'t', 100}}},
        {"the next drill", Joined(Presses(1, "aiueont", 30, 300), Presses(2, "a", 30, 300)), 8, 'k', {}},
        {"keys off the path, presses of none",
         {{1, 'x', 30, 3000, 0}, {1, 'A', 30, 3000, 0}, {2, 'a', 0, 0, 0}},
         6,
         'n',
         {{'a', 0}}},
        {"another target", Presses(1, "aiueon", 5, 300), 7, 't', {}, Target{300, 90, 5, 5}},
        {"another target, missed", Presses(1, "aiueon", 5, 301), 6, 'n', {{'a', 99}}, Target{300, 90, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool reversed : {false, true}) {
            std::vector<KeyPresses> rows = c.rows;
            if (reversed) std::reverse(rows.begin(), rows.end());
            Walk walk(c.target);
            walk.addHistory(rows);
            const path::Progress p = walk.progress();
            EXPECT_EQ(p.unlocked, c.unlocked);
            EXPECT_EQ(p.unlockedKeys(), path::Order().substr(0, c.unlocked));
            EXPECT_EQ(p.next(), c.unlocked < path::kKeyCount ? kOrder[c.unlocked] : '\0');
            EXPECT_EQ(p.practisedMost(), c.furthest);
            for (auto [key, percent] : c.percents)
                EXPECT_EQ(p.keys[path::PlaceOf(key)].percent, percent) << key;
        }
    }
}

TEST(PathWalk, RecordsOnlyPressesOfItsKeysAndKeepsWhatItWasTold) {
    Walk walk;
    EXPECT_FALSE(walk.progress().recorded);
    walk.addDrill(std::vector<KeyPresses>{{0, 'x', 5, 500, 0}});
    EXPECT_FALSE(walk.progress().recorded);
    walk.addDrill(Presses(0, "a", 1, 900));
    EXPECT_TRUE(walk.progress().recorded);
    EXPECT_EQ(walk.unlocked(), 6u);

    // Told that more were unlocked (by a history the learner has seen), it
    // keeps them, and goes on from there; never fewer, never past the end.
    walk.keepUnlocked(9);
    walk.keepUnlocked(7);
    EXPECT_EQ(walk.unlocked(), 9u);
    walk.keepUnlocked(99);
    EXPECT_EQ(walk.unlocked(), path::kKeyCount);
    EXPECT_EQ(walk.progress().next(), '\0');
}

// A learner who presses every unlocked key each drill, each key quicker and
// surer the more it has been practised, with a bad week in the middle:
// the keys unlock in order, one at a time, and none is lost.
TEST(PathWalk, ALearnerWalksThePathInOrderAndKeepsEveryKey) {
    Walk walk;
    std::array<int, path::kKeyCount> practised{};
    std::size_t unlocked = walk.unlocked();
    std::string order(path::Order().substr(0, unlocked));
    int drills = 0;
    for (; drills < 400 && unlocked < path::kKeyCount; ++drills) {
        const bool slump = drills >= 40 && drills < 45;
        std::vector<KeyPresses> drill;
        for (std::size_t place = 0; place < unlocked; ++place) {
            const int n = practised[place]++;
            const auto ms = static_cast<std::uint32_t>(250 + 750 * std::pow(0.8, n) + (slump ? 800 : 0));
            const std::uint32_t misses = n < 3 ? 3 : (slump ? 2 : 0);
            drill.push_back({drills, kOrder[place], 20, 20 * ms, misses});
        }
        walk.addDrill(drill);
        const path::Progress p = walk.progress();
        ASSERT_GE(p.unlocked, unlocked) << "drill " << drills;
        ASSERT_LE(p.unlocked, unlocked + 1) << "drill " << drills;
        if (slump) {
            EXPECT_EQ(p.unlocked, unlocked) << "a slow drill unlocks nothing";
        }
        if (p.unlocked > unlocked) order += p.unlockedKeys().back();
        unlocked = p.unlocked;
    }
    EXPECT_EQ(order, path::Order());
    EXPECT_LT(drills, 200);
}

TEST(PathNote, SaysWhereThePathStandsOnThreeLines) {
    const Walk fresh;
    EXPECT_EQ(path::Describe(fresh.progress(), fresh.target()),
              "はじめのキー：a i u e o n\r\n"
              "次のキー：t　目標：1キー0.5秒以内・正解率95％以上\r\n"
              "練習を記録すると、目標に届くたびにキーが増えます");

    Walk walk;
    std::vector<KeyPresses> rows = Climb(8);
    rows.push_back({50, 'k', 5, 5 * 400, 0});
    walk.addHistory(rows);
    EXPECT_EQ(path::Describe(walk.progress(), walk.target()),
              "使えるキー：a i u e o n t k(50％)\r\n"
              "次のキー：s　目標：1キー0.5秒以内・正解率95％以上\r\n"
              "k を多めに出題します");

    Walk done(Target{1250, 100, 10, 30});
    done.addHistory(Joined(Climb(24), Presses(100, path::Order(), 30, 300)));
    EXPECT_EQ(path::Describe(done.progress(), done.target()),
              "使えるキー：a i u e o n t k s r m d y h g w b j z p f , . -\r\n"
              "すべてのキーが使えます　目標：1キー1.25秒以内・正解率100％以上\r\n"
              "どのキーも目標に届いています");
}

}  // namespace
}  // namespace fuwa::test
