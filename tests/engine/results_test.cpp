// Results: accuracy text, counters, slowest and fastest key, exam grade, and
// the colour cycling that follows.
#include <climits>
#include <map>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

struct AccuracyCase {
    std::int32_t questions, misses;
    std::string_view text;
};

class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(Accuracy, RoundsToHundredthsWithHalvesDown) {
    const AccuracyCase& c = GetParam();
    EXPECT_EQ(AccuracyText(c.questions, c.misses), c.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, Accuracy,
                         ::testing::Values(AccuracyCase{1, 0, "100"}, AccuracyCase{12, 0, "100"},
                                           AccuracyCase{3, 3, "0"},  // as many misses as questions
                                           AccuracyCase{0, 0, "0"}, AccuracyCase{-1, 0, "0"},
                                           AccuracyCase{2, 1, "50"}, AccuracyCase{8, 1, "87.5"},
                                           AccuracyCase{12, 2, "83.33"}, AccuracyCase{3, 1, "66.67"},
                                           AccuracyCase{51, 1, "98.04"},
                                           // exact halves: 3.125, 9.375, 15.625, 0.005 go down
                                           AccuracyCase{32, 31, "3.12"}, AccuracyCase{32, 29, "9.37"},
                                           AccuracyCase{32, 27, "15.62"}, AccuracyCase{20000, 19999, "0"},
                                           // small shares keep their digits, never an exponent
                                           AccuracyCase{1000, 999, "0.1"}, AccuracyCase{300, 299, "0.33"},
                                           AccuracyCase{199, 198, "0.5"}, AccuracyCase{30000, 29999, "0"},
                                           AccuracyCase{INT_MAX, INT_MAX - 1, "0"},  // not "-0"
                                           AccuracyCase{INT_MAX, 0, "100"}));

// The text against exact rational rounding for every count a drill can reach.
TEST(AccuracyExact, MatchesRationalRoundingForAllSmallCounts) {
    for (std::int64_t q = 1; q <= 700; ++q) {
        for (std::int64_t m = 0; m < q; ++m) {
            const std::int64_t d = q - m;
            // hundredths of 100 d / q, halves down
            const std::int64_t h = (20000 * d + q - 1) / (2 * q);
            std::string want = std::to_string(h / 100);
            if (h % 100 != 0) {
                want += '.';
                want += char('0' + h % 100 / 10);
                if (h % 10 != 0) want += char('0' + h % 10);
            }
            ASSERT_EQ(AccuracyText(std::int32_t(q), std::int32_t(m)), want) << q << ", " << m;
        }
    }
}

struct GradeCase {
    std::int32_t d;
    std::string_view grade;
};

constexpr GradeCase kGradeBoundaries[] = {{81, "一級"}, {80, "二級"}, {71, "二級"}, {70, "三級"},
                                          {61, "三級"}, {60, "四級"}, {51, "四級"}, {50, "五級"},
                                          {41, "五級"}, {40, "六級"}, {31, "六級"}, {30, "七級"},
                                          {21, "七級"}, {20, "級外"}, {0, "級外"},  {-1, "級外"}};

class Grades : public ::testing::TestWithParam<GradeCase> {};

TEST_P(Grades, TableBoundaries) { EXPECT_EQ(GradeFor(GetParam().d), GetParam().grade); }

INSTANTIATE_TEST_SUITE_P(Table, Grades, ::testing::ValuesIn(kGradeBoundaries));
INSTANTIATE_TEST_SUITE_P(Extremes, Grades,
                         ::testing::Values(GradeCase{INT_MAX, "一級"}, GradeCase{INT_MIN, "級外"}));

// Through a whole exam: d + 1 correct presses give d, and the count shows d + 1.
class ExamGrades : public ::testing::TestWithParam<GradeCase> {};

TEST_P(ExamGrades, ShowGradeAndCount) {
    const GradeCase& c = GetParam();
    Harness h;
    h.screen.recording = false;
    h.start(mode::Exam);
    for (std::int32_t i = 0; i <= c.d; ++i) h.hit(50);
    h.runOut();
    EXPECT_EQ(h.engine.QuestionCount - h.engine.MissCount, c.d);
    EXPECT_EQ(h.text(el::kyu), c.grade);
    EXPECT_EQ(h.text(el::mojisuu), "１分間 " + std::to_string(c.d + 1) + " 文字");
    EXPECT_TRUE(h.visible(el::KP));
}

INSTANTIATE_TEST_SUITE_P(Table, ExamGrades, ::testing::ValuesIn(kGradeBoundaries));

TEST(Exam, SpacesAndMissesCountForNothingAndLabelsAreCentred) {
    Harness h;
    h.start(mode::Exam);
    for (int i = 0; i < 50; ++i) {
        h.hit(100);
        if (i % 10 == 0) h.miss();
        if (i % 17 == 0) h.press(U' ');
    }
    h.runOut();
    EXPECT_EQ(h.engine.QuestionCount, 54);
    EXPECT_EQ(h.engine.MissCount, 5);
    EXPECT_EQ(h.text(el::kyu), "五級");
    EXPECT_EQ(h.text(el::mojisuu), "１分間 50 文字");
    // kentei is 198 wide: 6, 9 and 2 characters of 10 px.
    EXPECT_EQ(h.screen.left(el::Label11), 69);
    EXPECT_EQ(h.screen.left(el::mojisuu), 54);
    EXPECT_EQ(h.screen.left(el::kyu), 89);
    EXPECT_TRUE(InOrder(h.screen.log, {"sound StopMusic", "left Label11 69", "text mojisuu １分間 50 文字",
                                       "left mojisuu 54", "text kyu 五級", "left kyu 89", "show KP"}));
}

TEST(Practice, TenRightTwoWrongBySpace) {
    Harness h;
    h.screen[el::FuwaForm1].width = 1024;
    h.start(mode::HomeRow);
    for (int i = 0; i < 10; ++i) {
        h.hit(400);
        if (i == 3 || i == 7) h.miss();
    }
    h.press(U' ');
    EXPECT_EQ(h.text(el::Label5), "正解率    83.33％");
    EXPECT_EQ(h.screen.left(el::Label5), (1024 - 130) / 2);
    EXPECT_EQ(h.text(el::Label7), "出題数　12");
    EXPECT_EQ(h.text(el::Label8), "正解数　10");
    EXPECT_EQ(h.text(el::Label9), "間違数　2");
    for (Element e : {el::Label5, el::Panel8, el::PanelNigate, el::PanelTokui, el::Nigate, el::Tokui})
        EXPECT_TRUE(h.visible(e)) << e.name;
    EXPECT_FALSE(h.visible(el::KP));
    EXPECT_TRUE(h.on(el::Timer2));
}

// d of 2 or less: the key panels show without their keys and Timer2 is left
// as it was; from 3 the keys show and Timer2 starts.
TEST(Practice, KeyLabelsNeedMoreThanTwoCorrect) {
    for (int correct : {0, 1, 2, 3}) {
        Harness h;
        h.start(mode::HomeRow);
        for (int i = 0; i < correct; ++i) h.hit(300);
        h.press(U' ');
        const bool shown = correct > 2;
        EXPECT_TRUE(h.visible(el::PanelNigate));
        EXPECT_TRUE(h.visible(el::PanelTokui));
        EXPECT_EQ(h.visible(el::Nigate), shown) << correct;
        EXPECT_EQ(h.visible(el::Tokui), shown) << correct;
        EXPECT_EQ(h.on(el::Timer2), shown) << correct;
        EXPECT_EQ(h.text(el::Label5), correct == 0 ? "正解率    0％" : "正解率    100％");
        if (correct == 1) {  // the one key is both slowest and fastest
            EXPECT_EQ(h.text(el::Nigate), h.text(el::Tokui));
            EXPECT_NE(h.text(el::Nigate), " ");
        }
    }
}

TEST(Practice, ClockWithoutKeysShowsZeroesAndStartsTimer2) {
    Harness h;
    h.start(mode::LowerRow, 1);
    h.runOut();
    EXPECT_EQ(h.text(el::Label5), "正解率    0％");
    EXPECT_EQ(h.text(el::Label7), "出題数　0");
    EXPECT_EQ(h.text(el::Label8), "正解数　0");
    EXPECT_EQ(h.text(el::Label9), "間違数　0");
    EXPECT_FALSE(h.visible(el::Nigate));
    EXPECT_TRUE(h.on(el::Timer2));
}

struct KeyCase {
    std::string_view name;
    std::map<char, KeyStat> stats;
    char slowest, fastest;
};

class SlowestFastest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SlowestFastest, ScanKeepsTheLowestCodeAndTheLimits) {
    const KeyCase& c = GetParam();
    Harness h;
    h.start(mode::AllRows, 1);
    for (int i = 0; i < 5; ++i) h.hit(10);  // d > 2, so the keys are shown
    std::fill(h.engine.keys().KeyStats().begin(), h.engine.keys().KeyStats().end(), KeyStat{});
    for (const auto& [code, stat] : c.stats) h.engine.keys().stat(static_cast<std::uint8_t>(code)) = stat;
    h.press(U' ');
    EXPECT_EQ(h.text(el::Nigate), std::string(1, c.slowest));
    EXPECT_EQ(h.text(el::Tokui), std::string(1, c.fastest));
    EXPECT_TRUE(h.visible(el::Nigate));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SlowestFastest,
    ::testing::Values(
        // equal averages: the lower code wins both ways; keys without hits are skipped
        KeyCase{"Ties",
                {{'1', {99999, 0}}, {'a', {3000, 3}}, {'s', {2000, 2}}, {'d', {100, 1}}, {'f', {200, 2}}},
                'a',
                'd'},
        // averages truncate: 9999 / 2 = 4999 is fast enough, 10001 / 2 = 5000 is not
        KeyCase{"JustBelow5000", {{'q', {9999, 2}}, {'w', {10001, 2}}}, 'w', 'q'},
        KeyCase{"AllAtOrAbove5000", {{'q', {5000, 1}}, {'w', {20000, 3}}}, 'w', ' '},
        // an average of 0 ms is nobody's slowest key
        KeyCase{"ZeroAverage", {{'z', {0, 4}}}, ' ', 'z'}, KeyCase{"NoHitsAtAll", {}, ' ', ' '},
        KeyCase{"EndsOfTheRange", {{'!', {10, 1}}, {'~', {4000, 1}}}, '~', '!'},
        KeyCase{"WrappedTotal", {{'x', {0xFFFFFFFFu, 1}}, {'y', {7, 7}}}, 'x', 'y'}),
    [](const auto& info) { return std::string(info.param.name); });

