// The timed drill: start, judging, counting, the two ends and the sounds.
#include <algorithm>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The way back to the menu, then the results' start, as a drill's end logs
// them; the clock leaves the guide's heading (Label12) alone.
std::vector<std::string> MenuBack(bool hidesHeading) {
    std::vector<std::string> ops{"enable OKButton1", "show ModeSelect", "show KeySelect", "show SoundSelect",
                                 "hide Panel6",      "hide Label2",     "hide Label3"};
    if (hidesHeading) ops.push_back("hide Label12");
    const std::string rest[] = {"hide fuwa",
                                "text Label6 " + std::string(kMenuPrompt),
                                "left Label6 457",
                                "show Label6",
                                "sound StopMusic",
                                "position ProgressBar1 0",
                                "position ProgressBar2 0"};
    ops.insert(ops.end(), std::begin(rest), std::end(rest));
    return ops;
}

TEST(Start, SpaceWhileArmedStartsTheDrill) {
    for (int mode : {mode::HomeRow, mode::Exam}) {
        Harness h;
        h.choose(mode);
        h.ok();
        h.screen.clearLog();
        h.clock.tick = 5555;
        EXPECT_TRUE(h.press(U' '));

        EXPECT_TRUE(h.engine.Running);
        EXPECT_TRUE(h.on(el::Timer3));
        EXPECT_TRUE(h.on(el::Timer1));
        EXPECT_EQ(h.engine.SpacePresses, 1);
        EXPECT_EQ(h.engine.QuestionCount, -1);  // the starting space is not judged
        EXPECT_EQ(h.engine.QuestionStartTick, 5555u);
        EXPECT_EQ(h.screen.position(el::ProgressBar1), 0);
        EXPECT_NE(PoolFor(mode, 0).find(h.current()), std::string_view::npos);
        EXPECT_EQ(h.text(el::Label1), std::string(1, h.current()));
        EXPECT_EQ(h.text(el::Label3), mode == mode::Exam ? "　検定時間は　\r\n\r\n　６０秒です　"
                                                         : "　練習時間は　\r\n\r\n　６０秒です　");
        // Label3 keeps the place OK gave it.
        EXPECT_EQ(h.screen.left(el::Label3), (1024 - 70) / 2);
        // One character of 10 x 20 in the 138 x 138 box.
        EXPECT_EQ(h.screen.left(el::Label1), 64);
        EXPECT_EQ(h.screen.top(el::Label1), 59);
        const std::string q(1, h.current());
        EXPECT_TRUE(
            InOrder(h.screen.log, {"sound StartMusic", "timer-on Timer3", "text Label3 " + h.text(el::Label3),
                                   "text Label1 " + q, "left Label1 64", "top Label1 59", "text Label2",
                                   "hide fuwa", "position ProgressBar1 0", "timer-on Timer1"}));
        EXPECT_EQ(h.screen.log.back(), "timer-on Timer1");
    }
}

TEST(Start, SpaceOnTheMenuChangesNothing) {
    Harness h;
    h.start(mode::HomeRow);
    h.press(U' ');  // ends it: back on the menu with results
    const auto count = h.engine.QuestionCount;
    h.screen.clearLog();
    EXPECT_TRUE(h.press(U' '));
    EXPECT_TRUE(h.screen.log.empty());
    EXPECT_FALSE(h.engine.Running);
    EXPECT_EQ(h.engine.QuestionCount, count);
    EXPECT_EQ(h.engine.SpacePresses, 1);
}

TEST(Judge, TwoMissesThenTheRightKey) {
    Harness h;
    h.clock.tick = 10000;
    h.start(mode::HomeRow);
    const char asked = h.current();
    h.clock.tick += 400;
    h.miss();
    h.clock.tick += 300;
    h.miss();
    EXPECT_EQ(h.current(), asked);  // a miss keeps the question and its time
    EXPECT_EQ(h.engine.QuestionStartTick, 10000u);
    h.hit(250);
    EXPECT_EQ(h.engine.MissCount, 2);
    EXPECT_EQ(h.engine.QuestionCount, 2);  // -1 + 3
    EXPECT_EQ(h.engine.keys().stat(asked).Hits, 1u);
    EXPECT_EQ(h.engine.keys().stat(asked).TotalMs, 950u);
    EXPECT_NE(h.current(), asked);
    EXPECT_EQ(h.engine.QuestionStartTick, 10950u);
}

