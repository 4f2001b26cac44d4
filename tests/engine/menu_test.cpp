// Start-up placement and the OK operation.
#include <algorithm>
#include <limits>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

struct Place {
    Element e;
    int left, top;
};

struct ScreenCase {
    int width, height;
    std::vector<Place> places;
};

class StartUpPlaces : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(StartUpPlaces, ElementsAreWhereStartUpPutsThem) {
    const ScreenCase& c = GetParam();
    Harness h(false);
    h.screen.setScreenSize(c.width, c.height);
    h.engine.FormCreate();
    for (const Place& p : c.places) {
        EXPECT_EQ(h.screen.left(p.e), p.left) << p.e.name;
        EXPECT_EQ(h.screen.top(p.e), p.top) << p.e.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, StartUpPlaces,
    ::testing::Values(ScreenCase{1024,
                                 768,
                                 {{el::KP, 412, 309},
                                  {el::KeyPanel, 112, 219},
                                  {el::EKeyPanel, 87, 219},
                                  {el::PanelNigate, 337, 350},
                                  {el::PanelTokui, 537, 350},
                                  {el::ModeSelect, 50, 110},
                                  {el::KeySelect, 220, 110},
                                  {el::SoundSelect, 220, 200},
                                  // under the twelve modes: 110 + 176 * 12 / 8 + 8
                                  {el::Panel8, 50, 382},
                                  {el::Panel1, 50, 30},
                                  {el::Panel2, 200, 30},
                                  {el::Panel3, 370, 30},
                                  // longest line 11 characters of 10 px: (1024 - 110) / 2
                                  {el::Label3, 457, 120}}},
                      // A guide wider than the screen gets a negative left, unclamped.
                      ScreenCase{800,
                                 600,
                                 {{el::KeyPanel, 0, 135},
                                  {el::EKeyPanel, -25, 135},
                                  {el::KP, 300, 225},
                                  {el::PanelNigate, 225, 350},
                                  {el::PanelTokui, 425, 350},
                                  {el::Label3, 345, 120}}},
                      // Odd differences truncate before the shift of 100 (151 / 2 = 75).
                      ScreenCase{301,
                                 201,
                                 {{el::PanelNigate, -25, 350},
                                  {el::PanelTokui, 175, 350},
                                  {el::KP, 50, 25},
                                  {el::EKeyPanel, -274, -64}}}));

TEST(StartUp, SetsFirstTextsVisibilitiesAndTimers) {
    Harness h(false);
    h.screen[el::Timer1].timerOn = true;  // whatever they were, they end off
    h.screen[el::Timer2].timerOn = true;
    h.engine.SpacePresses = 9;
    h.engine.FormCreate();

    for (Element e : {el::Label1, el::Label2, el::Label7, el::Label8, el::Label9})
        EXPECT_EQ(h.text(e), "") << e.name;
    EXPECT_EQ(h.text(el::Label3), kMenuPrompt);
    EXPECT_TRUE(h.visible(el::Label3));
    for (Element e : {el::Panel6, el::PanelNigate, el::PanelTokui, el::KP, el::Label6, el::fuwa, el::Panel8,
                      el::KeyPanel, el::EKeyPanel})
        EXPECT_FALSE(h.visible(e)) << e.name;
    for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect, el::Panel1, el::Panel2})
        EXPECT_TRUE(h.visible(e)) << e.name;
    EXPECT_FALSE(h.on(el::Timer1));
    EXPECT_FALSE(h.on(el::Timer2));
    EXPECT_FALSE(h.on(el::Timer3));
    EXPECT_EQ(h.screen[el::Timer1].interval, 30);
    EXPECT_EQ(h.engine.SpacePresses, 0);
    EXPECT_TRUE(h.okEnabled());
    EXPECT_FALSE(h.engine.Running);
    // The prompt is centred with the width it has after its text was set,
    // and the labels are cleared in the order 7, 8, 9 before Panel8 hides.
    EXPECT_TRUE(
        InOrder(h.screen.log, {"text Label3 " + std::string(kMenuPrompt), "left Label3 457", "show Label3"}));
    EXPECT_TRUE(InOrder(h.screen.log, {"text Label7", "text Label8", "text Label9", "hide Panel8",
                                       "timer-off Timer1", "timer-off Timer2", "interval Timer1 30"}));
}

