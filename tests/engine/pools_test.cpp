// Key pools, the draw without immediate repeats, and its odds.
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

struct PoolCase {
    int mode, layout;
    std::string_view pool;
    std::size_t distinct;
};

class PoolTable : public ::testing::TestWithParam<PoolCase> {};

TEST_P(PoolTable, LookupGivesThePoolOfModeAndLayout) {
    const PoolCase& c = GetParam();
    const std::string_view pool = PoolFor(c.mode, c.layout);
    EXPECT_EQ(pool, c.pool);
    EXPECT_EQ(std::set<char>(pool.begin(), pool.end()).size(), c.distinct);
    for (char ch : pool) {
        EXPECT_GE(ch, '!');
        EXPECT_LE(ch, '~');
        EXPECT_FALSE(ch >= 'A' && ch <= 'Z');
        EXPECT_NE(ch, '&');
    }
}

constexpr std::string_view kJaAll = "1234567890-^\\qwertyuiop@[asdfghjkl;:]zxcvbnm,./\\";
constexpr std::string_view kEnAll = "`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./";

INSTANTIATE_TEST_SUITE_P(
    AllModes, PoolTable,
    ::testing::Values(
        PoolCase{mode::NumberRow, 0, "1234567890-^\\", 13}, PoolCase{mode::UpperRow, 0, "qwertyuiop@[", 12},
        PoolCase{mode::HomeRow, 0, "asdfghjkl;:]", 12}, PoolCase{mode::LowerRow, 0, "zxcvbnm,./\\", 11},
        PoolCase{mode::AllRows, 0, kJaAll, 47}, PoolCase{mode::Exam, 0, kJaAll, 47},
        PoolCase{mode::Guide, 0, "", 0}, PoolCase{mode::NumberRow, 1, "`1234567890-=", 13},
        PoolCase{mode::UpperRow, 1, "qwertyuiop[]", 12}, PoolCase{mode::HomeRow, 1, "asdfghjkl;'\\", 12},
        PoolCase{mode::LowerRow, 1, "zxcvbnm,./", 10}, PoolCase{mode::AllRows, 1, kEnAll, 47},
        PoolCase{mode::Exam, 1, kEnAll, 47}, PoolCase{mode::Guide, 1, "", 0},
        // any layout but 0 is English; unknown modes (past the table, below it) have no pool
        PoolCase{mode::HomeRow, 7, "asdfghjkl;'\\", 12}, PoolCase{mode::HomeRow, -1, "asdfghjkl;'\\", 12},
        PoolCase{kModeCount, 0, "", 0}, PoolCase{-1, 1, "", 0},
        // the romaji drill asks kana, not keys
        PoolCase{mode::Kana, 0, "", 0}, PoolCase{mode::Kana, 1, "", 0},
        // the weak keys are dealt from the all-rows pool
        PoolCase{mode::WeakKeys, 0, kJaAll, 47}, PoolCase{mode::WeakKeys, 1, kEnAll, 47}));

TEST(Pools, AllRowsPoolIsTheFourRowsJoined) {
    for (int layout : {0, 1}) {
        std::string joined;
        for (int mode = mode::NumberRow; mode <= mode::LowerRow; ++mode) joined += PoolFor(mode, layout);
        EXPECT_EQ(PoolFor(mode::AllRows, layout), joined);
    }
    EXPECT_EQ(PoolFor(mode::AllRows, 0).size(), 48u);
    EXPECT_EQ(PoolFor(mode::AllRows, 1).size(), 47u);
}

// The first question is the pool character at the first draw of a generator
// seeded from the clock's counter when the space is pressed; a draw equal to
// the character asked last (even in the previous drill) is drawn again.
TEST(Draw, FirstQuestionReplaysFromTheSeedAndSkipsTheLastOne) {
    Harness h;
    h.clock.seed = 777;
    Random replay;
    replay.seed(777);
    const std::string_view pool = PoolFor(mode::HomeRow, 0);
    const char first = pool[replay.below(12)];
    char second;
    do second = pool[replay.below(12)];
    while (second == first);

    // A drill that ends on `first`.
    h.clock.seed = 1;
    h.start(mode::HomeRow);
    for (int i = 0; i < 1000 && h.current() != first; ++i) h.hit();
    ASSERT_EQ(h.current(), first);
    h.press(U' ');
    h.clock.seed = 777;
    h.ok();
    h.press(U' ');
    EXPECT_EQ(h.current(), second);
    EXPECT_EQ(h.text(el::Label1), std::string(1, second));
}