// Timer2 reseeds, draws r, g, b in 0..254 and paints the panel(s) of the mode
// selected at the tick.
TEST(ColourCycling, FollowsTheModeSelectedAtTheTick) {
    Harness h;
    h.start(mode::Exam);
    h.runOut();
    ASSERT_TRUE(h.on(el::Timer2));
    const Rgb nigate0 = h.screen.colour(el::PanelNigate);
    const Rgb tokui0 = h.screen.colour(el::PanelTokui);

    auto expected = [](std::uint32_t seed) {
        Random r;
        r.seed(seed);
        const auto red = std::uint8_t(r.below(255));
        const auto green = std::uint8_t(r.below(255));
        const auto blue = std::uint8_t(r.below(255));
        return Rgb{red, green, blue};
    };

    h.clock.seed = 4242;
    h.engine.Timer2Timer();
    EXPECT_EQ(h.screen.colour(el::KP), expected(4242));
    EXPECT_EQ(h.screen.colour(el::PanelNigate), nigate0);
    EXPECT_EQ(h.screen.colour(el::PanelTokui), tokui0);
    // Reseeded at every tick: the same counter gives the same colour.
    h.screen.setColour(el::KP, colour::black);
    h.engine.Timer2Timer();
    EXPECT_EQ(h.screen.colour(el::KP), expected(4242));

    // Another mode picked on the menu moves the cycling to the key panels.
    for (int mode : {mode::HomeRow, mode::Guide}) {
        h.screen.select(el::ModeSelect, mode);
        h.clock.seed = 99u + std::uint32_t(mode);
        h.screen.clearLog();
        h.engine.Timer2Timer();
        const Rgb c = expected(h.clock.seed);
        EXPECT_EQ(h.screen.colour(el::PanelNigate), c);
        EXPECT_EQ(h.screen.colour(el::PanelTokui),
                  (Rgb{std::uint8_t(255 - c.r), std::uint8_t(255 - c.g), std::uint8_t(255 - c.b)}));
        EXPECT_EQ(h.screen.colour(el::KP), expected(4242));  // keeps its last colour
        ASSERT_EQ(h.screen.log.size(), 2u);
        EXPECT_EQ(h.screen.log[0].rfind("colour PanelNigate ", 0), 0u);
        EXPECT_EQ(h.screen.log[1].rfind("colour PanelTokui ", 0), 0u);
    }

    // It keeps ticking through a later drill.
    h.start(mode::HomeRow);
    h.clock.seed = 7;
    h.engine.Timer2Timer();
    EXPECT_EQ(h.screen.colour(el::PanelNigate), expected(7));
    EXPECT_TRUE(h.engine.Running);
}

TEST(ColourCycling, ComponentsStayBelow255) {
    Harness h;
    h.start(mode::HomeRow);
    for (int i = 0; i < 4; ++i) h.hit(10);
    h.press(U' ');
    ASSERT_TRUE(h.on(el::Timer2));
    h.screen.recording = false;
    int low = 255, high = 0;
    for (std::uint32_t s = 0; s < 3000; ++s) {
        h.clock.seed = s * 2654435761u;
        h.engine.Timer2Timer();
        const Rgb c = h.screen.colour(el::PanelNigate);
        for (int v : {int(c.r), int(c.g), int(c.b)}) low = std::min(low, v), high = std::max(high, v);
        EXPECT_EQ(h.screen.colour(el::PanelTokui), c.complement());
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 254);
}

}  // namespace
}  // namespace fuwa::test