class ArmingModes : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ArmingModes, OkArmsTheDrillWithThePoolOfModeAndLayout) {
    const auto [mode, layout] = GetParam();
    Harness h;
    h.engine.keys().stat('a') = {500, 3};
    h.engine.QuestionCount = 41;
    h.engine.MissCount = 7;
    h.engine.SpacePresses = 2;
    h.choose(mode, layout);
    h.ok();

    EXPECT_EQ(h.engine.keys().KeyPool, PoolFor(mode, layout));
    EXPECT_FALSE(h.okEnabled());
    EXPECT_FALSE(h.engine.Running);
    EXPECT_EQ(h.engine.QuestionCount, -1);
    EXPECT_EQ(h.engine.MissCount, 0);
    EXPECT_EQ(h.engine.SpacePresses, 0);
    EXPECT_TRUE(std::all_of(h.engine.keys().KeyStats().begin(), h.engine.keys().KeyStats().end(),
                            [](const KeyStat& s) { return s.TotalMs == 0 && s.Hits == 0; }));
    for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect, el::Panel8, el::PanelNigate,
                      el::PanelTokui, el::KP, el::Label5, el::Label6, el::Label12})
        EXPECT_FALSE(h.visible(e)) << e.name;
    // Panel6 140 x 140 centred on 1024 x 768; the buttons stay.
    EXPECT_EQ(h.screen.left(el::Panel6), 442);
    EXPECT_EQ(h.screen.top(el::Panel6), 314);
    for (Element e : {el::Panel6, el::Label1, el::Label3, el::Panel1, el::Panel2})
        EXPECT_TRUE(h.visible(e)) << e.name;
    EXPECT_EQ(h.text(el::Label1), "");
    EXPECT_EQ(h.text(el::Label3), "開始するときは\r\n\r\nスペース・キー");
    EXPECT_EQ(h.screen.left(el::Label3), (1024 - 70) / 2);
    EXPECT_FALSE(h.on(el::Timer1));
    EXPECT_FALSE(h.on(el::Timer3));
}

INSTANTIATE_TEST_SUITE_P(Modes0To5, ArmingModes,
                         ::testing::Combine(::testing::Range(mode::NumberRow, mode::Exam + 1),
                                            ::testing::Values(0, 1)));

TEST(Ok, GuideModeShowsTheGuideOfTheLayoutAndArmsNothing) {
    for (int layout : {0, 1}) {
        Harness h;
        h.engine.keys().stat('q') = {1234, 2};
        h.engine.QuestionCount = 5;
        h.engine.MissCount = 1;
        h.engine.keys().KeyPool = PoolFor(mode::HomeRow, 0);
        h.choose(mode::Guide, layout);
        h.ok();

        const Element shown = layout == 0 ? el::KeyPanel : el::EKeyPanel;
        const Element other = layout == 0 ? el::EKeyPanel : el::KeyPanel;
        EXPECT_TRUE(h.visible(shown));
        EXPECT_FALSE(h.visible(other));
        for (Element e : {el::Label3, el::Panel1, el::Panel2, el::ModeSelect, el::Panel6})
            EXPECT_FALSE(h.visible(e)) << e.name;
        EXPECT_TRUE(h.okEnabled());
        EXPECT_TRUE(h.engine.keys().KeyPool.empty());
        EXPECT_EQ(h.engine.keys().stat('q').TotalMs, 1234u);
        EXPECT_EQ(h.engine.keys().stat('q').Hits, 2u);
        EXPECT_EQ(h.engine.QuestionCount, 5);
        EXPECT_EQ(h.engine.MissCount, 1);
        const std::string prompt = "キーの位置と使う指を覚えてねッ！\r\n\r\n画面を見ながらキーを打ってねッ！";
        EXPECT_EQ(h.text(el::Label12), prompt);
        EXPECT_EQ(h.screen.left(el::Label12), (1024 - 160) / 2);
        EXPECT_TRUE(h.visible(el::Label12));

        // F1 again while the guide is shown: the same steps, the same guide.
        h.ok();
        EXPECT_TRUE(h.visible(shown));
        EXPECT_FALSE(h.visible(other));
        EXPECT_EQ(h.text(el::Label12), prompt);
        EXPECT_TRUE(h.okEnabled());

        // A space in the guide starts nothing and does not click.
        h.screen.clearLog();
        EXPECT_TRUE(h.press(U' '));
        EXPECT_FALSE(h.engine.Running);
        EXPECT_TRUE(h.screen.log.empty());
    }
}