TEST(Judge, ReactionTimeSurvivesATickWrap) {
    Harness h;
    h.clock.tick = 0xFFFFFF00u;
    h.start(mode::HomeRow);
    const char asked = h.current();
    h.clock.tick = 0x100;
    h.hit();
    EXPECT_EQ(h.engine.keys().stat(asked).TotalMs, 0x200u);
    // And TotalMs itself wraps rather than faulting.
    h.engine.keys().stat(h.current()).TotalMs = 0xFFFFFFF0u;
    const char next = h.current();
    h.hit(0x20);
    EXPECT_EQ(h.engine.keys().stat(next).TotalMs, 0x10u);
}

TEST(Judge, MissShowsTheTypedCharacterBelowTheBoxWithTheMascot) {
    Harness h;
    h.screen[el::FuwaForm1].width = 1024;  // the shell sizes the form to the screen
    h.start(mode::HomeRow);
    h.screen.clearLog();
    h.press(U'Q');
    EXPECT_EQ(h.text(el::Label2), "Q");
    EXPECT_EQ(h.screen.left(el::Label2), (1024 - 10) / 2);
    EXPECT_EQ(h.screen.top(el::Label2), 314 + 140);
    EXPECT_TRUE(h.visible(el::Label2));
    EXPECT_EQ(h.screen.left(el::fuwa), 507 + 10 + 50);
    EXPECT_EQ(h.screen.top(el::fuwa), 454 + 70);
    EXPECT_TRUE(h.visible(el::fuwa));
    EXPECT_TRUE(InOrder(
        h.screen.log, {"sound PlayKeySound", "text Label2 Q", "left Label2 507", "top Label2 454",
                       "show Label2", "left fuwa 567", "top fuwa 524", "show fuwa", "sound PlayMissSound"}));
    EXPECT_EQ(h.screen.log.back(), "sound PlayMissSound");

    // Only the latest miss shows; the next question clears it.
    h.press(U'W');
    EXPECT_EQ(h.text(el::Label2), "W");
    h.hit();
    EXPECT_EQ(h.text(el::Label2), "");
    EXPECT_FALSE(h.visible(el::fuwa));
    EXPECT_TRUE(h.visible(el::Label2));  // cleared, not hidden
}

// Whatever the window system delivers is a miss shown as typed: control
// characters, Latin-1, full-width and characters beyond the BMP. Code points
// that are not characters show as U+FFFD instead of as broken UTF-8.
TEST(Judge, AnyCodePointIsAMissShownAsUtf8) {
    struct Case {
        char32_t key;
        std::string shown;
    };
    const Case cases[] = {{U'\0', std::string(1, '\0')},
                          {U'\r', "\r"},
                          {0x7F, "\x7F"},
                          {0xA5, "¥"},
                          {0xE9, "é"},
                          {0xFF, "ÿ"},
                          {U'ａ', "ａ"},
                          {0x1F600, "\xF0\x9F\x98\x80"},
                          {0xD800, "\xEF\xBF\xBD"},
                          {0x110000, "\xEF\xBF\xBD"},
                          {0xFFFFFFFF, "\xEF\xBF\xBD"}};
    Harness h;
    h.start(mode::HomeRow);
    // A code point whose low byte is the asked key is still a miss.
    const char32_t lookalike = 0x100 + static_cast<unsigned char>(h.current());
    h.press(lookalike);
    EXPECT_EQ(h.engine.MissCount, 1);
    int misses = 1;
    for (const Case& c : cases) {
        h.press(c.key);
        EXPECT_EQ(h.engine.MissCount, ++misses);
        EXPECT_EQ(h.text(el::Label2), c.shown) << std::hex << std::uint32_t(c.key);
    }
    for (const KeyStat& s : h.engine.keys().KeyStats()) EXPECT_EQ(s.Hits, 0u);
    EXPECT_TRUE(h.engine.Running);
}

TEST(Judge, SpaceInTheExamIsLeftToTheWindowAndChangesNothing) {
    Harness h;
    h.start(mode::Exam);
    h.hit(100);
    h.miss();
    const char asked = h.current();
    h.screen.clearLog();
    EXPECT_FALSE(h.press(U' '));
    EXPECT_TRUE(h.screen.log.empty());
    EXPECT_TRUE(h.engine.Running);
    EXPECT_EQ(h.engine.QuestionCount, 1);
    EXPECT_EQ(h.engine.MissCount, 1);
    EXPECT_EQ(h.current(), asked);
    // Every other key is consumed.
    EXPECT_TRUE(h.press(U'x'));
}

