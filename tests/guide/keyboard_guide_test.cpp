// The guides' behaviour on the recording screen: shift toggle, the marks of
// the path's keys, key flashes, backslash notes and return buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "guide_fixture.h"
#include "path.h"
#include "path_rows.h"

namespace fuwa::test {
namespace {

using namespace std::string_literals;
using Log = std::vector<std::string>;

// The fake screen's log writes a colour as its red, green and blue parts in decimal, so expected
// log lines are put together from these strings.
const std::string kRed = "255,0,0", kBlack = "0,0,0", kOlive = "128,128,0";

// Tests the unshifted caption from the key table, not the text on screen, so the same key is found
// whichever face is showing.
bool isMinus(const KeyCap& k) { return k.Caption == "-"; }

// What one guide shows, key by key.
void expectFace(const FakeScreen& s, const KeyGuide& g, Face face, bool minusRenamed) {
    // Each expectation below comes from the guide's own key table, so an edit to a caption or hint
    // there needs no change here.
    const bool shifted = face == Face::Shifted;
    EXPECT_EQ(s.state(g.shiftButton.name).textColour, shifted ? colour::red : colour::aqua);
    EXPECT_EQ(s.state(g.shiftButton.name).hint, shifted ? "シフト状態を解除します" : "シフト状態にします");
    EXPECT_EQ(s.state(g.note.name).visible, !shifted);
    for (const KeyCap& k : g.keys) {
        SCOPED_TRACE(k.CaptionLabel.name);
        const auto& label = s.state(k.CaptionLabel.name);
        const auto& inner = s.state(k.InnerPanel.name);
        EXPECT_EQ(label.text, shifted ? k.ShiftCaption : k.Caption);
        // ShiftLeft is optional. A key without one must sit at CaptionLeft on both faces, so a
        // leftover shifted position fails here after a change back.
        EXPECT_EQ(label.left, shifted && k.ShiftLeft ? *k.ShiftLeft : k.CaptionLeft);
        // The shifted hint wins over the renamed minus hint. A key without a ShiftHint falls
        // through to the branches below even on the shifted face, because shifting leaves its old
        // hints standing.
        if (shifted && k.ShiftHint) {
            EXPECT_EQ(label.hint, *k.ShiftHint);
            EXPECT_EQ(inner.hint, *k.ShiftHint);
        } else if (isMinus(k) && minusRenamed) {
            EXPECT_EQ(label.hint, "Minus マイナス・ハイフン");
            EXPECT_EQ(inner.hint, "Minus マイナス・ハイフン");
        } else {
            // The caption label and the square have separate hints at start-up, LabelHint and
            // Hint, whereas the two branches above expect one text on both.
            EXPECT_EQ(label.hint, k.LabelHint);
            EXPECT_EQ(inner.hint, k.Hint);
        }
    }
}

// Everything a guide's elements show, to compare before and after.
std::map<std::string, std::string> snapshot(const FakeScreen& s, const KeyGuide& g) {
    std::map<std::string, std::string> out;
    // DescribeGuide supplies the names, so an element it does not list is outside every comparison
    // made with snapshots.
    for (const ElementInfo& e : DescribeGuide(g)) {
        const auto& st = s.state(e.name.name);
        // Joins the look into one string, so two looks compare with a single test and a failure
        // prints all the parts side by side.
        out[std::string(e.name.name)] = st.text + '|' + st.hint + '|' + std::to_string(st.left) + '|' +
                                        std::to_string(st.visible) + '|' + std::to_string(st.textColour.r) +
                                        ',' + std::to_string(st.textColour.g) + '|' +
                                        std::to_string(st.colour.r) + ',' + std::to_string(st.colour.g);
    }
    return out;
}

// Gives the names whose look differs between two snapshots. Both must come from the same guide: a
// name missing from b makes at() throw, and a name found only in b is not reported.
std::set<std::string> changed(const std::map<std::string, std::string>& a,
                              const std::map<std::string, std::string>& b) {
    std::set<std::string> out;
    for (const auto& [name, look] : a)
        if (b.at(name) != look) out.insert(name);
    return out;
}

class ShiftTest : public GuideFixture {};

// Both shift buttons flip one shared ShiftState, and the guide whose button was clicked then takes
// the face for the new value. The other guide keeps its face, so the two can disagree with each
// other and with the byte.
TEST_F(ShiftTest, SharedStateFollowsTheSixStepExample) {
    struct Step {
        const char* action;
        int shiftState;
        // The faces expected after the step, which need not match shiftState. After the third row
        // the state is 0 while the Japanese guide is still shifted from its own click.
        Face japanese, english;
        // Becomes true at the first click that applies the unshifted face to that guide and stays
        // true from then on, since that click rewrites the minus key's hints.
        bool japaneseMinusRenamed, englishMinusRenamed;
    };
    using enum Face;
    // The state runs 0, 1, 0, 1, 0, 1. The first English click turns 1 into 0 and so applies the
    // unshifted face to a guide that already shows it; a second click is needed to shift it.
    const Step steps[] = {
        {"start-up", 0, Unshifted, Unshifted, false, false},
        {"open Japanese, click ShiftButton", 1, Shifted, Unshifted, false, false},
        {"return, open English, click EShift", 0, Shifted, Unshifted, false, true},
        {"click EShift", 1, Shifted, Shifted, false, true},
        {"return, open Japanese, click ShiftButton", 0, Unshifted, Shifted, true, true},
        {"click ShiftButton", 1, Shifted, Shifted, true, true},
    };
    // Paired with steps by index, so both arrays need the same length and order. Each action
    // starts from what the one before it left, and nothing is reset between them.
    const std::function<void()> actions[] = {
        [] {},
        [&] {
            open(JapaneseGuide);
            guide.ShiftButtonClick();
        },
        [&] {
            guide.OwariClick();
            open(EnglishGuide);
            guide.EShiftClick();
        },
        [&] { guide.EShiftClick(); },
        [&] {
            guide.EOwariClick();
            open(JapaneseGuide);
            guide.ShiftButtonClick();
        },
        [&] { guide.ShiftButtonClick(); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.action);
        // Taken before the action on every pass, but only the third step compares against it.
        const auto englishBefore = snapshot(screen, EnglishGuide);
        actions[i]();
        EXPECT_EQ(guide.ShiftState, step.shiftState);
        EXPECT_EQ(guide.faceOf(JapaneseGuide), step.japanese);
        EXPECT_EQ(guide.faceOf(EnglishGuide), step.english);
        expectFace(screen, JapaneseGuide, step.japanese, step.japaneseMinusRenamed);
        expectFace(screen, EnglishGuide, step.english, step.englishMinusRenamed);
        if (i == 2) {
            // The face applied again: nothing visible changes but the minus key's hints.
            auto after = snapshot(screen, EnglishGuide);
            // Opening the English guide in the same step makes its panel visible. The panel is
            // taken out of both snapshots so that only the effect of the click is left.
            after.erase("EKeyPanel");
            auto before = englishBefore;
            before.erase("EKeyPanel");
            EXPECT_EQ(changed(before, after), (std::set<std::string>{"EK11", "EKP11"}));
        }
    }
}

TEST_F(ShiftTest, TwoClicksBringBackStartUpButTheMinusHints) {
    // Two clicks take the shared state from 0 to 1 and back to 0, so the second guide starts from
    // the same state as the first and its first click also shifts it.
    for (const KeyGuide* g : {&JapaneseGuide, &EnglishGuide}) {
        const auto before = snapshot(screen, *g);
        clickShift(*g);
        clickShift(*g);
        const std::string p = g == &JapaneseGuide ? "" : "E";
        // The unshifted face writes its own minus hints, which differ from those at start-up, so
        // the round trip leaves exactly the label and the square of key 11 changed.
        EXPECT_EQ(changed(before, snapshot(screen, *g)), (std::set<std::string>{p + "K11", p + "KP11"}));
        EXPECT_EQ(screen.state(p + "K11").hint, "Minus マイナス・ハイフン");
        EXPECT_EQ(screen.state(p + "KP11").hint, "Minus マイナス・ハイフン");
    }
    EXPECT_EQ(guide.ShiftState, 0);
}

TEST_F(ShiftTest, ShiftedFaceShowsTheShiftedSymbols) {
    // From 0, this click makes the state 1 and shifts the Japanese guide. The English button then
    // needs two clicks, 1 to 0 and 0 to 1, before its guide is shifted too.
    guide.ShiftButtonClick();
    guide.EShiftClick();  // the shared byte goes back to 0: English stays unshifted
    guide.EShiftClick();
    ASSERT_EQ(guide.faceOf(JapaneseGuide), Face::Shifted);
    ASSERT_EQ(guide.faceOf(EnglishGuide), Face::Shifted);

    // Compares the caption as it is drawn, not the raw label text, which matters for captions such
    // as the ampersand.
    const auto drawn = [&](std::string_view name) { return FakeScreen::drawn(screen.state(name).text); };
    // The shifted 0 key of the Japanese guide has no symbol, so its caption and both hints must be
    // empty, not left over from the unshifted face.
    EXPECT_EQ(drawn("K10"), "");
    EXPECT_EQ(screen.state("K10").hint, "");
    EXPECT_EQ(screen.state("KP10").hint, "");
    EXPECT_EQ(drawn("K6"), "&");
    EXPECT_EQ(drawn("EK7"), "&");
    // The Japanese guide has two backslash keys, 13 and 48, which part on the shifted face into a
    // bar and an underscore. The English guide has the bar on key 37 and the underscore on the
    // minus key.
    EXPECT_EQ(drawn("K13"), "|");
    EXPECT_EQ(drawn("K48"), "_");
    EXPECT_EQ(drawn("EK37"), "|");
    EXPECT_EQ(drawn("EK11"), "_");
    EXPECT_EQ(drawn("K26"), "A");
    // Letters keep their finger hints when shifted, unlike the symbol keys below, whose hints
    // change to the symbol's name.
    EXPECT_EQ(screen.state("KP26").hint, "左小指");
    EXPECT_EQ(screen.state("KP29").hint, "左人差し指【ホームポジション】");
    EXPECT_EQ(screen.state("KP1").hint, "Exclam イクスクラメーション");
    EXPECT_EQ(screen.state("EK2").hint, "At アットマーク");
    EXPECT_EQ(screen.state("EK2").left, 14);
    EXPECT_FALSE(screen.state("Label13").visible);
    EXPECT_FALSE(screen.state("Label14").visible);
}

TEST_F(ShiftTest, OneClickWritesLooksThenCaptionsThenHintsInKeyOrder) {
    guide.EShiftClick();
    // The three writes that do not belong to a key come first: the note is hidden, then the button
    // takes its red caption and its new hint.
    Log expected{"hide Label14", "textcolour EShift " + kRed, "hint EShift シフト状態を解除します"};
    for (const KeyCap& k : EnglishKeyCaps) {
        expected.push_back("text "s + std::string(k.CaptionLabel.name) + " " + std::string(k.ShiftCaption));
        // The position is written only for keys that have a shifted one, directly after the text
        // of the same key.
        if (k.ShiftLeft)
            expected.push_back("left "s + std::string(k.CaptionLabel.name) + " " +
                               std::to_string(*k.ShiftLeft));
    }
    // Hints take a second walk over the keys after all captions are done. Writing each hint next
    // to its caption would give the same picture but fail the log comparison.
    for (const KeyCap& k : EnglishKeyCaps) {
        if (!k.ShiftHint) continue;
        expected.push_back("hint "s + std::string(k.CaptionLabel.name) + " " + std::string(*k.ShiftHint));
        expected.push_back("hint "s + std::string(k.InnerPanel.name) + " " + std::string(*k.ShiftHint));
    }
    EXPECT_EQ(screen.log, expected);
    // The Japanese guide is never touched by the English button.
    for (const std::string& line : screen.log) {
        // Drops the verb, so "hint EK2 ..." becomes "EK2 ...". The rfind from position 0 then
        // matches only a name that begins with K, which the English key names do not.
        const std::string element = line.substr(line.find(' ') + 1);
        EXPECT_EQ(element.rfind("K", 0), std::string::npos) << line;
    }
}

// ---------------------------------------------------------------- path marks

const KeyGuide& other(const KeyGuide& g) { return &g == &JapaneseGuide ? EnglishGuide : JapaneseGuide; }

// The frame and caption colours of every key of a guide, by its caption label.
std::map<std::string, std::pair<Rgb, Rgb>> keyColours(const FakeScreen& s, const KeyGuide& g) {
    // Leaves out the square's colour, because the path marks use only the frame and the caption.
    std::map<std::string, std::pair<Rgb, Rgb>> out;
    for (const KeyCap& k : g.keys)
        out[std::string(k.CaptionLabel.name)] = {s.state(k.FramePanel.name).colour,
                                                 s.state(k.CaptionLabel.name).textColour};
    return out;
}

// Each key as marked with the path's first `unlocked` keys open: its finger's
// frame and a white caption once unlocked, grey while locked, darker off the
// path; its square and its caption's text as they were.
void expectMarked(const FakeScreen& s, const KeyGuide& g, std::size_t unlocked) {
    // Grey is for keys of the path still locked, dark for keys that are not on the path.
    const Rgb grey{128, 128, 128}, dark{64, 64, 64};
    std::size_t open = 0, locked = 0;
    for (std::size_t i = 0; i < g.keys.size(); ++i) {
        const KeyCap& k = g.keys[i];
        SCOPED_TRACE(k.CaptionLabel.name);
        // The position in path::Order() decides the mark. With 9 keys unlocked, places 0 to 8 are
        // open and place 9 onwards is locked. The lookup uses the unshifted character, so the
        // result is the same on either face, and it needs g.map and g.keys to run in parallel.
        const std::size_t place = path::Order().find(g.map[i].unshifted);
        Rgb frame = FingerColour(k.Finger), caption = colour::white;
        // Must be tested before the comparison with unlocked: npos is the largest value, so a key
        // off the path would otherwise count as locked.
        if (place == std::string_view::npos)
            frame = caption = dark;
        else if (place >= unlocked)
            frame = caption = grey, ++locked;
        else
            ++open;
        EXPECT_EQ(s.state(k.FramePanel.name).colour, frame);
        EXPECT_EQ(s.state(k.CaptionLabel.name).textColour, caption);
        EXPECT_EQ(s.state(k.InnerPanel.name).colour, g.map[i].returnColour);
    }
    // every key of the path is on both boards
    EXPECT_EQ(open, unlocked);
    // Together the two counts catch a path key missing from a board, which leaves a total short,
    // and one matched by two keys, which makes it too high.
    EXPECT_EQ(locked, path::kKeyCount - unlocked);
}

// Every key in its finger's frame with a white caption.
void expectFingers(const FakeScreen& s, const KeyGuide& g) {
    for (const KeyCap& k : g.keys) {
        EXPECT_EQ(s.state(k.FramePanel.name).colour, FingerColour(k.Finger)) << k.FramePanel.name;
        EXPECT_EQ(s.state(k.CaptionLabel.name).textColour, colour::white) << k.CaptionLabel.name;
    }
}

struct PathCase {
    // A pointer to one of the two global guides. Its address also tells the guides apart in
    // other() and in the test names.
    const KeyGuide* g;
    std::size_t unlocked;
};

class PathMarkTest : public GuideFixture, public testing::WithParamInterface<PathCase> {
protected:
    const KeyGuide& g() const { return *GetParam().g; }
    std::size_t unlocked() const { return GetParam().unlocked; }
    void SetUp() override {
        // The progress has to be set before the toggle is clicked, because the marks follow the
        // path as it stands at the click. The check after it confirms that Climb really gives the
        // count asked for.
        engine.setPathProgress(Climb(unlocked()));
        ASSERT_EQ(engine.path().walk().unlocked(), unlocked());
        open(g());
    }
};

TEST_P(PathMarkTest, DimsWhatIsNotUnlockedAndPutsEveryColourBack) {
    // Taken after the guide is opened, so the panel's visibility is the same in both snapshots and
    // does not show up as a change.
    const auto before = snapshot(screen, g());
    const auto otherBefore = snapshot(screen, other(g()));
    ASSERT_FALSE(guide.pathMarked(g()));
    expectFingers(screen, g());  // by default

    clickPath(g());
    EXPECT_TRUE(guide.pathMarked(g()));
    const auto& button = screen.state(g().pathButton.name);
    EXPECT_TRUE(button.checked);
    EXPECT_EQ(button.textColour, colour::red);
    EXPECT_EQ(button.hint, "すべてのキーを指の色に戻します");
    expectMarked(screen, g(), unlocked());
    // nothing else changes, on this guide or the other
    std::set<std::string> dimmed{std::string(g().pathButton.name)};
    // Collects the keys whose frame has left its finger's colour. expectMarked has already checked
    // that these are the right keys, so the set can be taken from the screen.
    for (const KeyCap& k : g().keys)
        if (screen.state(k.FramePanel.name).colour != FingerColour(k.Finger))
            dimmed.insert({std::string(k.FramePanel.name), std::string(k.CaptionLabel.name)});
    EXPECT_EQ(changed(before, snapshot(screen, g())), dimmed);
    EXPECT_EQ(snapshot(screen, other(g())), otherBefore);
    EXPECT_FALSE(guide.pathMarked(other(g())));

    clickPath(g());
    EXPECT_FALSE(guide.pathMarked(g()));
    EXPECT_FALSE(screen.state(g().pathButton.name).checked);
    // The full snapshot covers the toggle's own colour and hint as well as the keys.
    EXPECT_EQ(snapshot(screen, g()), before);
}

INSTANTIATE_TEST_SUITE_P(Levels, PathMarkTest,
                         testing::Values(PathCase{&JapaneseGuide, 6}, PathCase{&JapaneseGuide, 12},
                                         PathCase{&JapaneseGuide, 24}, PathCase{&EnglishGuide, 6},
                                         PathCase{&EnglishGuide, 12}, PathCase{&EnglishGuide, 24}),
                         [](const auto& info) {
                             // The parameter name goes into the test's name, as in Japanese6, and
                             // must be unique within the suite.
                             return (info.param.g == &JapaneseGuide ? "Japanese"s : "English"s) +
                                    std::to_string(info.param.unlocked);
                         });

class PathMarkLifeTest : public GuideFixture, public testing::WithParamInterface<const KeyGuide*> {
protected:
    const KeyGuide& g() const { return *GetParam(); }
};

// The guide closes with its toggle let out: opened again, every key shows its
// finger, while the shifted face stays as it was.
TEST_P(PathMarkLifeTest, ClosingTheGuideLetsTheToggleOut) {
    open(g());
    // Taken before both clicks, as the colours to find again. Shifting changes captions and hints
    // but not these colours, so they still hold for the shifted face.
    const auto fingers = keyColours(screen, g());
    clickShift(g());
    clickPath(g());
    clickReturn(g());
    EXPECT_FALSE(guide.pathMarked(g()));
    // The toggle was not clicked a second time, so it is the return button that has to restore its
    // colour and hint.
    EXPECT_EQ(screen.state(g().pathButton.name).textColour, colour::aqua);
    EXPECT_EQ(screen.state(g().pathButton.name).hint, "ステップ練習で使えるキーを示します");
    open(g());
    EXPECT_EQ(keyColours(screen, g()), fingers);
    EXPECT_EQ(guide.faceOf(g()), Face::Shifted);
}

// The marks stay through a change of face, the backslash note and a key's
// flash, none of which puts a finger's colour or white back on a dimmed key.
TEST_P(PathMarkLifeTest, MarksOutlastTheShiftTheNoteAndTheFlash) {
    engine.setPathProgress(Climb(9));
    open(g());
    clickPath(g());
    clickShift(g());
    expectMarked(screen, g(), 9);
    EXPECT_EQ(guide.faceOf(g()), Face::Shifted);
    // Each guide has its own pair of handlers for the backslash label, so press and release must
    // be picked for the same guide.
    const bool japanese = &g() == &JapaneseGuide;
    (guide.*
     (japanese ? &KeyboardGuide::Label13MouseDown : &KeyboardGuide::Label14MouseDown))(MouseButton::Left);
    EXPECT_EQ(screen.state(g().backslashLabel.name).textColour, colour::fuchsia);
    (guide.*(japanese ? &KeyboardGuide::Label13MouseUp : &KeyboardGuide::Label14MouseUp))(MouseButton::Left);
    // The guide is shifted by now, so only the capital matches the S key; a small s would light
    // nothing and test nothing.
    guide.feedback(U'S');  // s is unlocked ninth
    guide.feedback(U'Y');  // y is still locked
    expectMarked(screen, g(), 9);
    clickShift(g());
    clickPath(g());
    expectFingers(screen, g());
}

// Keys unlocked while the toggle is in keep their marks until it is clicked
// again; let out, it puts back every key, those unlocked meanwhile too.
TEST_P(PathMarkLifeTest, MarksShowThePathAsItStoodAtTheClick) {
    // No progress is set here, so the guide starts with the six keys that the first expectMarked
    // below counts.
    open(g());
    clickPath(g());
    engine.setPathProgress(Climb(8));
    expectMarked(screen, g(), 6);
    clickPath(g());
    expectFingers(screen, g());
    clickPath(g());
    expectMarked(screen, g(), 8);
}

INSTANTIATE_TEST_SUITE_P(Guides, PathMarkLifeTest, testing::Values(&JapaneseGuide, &EnglishGuide),
                         [](const auto& info) {
                             return info.param == &JapaneseGuide ? "Japanese"s : "English"s;
                         });

// ---------------------------------------------------------------- flashes

Log flash(std::vector<std::string> squares, const std::string& back) {
    // The whole log of one flash: all squares turn red, events run once, one pause of 200 ms
    // follows, then the squares turn back in the order they were lit. There is a single return
    // colour, so keys lit together in a case must share it.
    Log out;
    for (const auto& s : squares) out.push_back("colour " + s + " " + kRed);
    out.emplace_back("process-events");
    out.emplace_back("sleep 200");
    for (const auto& s : squares) out.push_back("colour " + s + " " + back);
    return out;
}

struct FlashCase {
    // Picks the guide to open: Japanese if true, otherwise English.
    bool japanese;
    Face face;
    char32_t typed;
    std::vector<std::string> lit;  // empty: nothing lights
    std::string back;
};

class FlashTest : public GuideFixture, public testing::WithParamInterface<FlashCase> {};

TEST_P(FlashTest, LightsTheKeysOfTheFaceShown) {
    const FlashCase& c = GetParam();
    const KeyGuide& g = c.japanese ? JapaneseGuide : EnglishGuide;
    open(g);
    // The fixture starts unshifted, so one click is enough. The log is cleared afterwards to leave
    // only the flash in it.
    if (c.face == Face::Shifted) clickShift(g);
    screen.clearLog();
    guide.feedback(c.typed);
    EXPECT_EQ(screen.log, c.lit.empty() ? Log{} : flash(c.lit, c.back));
    for (const auto& s : c.lit)
        EXPECT_EQ(screen.state(s).colour, c.back == kOlive ? colour::olive : colour::black);
}

using enum Face;
// A key lights only for the character on the face shown, so a bar lights nothing unshifted and a
// backslash nothing shifted. An unshifted backslash lights both Japanese keys that carry it. F and
// J return to olive, the other keys here to black.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlashTest,
    testing::Values(
        FlashCase{true, Unshifted, U'a', {"KP26"}, kBlack},
        FlashCase{true, Unshifted, U'f', {"KP29"}, kOlive},
        FlashCase{true, Unshifted, U'\\', {"KP13", "KP48"}, kBlack}, FlashCase{true, Unshifted, U'|', {}, ""},
        FlashCase{true, Unshifted, U'A', {}, ""}, FlashCase{true, Shifted, U'|', {"KP13"}, kBlack},
        FlashCase{true, Shifted, U'_', {"KP48"}, kBlack}, FlashCase{true, Shifted, U'0', {}, ""},
        FlashCase{true, Shifted, U'\\', {}, ""}, FlashCase{true, Shifted, U'F', {"KP29"}, kOlive},
        FlashCase{true, Shifted, U'&', {"KP6"}, kBlack}, FlashCase{false, Unshifted, U'`', {"EKP0"}, kBlack},
        FlashCase{false, Unshifted, U'\\', {"EKP37"}, kBlack},
        FlashCase{false, Unshifted, U'\'', {"EKP36"}, kBlack}, FlashCase{false, Unshifted, U'A', {}, ""},
        FlashCase{false, Unshifted, U'j', {"EKP32"}, kOlive},
        FlashCase{false, Shifted, U'"', {"EKP36"}, kBlack}, FlashCase{false, Shifted, U'~', {"EKP0"}, kBlack},
        FlashCase{false, Shifted, U'&', {"EKP7"}, kBlack}, FlashCase{false, Shifted, U'a', {}, ""}));

class FeedbackTest : public GuideFixture {};

TEST_F(FeedbackTest, NothingLightsWithoutAVisibleGuide) {
    guide.feedback(U'a');
    EXPECT_TRUE(screen.log.empty());
}

TEST_F(FeedbackTest, EnglishFlashRunsToItsEndBeforeTheJapaneseOne) {
    // The panels are shown directly on the screen so that both guides are visible at once.
    screen.show(el::KeyPanel);
    screen.show(el::EKeyPanel);
    screen.clearLog();
    guide.feedback(U'a');
    Log expected = flash({"EKP26"}, kBlack);
    const Log japanese = flash({"KP26"}, kBlack);
    expected.insert(expected.end(), japanese.begin(), japanese.end());
    EXPECT_EQ(screen.log, expected);
}

TEST_F(FeedbackTest, SpaceControlsAndNonAsciiLightNothing) {
    screen.show(el::KeyPanel);
    screen.show(el::EKeyPanel);
    for (int shifted = 0; shifted < 2; ++shifted) {
        screen.clearLog();
        // Besides the controls and the space, the list has the yen sign and the full-width forms
        // of the backslash and the letter a. They must not be folded into the ASCII characters
        // they resemble.
        for (char32_t c : {U' ', U'\r', U'\b', U'\x1b', U'\t', U'\x7f', U'\x80', U'\u00a5', U'\uff3c',
                           U'\u3042', U'\uff41', U'\U0001f600'})
            guide.feedback(c);
        EXPECT_TRUE(screen.log.empty()) << screen.log.front();
        guide.ShiftButtonClick();
        guide.ShiftButtonClick();
        guide.EShiftClick();  // leaves both guides shifted on the second pass
    }
}

TEST_F(FeedbackTest, FaceComesFromTheButtonNotTheSharedByte) {
    open(JapaneseGuide);
    guide.ShiftButtonClick();
    guide.OwariClick();
    open(EnglishGuide);
    // The shared state says shifted while the English guide is still unshifted, so a lookup by the
    // state would light the capital and miss the small letter.
    ASSERT_EQ(guide.ShiftState, 1);
    screen.clearLog();
    guide.feedback(U'a');
    EXPECT_EQ(screen.log, flash({"EKP26"}, kBlack));
    screen.clearLog();
    guide.feedback(U'A');
    EXPECT_TRUE(screen.log.empty());
}

TEST_F(FeedbackTest, KeyQueuedDuringAFlashJoinsItInsteadOfNesting) {
    open(JapaneseGuide);
    screen.clearLog();
    // The hook runs while the first flash lets events through, at the point where real key presses
    // would arrive.
    screen.onProcessEvents = [&] {
        guide.feedback(U's');
        guide.feedback(U'a');  // already red: turned back once, in its place
    };
    guide.feedback(U'a');
    // The keys that join add only their red writes, with no event run or pause of their own. KP26
    // is written red twice but turned back once, ahead of KP27, since it was lit first.
    EXPECT_EQ(screen.log,
              (Log{"colour KP26 " + kRed, "process-events", "colour KP27 " + kRed, "colour KP26 " + kRed,
                   "sleep 200", "colour KP26 " + kBlack, "colour KP27 " + kBlack}));
    EXPECT_EQ(screen.sleptMs, 200);

    // The next key, after the flash, flashes on its own again.
    screen.clearLog();
    // The hook has been used up by now, so this key gives a plain flash. Anything still queued
    // from the flash before would show as extra lines.
    guide.feedback(U'f');
    EXPECT_EQ(screen.log, flash({"KP29"}, kOlive));
}

// A held key: each pass of the event queue delivers the keys that came in
// during the last pause, each one inside the flash that is letting events run.
TEST_F(FeedbackTest, HeldKeyNeitherNestsNorOwesPauses) {
    // Counts key clicks, to show that every key reaches the engine even if it only joins a flash
    // or lights nothing.
    struct CountingSound final : Sound {
        int clicks = 0;
        void PlayKeySound() override { ++clicks; }
        void PlayMissSound() override {}
        void StartMusic() override {}
        void StopMusic() override {}
    } counting;
    PracticeEngine engine2{screen, clock, counting, random};
    KeyboardGuide guide2{screen, engine2};
    // Without this link the second engine would handle the keys but pass none of them to guide2.
    engine2.setKeyFeedback(&guide2);
    screen.select(el::ModeSelect, mode::Guide);
    screen.select(el::KeySelect, 0);
    engine2.ActOKExecute();
    // Recording is off because the test looks only at states and counters, and 10,000 keys would
    // make the log very long.
    screen.recording = false;

    constexpr int kKeys = 10'000, kPerPass = 6;  // 30 keys/s over 200 ms pauses
    const std::u32string typed = U"asdfjkl;\\ASDF1!";
    int sent = 0, depth = 0, deepest = 0, passes = 0;
    // Stands in for one run of the event queue. The depth counter rises above 1 if a key pressed
    // in here makes the queue run again before this run is over.
    std::function<void()> pass = [&] {
        ++passes;
        deepest = std::max(deepest, ++depth);
        // The flash that is letting events run is still open, so the depth is 1 here; the check
        // after each outer key press expects it back at 0.
        EXPECT_EQ(guide2.flashDepth(), 1);
        for (int i = 0; i < kPerPass && sent < kKeys; ++i) engine2.FormKeyPress(typed[sent++ % typed.size()]);
        --depth;
        // Arms itself again, so a second run of the queue inside the same flash would be counted
        // too.
        if (sent < kKeys) screen.onProcessEvents = pass;
    };
    while (sent < kKeys) {
        screen.onProcessEvents = pass;
        engine2.FormKeyPress(typed[sent++ % typed.size()]);
        EXPECT_EQ(guide2.flashDepth(), 0);
    }

    EXPECT_EQ(deepest, 1);
    // Capitals and the exclamation mark light nothing on the unshifted face, yet each must still
    // click.
    EXPECT_EQ(counting.clicks, kKeys);
    // One pause per pass of the queue, not one per key.
    EXPECT_EQ(screen.sleptMs, passes * kFlashMs);
    // Each flash takes its own key and up to six more, so with one pass per flash there are at
    // most 1429 passes, below the limit of 1668. A pause for every lit key would go far beyond
    // that.
    EXPECT_LT(passes, kKeys / kPerPass + 2);
    // Compares each square with its own return colour, so a key that joined a flash and was not
    // turned back shows up here.
    for (const KeyMapEntry& k : JapaneseKeyMap)
        EXPECT_EQ(screen.state(k.innerPanel.name).colour, k.returnColour);
}

TEST_F(FeedbackTest, ShiftClickDuringAFlashKeepsTheKeyAlreadyChosen) {
    open(JapaneseGuide);
    // Shifts the guide while the backslash keys are red. On the new face neither of them carries a
    // backslash, so looking the keys up again at the end would leave both red.
    screen.onProcessEvents = [&] { guide.ShiftButtonClick(); };
    screen.clearLog();
    guide.feedback(U'\\');
    // Stops the test on a short log, because the next lines read the second entry and the last
    // two.
    ASSERT_GE(screen.log.size(), 4u);
    EXPECT_EQ(screen.log.front(), "colour KP13 " + kRed);
    EXPECT_EQ(screen.log[1], "colour KP48 " + kRed);
    EXPECT_EQ((Log{screen.log.end() - 2, screen.log.end()}),
              (Log{"colour KP13 " + kBlack, "colour KP48 " + kBlack}));
    // The single click only applied the shifted face, so the minus key has not been renamed.
    expectFace(screen, JapaneseGuide, Face::Shifted, false);
}

TEST_F(FeedbackTest, EngineKeyHandlerLightsTheGuide) {
    open(EnglishGuide);
    screen.clearLog();
    engine.FormKeyPress(U'g');
    const Log expected = flash({"EKP30"}, kBlack);
    // Looks for the flash as one unbroken run, so the engine may write other lines before or after
    // it but not in between.
    EXPECT_NE(std::search(screen.log.begin(), screen.log.end(), expected.begin(), expected.end()),
              screen.log.end());
}

// ---------------------------------------------------------------- notes

struct NoteCase {
    const KeyGuide* g;
    // The press and release handlers are member pointers, so the same tests can drive both guides
    // through their separately named methods.
    void (KeyboardGuide::*down)(MouseButton);
    void (KeyboardGuide::*up)(MouseButton);
};

class NoteTest : public GuideFixture, public testing::WithParamInterface<NoteCase> {
protected:
    void down(MouseButton b) { (guide.*GetParam().down)(b); }
    void up(MouseButton b) { (guide.*GetParam().up)(b); }
    const KeyGuide& g() const { return *GetParam().g; }
};

TEST_P(NoteTest, LeftPressShowsTheWindowsBackslashUntilRelease) {
    const std::string key(g().backslashLabel.name), note(g().note.name);
    open(g());
    const auto normal = snapshot(screen, g());
    screen.clearLog();

    down(MouseButton::Left);
    // The key's label is moved and changed first, then the note. The caption goes from the
    // full-width sign at 11 to the ASCII backslash at 16, and the release reverses both.
    EXPECT_EQ(screen.log,
              (Log{"left " + key + " 16", "text " + key + " \\", "textcolour " + key + " 255,0,255",
                   "text " + note + " Windows の場合", "textcolour " + note + " 255,0,255"}));
    // Only the label and the note may differ, so the key's square, its frame and the other keys
    // are shown to be left alone.
    EXPECT_EQ(changed(normal, snapshot(screen, g())), (std::set<std::string>{key, note}));

    screen.clearLog();
    up(MouseButton::Left);
    EXPECT_EQ(screen.log,
              (Log{"left " + key + " 11", "text " + key + " ＼", "textcolour " + key + " 255,255,255",
                   "text " + note + " " + std::string(g().noteText), "textcolour " + note + " 0,255,255"}));
    EXPECT_EQ(snapshot(screen, g()), normal);
}

TEST_P(NoteTest, OtherButtonsAreIgnored) {
    screen.clearLog();
    down(MouseButton::Right);
    down(MouseButton::Middle);
    EXPECT_TRUE(screen.log.empty());

    down(MouseButton::Left);
    // Clears the writes of the left press, so any line found next must come from the release of
    // the right button.
    screen.clearLog();
    up(MouseButton::Right);  // the right button let go while the left is held
    EXPECT_TRUE(screen.log.empty());
    EXPECT_EQ(screen.state(g().note.name).text, "Windows の場合");
    up(MouseButton::Left);
    EXPECT_EQ(screen.state(g().note.name).text, g().noteText);
    EXPECT_EQ(screen.state(g().backslashLabel.name).text, "＼");
}

INSTANTIATE_TEST_SUITE_P(Notes, NoteTest,
                         testing::Values(NoteCase{&JapaneseGuide, &KeyboardGuide::Label13MouseDown,
                                                  &KeyboardGuide::Label13MouseUp},
                                         NoteCase{&EnglishGuide, &KeyboardGuide::Label14MouseDown,
                                                  &KeyboardGuide::Label14MouseUp}),
                         [](const auto& info) {
                             return info.param.g == &JapaneseGuide ? "Label13"s : "Label14"s;
                         });

// ---------------------------------------------------------------- return buttons

class ReturnTest : public GuideFixture, public testing::WithParamInterface<const KeyGuide*> {};

TEST_P(ReturnTest, BringsBackTheMenuInOrder) {
    const KeyGuide& g = *GetParam();
    screen.setScreenSize(800, 600);
    open(g);
    // Whatever state the drill fields were left in, the menu comes back clean.
    engine.Running = true;
    screen.setTimer(el::Timer1, true);
    screen.show(el::Panel6);
    screen.show(el::fuwa);
    screen.clearLog();

    clickReturn(g);

    // The prompt is centred in the 800 pixel screen, and its left edge depends on the text width
    // as the fake screen measures it.
    const int width = FakeScreen::textWidth(kMenuPrompt);
    // The exact order matters: the guide's panel goes first, and the prompt gets its text and
    // position before it is shown, so it does not appear in its old place.
    EXPECT_EQ(screen.log, (Log{"hide " + std::string(g.panel.name), "timer-off Timer1", "enable OKButton1",
                               "show ModeSelect", "show KeySelect", "show SoundSelect", "hide Panel6",
                               "show Panel1", "show Panel2", "hide Label2", "hide Label3", "hide Label12",
                               "hide fuwa", "text Label6 " + std::string(kMenuPrompt),
                               "left Label6 " + std::to_string((800 - width) / 2), "show Label6"}));
    EXPECT_FALSE(engine.Running);
    EXPECT_FALSE(screen.state("KeyPanel").visible);
    EXPECT_FALSE(screen.state("EKeyPanel").visible);
    EXPECT_TRUE(screen.state("OKButton1").enabled);
    EXPECT_TRUE(screen.state("Label6").visible);
}

TEST_P(ReturnTest, GuideKeepsItsShiftedFaceForNextTime) {
    const KeyGuide& g = *GetParam();
    open(g);
    clickShift(g);
    clickReturn(g);
    open(g);
    // One click has only shifted the guide, so its minus key still has the hints from start-up.
    expectFace(screen, g, Face::Shifted, false);
    EXPECT_EQ(guide.ShiftState, 1);
    screen.clearLog();
    guide.feedback(U'F');
    // Index 28 is the F key in both key tables. The flash for a capital F shows that the face kept
    // over the return is used for lighting keys and not just for the captions.
    EXPECT_EQ(screen.log, flash({std::string(g.keys[28].InnerPanel.name)}, kOlive));
}

INSTANTIATE_TEST_SUITE_P(Guides, ReturnTest, testing::Values(&JapaneseGuide, &EnglishGuide),
                         [](const auto& info) {
                             return info.param == &JapaneseGuide ? "Owari"s : "EOwari"s;
                         });

}  // namespace
}  // namespace fuwa::test