// OK while armed or running is the disabled button: nothing at all happens.
TEST(Ok, DoesNothingWhileArmedOrRunning) {
    for (bool running : {false, true}) {
        Harness h;
        h.choose(mode::HomeRow);
        h.ok();
        if (running) {
            h.press(U' ');
            h.hit(300);
            h.miss();
        }
        struct {
            std::string_view KeyPool;
            std::uint8_t CurrentKey;
            DrillState state;
            std::vector<KeyStat> stats;
        } before{h.engine.keys().KeyPool,
                 h.engine.keys().CurrentKey,
                 h.engine,
                 {h.engine.keys().KeyStats().begin(), h.engine.keys().KeyStats().end()}};
        h.screen.clearLog();
        h.screen.select(el::ModeSelect, mode::Guide);  // even with another selection
        h.ok();
        EXPECT_TRUE(h.screen.log.empty()) << h.screen.log.front();
        EXPECT_EQ(h.engine.keys().KeyPool, before.KeyPool);
        EXPECT_EQ(h.engine.keys().CurrentKey, before.CurrentKey);
        EXPECT_EQ(h.engine.Running, before.state.Running);
        EXPECT_EQ(h.engine.QuestionCount, before.state.QuestionCount);
        EXPECT_EQ(h.engine.MissCount, before.state.MissCount);
        EXPECT_EQ(h.engine.SpacePresses, before.state.SpacePresses);
        for (int code = kFirstKeyCode; code <= kLastKeyCode; ++code) {
            const auto i = static_cast<std::size_t>(code - kFirstKeyCode);
            EXPECT_EQ(h.engine.keys().KeyStats()[i].Hits, before.stats[i].Hits);
            EXPECT_EQ(h.engine.keys().KeyStats()[i].TotalMs, before.stats[i].TotalMs);
        }
    }
}

TEST(Ok, FromTheResultsArmsANewDrillAndHidesThem) {
    for (int mode : {mode::HomeRow, mode::Exam}) {
        Harness h;
        h.start(mode);
        for (int i = 0; i < 5; ++i) h.hit(200);
        h.miss();
        h.runOut();
        ASSERT_TRUE(h.okEnabled());
        ASSERT_TRUE(h.visible(mode == mode::Exam ? el::KP : el::Panel8));

        h.ok();
        for (Element e :
             {el::Panel8, el::PanelNigate, el::PanelTokui, el::KP, el::Label5, el::Label6, el::ModeSelect})
            EXPECT_FALSE(h.visible(e)) << e.name;
        EXPECT_FALSE(h.okEnabled());
        EXPECT_EQ(h.engine.keys().KeyPool, PoolFor(mode, 0));
        EXPECT_EQ(h.engine.QuestionCount, -1);
        EXPECT_EQ(h.engine.MissCount, 0);
        for (const KeyStat& s : h.engine.keys().KeyStats()) EXPECT_EQ(s.Hits + s.TotalMs, 0u);
    }
}

// A pool that could not be armed (an item the menu does not have) leaves the
// button usable, so the user is never locked in an armed state.
TEST(Ok, UnknownModeLeavesOkEnabled) {
    Harness h;
    h.choose(kModeCount);  // one past the table
    h.ok();
    EXPECT_TRUE(h.okEnabled());
    EXPECT_TRUE(h.engine.keys().KeyPool.empty());
    h.press(U' ');
    EXPECT_FALSE(h.engine.Running);
}

// Whether a sound may come at the next key, which keeps the audio device
// open: whenever a drill is armed or running or a guide is shown, unless the
// sound is off; never at the menu, before or after a drill.
TEST(Ok, SoundIsWantedWhileADrillOrAGuideIsOnTheScreen) {
    for (const int choice : {kSoundAll, kSoundKeys, kSoundNone}) {
        SCOPED_TRACE(choice);
        const bool on = choice != kSoundNone;
        Harness h;
        EXPECT_FALSE(h.engine.wantsSound());
        h.choose(mode::HomeRow, 0, choice);
        h.ok();
        EXPECT_EQ(h.engine.wantsSound(), on) << "armed";
        h.press(U' ');
        EXPECT_EQ(h.engine.wantsSound(), on) << "running";
        const int before = h.sound.count("PlayKeySound");
        h.hit(300);
        EXPECT_EQ(h.sound.count("PlayKeySound") > before, on) << "a key while it is wanted clicks";
        h.runOut();
        EXPECT_FALSE(h.engine.wantsSound()) << "results";

        h.choose(mode::Guide, 1, choice);
        h.ok();
        EXPECT_EQ(h.engine.wantsSound(), on) << "guide";
        h.engine.backToMenu(PracticeEngine::MenuFrom::Guide);
        EXPECT_FALSE(h.engine.wantsSound()) << "back from the guide";
    }
}