// Once a tick no longer moves the full bar, Timer1 rests (stays on, skips
// its ticks) until the next question switches it on again.
TEST(Judge, QuestionBarFillsAndStaysFullUntilTheNextQuestion) {
    Harness h;
    h.start(mode::HomeRow);
    for (int i = 0; i < 100; ++i) h.engine.Timer1Timer();
    EXPECT_EQ(h.screen.position(el::ProgressBar1), 100);
    EXPECT_FALSE(h.screen[el::Timer1].resting);
    for (int i = 0; i < 20; ++i) h.engine.Timer1Timer();
    EXPECT_EQ(h.screen.position(el::ProgressBar1), 100);
    EXPECT_TRUE(h.on(el::Timer1));
    EXPECT_TRUE(h.screen[el::Timer1].resting);
    h.miss();
    EXPECT_EQ(h.screen.position(el::ProgressBar1), 100);
    EXPECT_TRUE(h.screen[el::Timer1].resting);
    h.hit();
    EXPECT_EQ(h.screen.position(el::ProgressBar1), 0);
    EXPECT_FALSE(h.screen[el::Timer1].resting);
    h.engine.Timer1Timer();
    EXPECT_EQ(h.screen.position(el::ProgressBar1), 1);
}

// The counting table: c correct and m wrong presses, three ways to end.
struct CountCase {
    std::string_view name;
    int mode;
    bool byClock;
    int correct, wrong;
    int questions, misses;  // as the results see them
};

class Counting : public ::testing::TestWithParam<CountCase> {};