TEST(Draw, NoCharacterIsAskedTwiceInARowWithinOrAcrossDrills) {
    Harness h;
    h.screen.recording = false;
    char last = 0;
    for (std::uint32_t drill = 0; drill < 300; ++drill) {
        h.clock.seed = drill * 2654435761u;
        // The row drills in turn, on both layouts.
        h.start(mode::NumberRow + int(drill % (mode::AllRows + 1)), int(drill % 2));
        ASSERT_NE(h.current(), last) << "drill " << drill;
        for (int i = 0; i < 5; ++i) {
            last = h.current();
            h.hit(100);
            ASSERT_NE(h.current(), last);
        }
        last = h.current();
        h.press(U' ');  // ends the practice drill
        ASSERT_FALSE(h.engine.Running);
    }
}

// Transition counts over many correct presses in one long drill.
std::map<char, std::map<char, int>> Transitions(int layout, int presses) {
    Harness h;
    h.screen.recording = false;
    h.clock.seed = 20240601;
    h.start(mode::AllRows, layout);
    std::map<char, std::map<char, int>> next;
    for (int i = 0; i < presses; ++i) {
        const char from = h.current();
        h.hit(1);
        ++next[from][h.current()];
    }
    return next;
}

// Pearson's statistic against the expected odds; df = cells - 1.
double ChiSquare(const std::map<char, int>& seen, const std::map<char, double>& odds) {
    int total = 0;
    for (const auto& [c, n] : seen) total += n;
    double chi = 0;
    for (const auto& [c, p] : odds) {
        const auto it = seen.find(c);
        const double observed = it == seen.end() ? 0 : it->second;
        const double expected = p * total;
        chi += (observed - expected) * (observed - expected) / expected;
    }
    return chi;
}

TEST(Draw, JapaneseAllRowsOddsFollowTheDoubledBackslash) {
    const auto next = Transitions(0, 400000);
    const std::string_view pool = kJaAll;
    const std::set<char> keys(pool.begin(), pool.end());

    // After the backslash: never itself, each of the 46 others 1/46.
    std::map<char, double> afterBackslash;
    for (char c : keys)
        if (c != '\\') afterBackslash[c] = 1.0 / 46;
    const auto& fromBackslash = next.at('\\');
    EXPECT_EQ(fromBackslash.count('\\'), 0u);
    // df 45: mean 45, sd 9.5; 120 is far out (p < 1e-8).
    EXPECT_LT(ChiSquare(fromBackslash, afterBackslash), 120.0);

    // After any other key: the backslash 2/47, each other key 1/47.
    int others = 0, backslashes = 0, fromOthers = 0;
    for (const auto& [from, row] : next) {
        if (from == '\\') continue;
        EXPECT_EQ(row.count(from), 0u) << "repeat of " << from;
        for (const auto& [to, n] : row) {
            fromOthers += n;
            (to == '\\' ? backslashes : others) += n;
        }
    }
    const double p = 2.0 / 47;
    const double sd = std::sqrt(fromOthers * p * (1 - p));
    EXPECT_NEAR(backslashes, fromOthers * p, 6 * sd);
    // Per-key rate of the others is half that of the backslash.
    const double perOther = double(others) / 45;  // 45 candidates besides the key and '\\'
    EXPECT_NEAR(backslashes / perOther, 2.0, 0.15);
}

TEST(Draw, EnglishAllRowsOddsAreEvenAfterEveryKey) {
    const auto next = Transitions(1, 200000);
    const std::string_view pool = kEnAll;
    // After the backslash (which stands once here) each other key is 1/46.
    std::map<char, double> odds;
    for (char c : pool)
        if (c != '\\') odds[c] = 1.0 / 46;
    EXPECT_LT(ChiSquare(next.at('\\'), odds), 120.0);
    // The whole table: every pair (a, b), a != b, about equally often.
    int total = 0;
    for (const auto& [from, row] : next) {
        EXPECT_EQ(row.count(from), 0u);
        for (const auto& [to, n] : row) total += n;
    }
    int backslashes = 0;
    for (const auto& [from, row] : next)
        if (auto it = row.find('\\'); it != row.end()) backslashes += it->second;
    const double p = 1.0 / 47;  // stationary share of any one key
    EXPECT_NEAR(backslashes, total * p, 6 * std::sqrt(total * p * (1 - p)));
}

}  // namespace
}  // namespace fuwa::test