// The selection the menu opens on: a valid one is shown whole and drives
// the drill; one with any choice out of range gives way to the design's,
// and no out-of-range index reaches the screen (it would throw).
TEST(StartUp, SelectsTheChoicesGivenWhenAllAreValid) {
    const MenuChoice design{};
    EXPECT_EQ(design, (MenuChoice{kModeStart, kKeyStart, kSoundStart}));
    struct Case {
        MenuChoice given, shown;
    } cases[] = {
        {{}, design},
        {{mode::NumberRow, 1, 2}, {mode::NumberRow, 1, 2}},
        {{mode::WeakKeys, 1, 1}, {mode::WeakKeys, 1, 1}},
        {{mode::Kana, 1, 1}, {mode::Kana, 1, 1}},
        {{mode::Guide, 1, kSoundNone}, {mode::Guide, 1, kSoundNone}},
        {{mode::Sentences, 0, 1}, {mode::Sentences, 0, 1}},
        {{kModeCount, 1, 1}, design},  // one past the table
        {{-1, 0, 0}, design},          // below it
        {{mode::AllRows, 2, 1}, design},
        {{mode::AllRows, -1, 1}, design},
        {{mode::AllRows, 1, 3}, design},
        {{mode::AllRows, 1, -2147483647 - 1}, design},
        {{std::numeric_limits<int>::max(), 0, 0}, design},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.given.mode << "," << c.given.layout << "," << c.given.sound);
        Harness h(false);
        ASSERT_NO_THROW(h.engine.FormCreate(c.given));
        EXPECT_EQ(h.screen.itemIndex(el::ModeSelect), c.shown.mode);
        EXPECT_EQ(h.screen.itemIndex(el::KeySelect), c.shown.layout);
        EXPECT_EQ(h.screen.itemIndex(el::SoundSelect), c.shown.sound);
        EXPECT_EQ(h.engine.choice(), c.shown);
        EXPECT_EQ(IsValidChoice(c.given), c.given == c.shown);
    }
}

TEST(StartUp, ARememberedSelectionDrivesTheDrill) {
    Harness h(false);
    h.engine.FormCreate({mode::UpperRow, 1, kSoundKeys});
    h.ok();
    EXPECT_EQ(h.engine.keys().KeyPool, PoolFor(mode::UpperRow, 1));
    h.press(U' ');
    h.press(static_cast<char32_t>(h.current()));
    EXPECT_EQ(h.sound.count("StartMusic"), 0);  // KEY: the keys' sounds without the tune
    EXPECT_EQ(h.sound.count("PlayKeySound"), 1);

    Harness guide(false);
    guide.engine.FormCreate({mode::Guide, 1, kSoundAll});
    guide.ok();
    EXPECT_TRUE(guide.visible(el::EKeyPanel));
    EXPECT_FALSE(guide.visible(el::KeyPanel));
}

struct ChoiceLog final : ChoiceListener {
    std::vector<MenuChoice> made;
    void choiceMade(const MenuChoice& c) override { made.push_back(c); }
};

// OK (the shell's F1 runs the same) reports what the menu held, for drills
// and the guide alike, and only when it starts something.
TEST(Ok, TellsTheListenerWhatTheMenuHeld) {
    Harness h;
    ChoiceLog log;
    h.engine.setChoiceListener(&log);
    h.choose(mode::LowerRow, 1, kSoundKeys);
    h.ok();
    ASSERT_EQ(log.made.size(), 1u);
    EXPECT_EQ(log.made[0], (MenuChoice{mode::LowerRow, 1, kSoundKeys}));
    h.ok();  // armed: OK is disabled, nothing starts
    EXPECT_EQ(log.made.size(), 1u);

    Harness g;
    g.engine.setChoiceListener(&log);
    g.choose(mode::Guide, 0, kSoundNone);
    g.ok();
    ASSERT_EQ(log.made.size(), 2u);
    EXPECT_EQ(log.made[1], (MenuChoice{mode::Guide, 0, kSoundNone}));

    g.engine.setChoiceListener(nullptr);
    Harness quiet;
    quiet.ok();  // nobody listening: nothing to tell
    EXPECT_EQ(log.made.size(), 2u);
}

}  // namespace
}  // namespace fuwa::test