TEST_P(Counting, ResultsSeeTheCountsOfTheTable) {
    const CountCase& c = GetParam();
    Harness h;
    h.start(c.mode);
    int hits = 0, misses = 0;  // misses spread among the hits
    while (hits < c.correct || misses < c.wrong) {
        if (misses < c.wrong && (hits >= c.correct || (hits + misses) % 3 == 1)) {
            h.miss();
            ++misses;
        } else {
            h.hit(120);
            ++hits;
        }
    }
    ASSERT_EQ(h.engine.MissCount, c.wrong);
    if (c.byClock) {
        for (int i = 0; i < kDrillSeconds - 1; ++i) h.engine.Timer3Timer();
        ASSERT_TRUE(h.engine.Running);
        EXPECT_EQ(h.engine.QuestionCount, c.correct + c.wrong - 1);  // before the end's + 1
        h.engine.Timer3Timer();
    } else {
        h.press(U' ');
    }
    ASSERT_FALSE(h.engine.Running);
    EXPECT_EQ(h.engine.QuestionCount, c.questions);
    EXPECT_EQ(h.engine.MissCount, c.misses);
    if (c.mode == mode::Exam) {
        EXPECT_EQ(h.text(el::mojisuu), "１分間 " + std::to_string(c.correct) + " 文字");
    } else {
        EXPECT_EQ(h.text(el::Label7), "出題数　" + std::to_string(c.questions));
        EXPECT_EQ(h.text(el::Label8), "正解数　" + std::to_string(c.questions - c.misses));
        EXPECT_EQ(h.text(el::Label9), "間違数　" + std::to_string(c.misses));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Counting,
    ::testing::Values(CountCase{"PracticeBySpace", mode::HomeRow, false, 10, 2, 12, 2},
                      CountCase{"PracticeByClock", mode::HomeRow, true, 10, 2, 12, 2},
                      CountCase{"ExamByClock", mode::Exam, true, 10, 2, 11, 2},
                      CountCase{"PracticeBySpaceNoKey", mode::HomeRow, false, 0, 0, 0, 0},
                      CountCase{"PracticeByClockNoKey", mode::HomeRow, true, 0, 0, 0, 0},
                      CountCase{"ExamByClockNoKey", mode::Exam, true, 0, 0, -1, 0},
                      CountCase{"PracticeByClockOnlyMisses", mode::AllRows, true, 0, 3, 3, 3},
                      CountCase{"ExamByClockOnlyMisses", mode::Exam, true, 0, 3, 2, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(End, PracticeBySpaceInOrder) {
    Harness h;
    h.start(mode::HomeRow);
    h.hit(100);
    for (int i = 0; i < 7; ++i) h.engine.Timer3Timer();
    for (int i = 0; i < 7; ++i) h.engine.Timer1Timer();
    h.screen.clearLog();
    h.press(U' ');

    EXPECT_FALSE(h.engine.Running);
    EXPECT_FALSE(h.on(el::Timer1));
    EXPECT_FALSE(h.on(el::Timer3));
    EXPECT_EQ(h.engine.ElapsedSeconds, 0u);
    EXPECT_TRUE(h.okEnabled());
    for (Element e : {el::Panel6, el::Label2, el::Label3, el::Label12, el::fuwa})
        EXPECT_FALSE(h.visible(e)) << e.name;
    EXPECT_EQ(h.text(el::Label6), kMenuPrompt);
    EXPECT_EQ(h.screen.left(el::Label6), (1024 - 110) / 2);
    const std::vector<std::string> start(h.screen.log.begin(), h.screen.log.begin() + 21);
    const std::vector<std::string> expected = Joined(
        {{"position ProgressBar1 0", "position ProgressBar2 0", "timer-off Timer1", "timer-off Timer3"},
         MenuBack(true),
         {"text Label5 正解率    100％", "left Label5 " + std::to_string((903 - 110) / 2)}});
    EXPECT_EQ(start, expected);
    EXPECT_EQ(h.screen.position(el::ProgressBar2), 0);
    // A practice drill ended by space does not touch Timer2 unless d > 2.
    EXPECT_FALSE(h.on(el::Timer2));
}

TEST(End, ByTheClockInItsExactOrder) {
    Harness h;
    h.start(mode::HomeRow);
    for (int i = 0; i < 4; ++i) h.hit(100);
    for (int i = 0; i < kDrillSeconds - 1; ++i) h.engine.Timer3Timer();
    EXPECT_EQ(h.engine.ElapsedSeconds, 59u);
    EXPECT_EQ(h.screen.position(el::ProgressBar2), 59);
    h.screen.clearLog();
    h.engine.Timer3Timer();

    const std::vector<std::string> head(h.screen.log.begin(), h.screen.log.begin() + 17);
    const std::vector<std::string> expected =
        Joined({{"position ProgressBar2 60", "timer-on Timer2", "timer-off Timer1"}, MenuBack(false)});
    EXPECT_EQ(head, expected);
    EXPECT_EQ(h.screen.log.back(), "timer-off Timer3");
    // The count was raised before the results were written (4 hits: 3 + 1).
    EXPECT_TRUE(InOrder(h.screen.log, {"text Label7 出題数　4", "timer-off Timer3"}));
    EXPECT_EQ(h.engine.ElapsedSeconds, 0u);
    EXPECT_FALSE(h.engine.Running);
    EXPECT_TRUE(h.on(el::Timer2));
    // Unlike the end by space, the clock leaves Label12 alone.
    EXPECT_EQ(std::count(h.screen.log.begin(), h.screen.log.end(), "hide Label12"), 0);
}

TEST(End, ClockEndsTheExamWithTheGradeAndTimer2On) {
    Harness h;
    h.start(mode::Exam);
    for (int i = 0; i < 30; ++i) h.hit(300);
    h.runOut();
    EXPECT_FALSE(h.engine.Running);
    EXPECT_TRUE(h.visible(el::KP));
    EXPECT_TRUE(h.on(el::Timer2));
    EXPECT_EQ(h.text(el::kyu), "七級");  // d = 29
    EXPECT_EQ(h.text(el::mojisuu), "１分間 30 文字");
    EXPECT_FALSE(h.visible(el::Panel8));
    EXPECT_FALSE(h.visible(el::Label5));
}

// A tick that arrives after its timer was switched off does nothing.
TEST(Timers, StaleTicksAreIgnored) {
    Harness h;
    h.choose(mode::HomeRow);
    h.ok();
    h.screen.clearLog();
    for (int i = 0; i < 200; ++i) {
        h.engine.Timer1Timer();
        h.engine.Timer2Timer();
        h.engine.Timer3Timer();
    }
    EXPECT_TRUE(h.screen.log.empty());
    EXPECT_EQ(h.engine.ElapsedSeconds, 0u);
    EXPECT_FALSE(h.okEnabled());  // still armed
    EXPECT_TRUE(h.sound.calls.empty());
}

// The order of the key handler: click, guide feedback, drill steps.
TEST(KeyHandler, ClickThenFeedbackThenDrill) {
    Harness h;
    RecordingFeedback feedback(h.screen);
    h.engine.setKeyFeedback(&feedback);
    h.start(mode::HomeRow);
    h.screen.clearLog();
    h.press(U'Z');
    EXPECT_EQ(h.screen.log.front(), "sound PlayKeySound");
    EXPECT_EQ(h.screen.log.at(1), "feedback 90");
    EXPECT_EQ(h.screen.log.at(2), "text Label2 Z");
    EXPECT_EQ(h.screen.log.back(), "sound PlayMissSound");
    // The hook runs for every key, the space and the menu included.
    h.press(U' ');
    h.screen.clearLog();
    h.press(U'a');
    EXPECT_EQ(h.screen.log, std::vector<std::string>{"feedback 97"});
}

struct ClickCase {
    std::string_view name;
    int mode;
    int stage;  // 0 menu, 1 armed, 2 running, 3 guide
    int soundChoice;
    char32_t key;
    bool clicks;
};

class KeyClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(KeyClick, SoundsOnlyWhenRunningOrGuideShownAndNotForSpaceOrSilence) {
    const ClickCase& c = GetParam();
    Harness h;
    h.choose(c.mode, 0, c.soundChoice);
    if (c.stage >= 1) h.ok();
    if (c.stage == 2) h.press(U' ');
    h.sound.calls.clear();
    h.press(c.key);
    EXPECT_EQ(h.sound.count("PlayKeySound"), c.clicks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Conditions, KeyClick,
                         ::testing::Values(ClickCase{"MenuLetter", mode::HomeRow, 0, 0, U'a', false},
                                           ClickCase{"ArmedLetter", mode::HomeRow, 1, 0, U'a', false},
                                           ClickCase{"RunningLetterAll", mode::HomeRow, 2, 0, U'a', true},
                                           ClickCase{"RunningLetterKeys", mode::HomeRow, 2, 1, U'a', true},
                                           ClickCase{"RunningLetterNone", mode::HomeRow, 2, 2, U'a', false},
                                           ClickCase{"RunningSpacePractice", mode::HomeRow, 2, 0, U' ',
                                                     false},
                                           ClickCase{"RunningSpaceExam", mode::Exam, 2, 0, U' ', false},
                                           ClickCase{"RunningControl", mode::HomeRow, 2, 1, U'\b', true},
                                           ClickCase{"RunningFullWidth", mode::Exam, 2, 0, U'ａ', true},
                                           ClickCase{"GuideLetter", mode::Guide, 3, 0, U'a', true},
                                           ClickCase{"GuideHighByte", mode::Guide, 3, 1, 0xE9, true},
                                           ClickCase{"GuideNone", mode::Guide, 3, 2, U'a', false},
                                           ClickCase{"GuideSpace", mode::Guide, 3, 0, U' ', false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Miss sound with choices 0 and 1; the tune only from the first space after
// OK with choice 0; StopMusic at every end whatever the choice.
TEST(Sounds, PerChoiceOverWholeDrills) {
    for (int choice : {kSoundAll, kSoundKeys, kSoundNone}) {
        for (int mode : {mode::HomeRow, mode::Exam}) {
            for (bool byClock : {false, true}) {
                if (mode == mode::Exam && !byClock) continue;
                SCOPED_TRACE(testing::Message()
                             << "choice " << choice << " mode " << mode << (byClock ? " clock" : " space"));
                Harness h;
                for (int drill = 0; drill < 2; ++drill) {
                    h.sound.calls.clear();
                    h.start(mode, 0, choice);
                    h.miss();
                    h.hit(10);
                    if (byClock)
                        h.runOut();
                    else
                        h.press(U' ');
                    h.press(U' ');  // a space on the menu afterwards starts nothing
                    std::vector<std::string> expected;
                    if (choice == kSoundAll) expected.emplace_back("StartMusic");
                    if (choice != kSoundNone) {
                        expected.emplace_back("PlayKeySound");
                        expected.emplace_back("PlayMissSound");
                        expected.emplace_back("PlayKeySound");
                    }
                    expected.emplace_back("StopMusic");
                    EXPECT_EQ(h.sound.calls, expected);
                }
            }
        }
    }
}

}  // namespace
}  // namespace fuwa::test
