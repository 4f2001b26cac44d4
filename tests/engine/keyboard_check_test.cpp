// The keyboard check: a learner whose keyboard is the other layout's presses
// the key at the asked character's place first, and the results say so.
#include <utility>
#include <vector>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

struct HintCase {
    const char* name;
    int mode, layout;
    std::vector<std::pair<char, char32_t>> firstAnswers;  // asked, typed first
    std::string_view line;
};

class KeyboardHintTable : public ::testing::TestWithParam<HintCase> {};

TEST_P(KeyboardHintTable, SaysWhichKeyboardToChoose) {
    const HintCase& c = GetParam();
    FirstAnswers answers;
    for (const auto& [asked, typed] : c.firstAnswers) NoteFirstAnswer(answers, c.layout, asked, typed);
    EXPECT_EQ(KeyboardHint(c.mode, c.layout, answers), c.line);
}

const HintCase kHintCases[] = {
    {"JapaneseOnUs", mode::AllRows, 0, {{'@', U'['}, {':', U'\''}, {'a', U'a'}}, kSeemsEnglish},
    {"EveryJapanesePair",
     mode::AllRows,
     0,
     {{'@', U'['}, {'[', U']'}, {':', U'\''}, {'^', U'='}, {']', U'\\'}},
     kSeemsEnglish},
    {"EnglishOnJis", mode::AllRows, 1, {{'[', U'@'}, {'=', U'^'}}, kSeemsJapanese},
    {"EveryEnglishPair",
     mode::AllRows,
     1,
     {{'[', U'@'}, {']', U'['}, {'\'', U':'}, {'=', U'^'}, {'\\', U']'}},
     kSeemsJapanese},
    {"RowDrill", mode::UpperRow, 0, {{'@', U'['}, {'@', U'['}}, kSeemsEnglish},
    {"WeakKeys", mode::WeakKeys, 1, {{'\\', U']'}, {'\'', U':'}}, kSeemsJapanese},
    {"SingleOtherAnswer", mode::AllRows, 0, {{'@', U'['}}, {}},
    {"SingleOtherAnswerAmongRight", mode::AllRows, 1, {{'[', U'@'}, {'a', U'a'}, {'s', U's'}}, {}},
    {"AsManyRight", mode::AllRows, 0, {{'@', U'['}, {':', U'\''}, {'@', U'@'}, {'^', U'^'}}, {}},
    {"OneMoreOtherThanRight",
     mode::AllRows,
     0,
     {{'@', U'['}, {':', U'\''}, {'^', U'='}, {'@', U'@'}, {'^', U'^'}},
     kSeemsEnglish},
    // right answers to other keys do not outweigh
    {"RightOtherKeysCountForNothing",
     mode::AllRows,
     0,
     {{'@', U'['}, {':', U'\''}, {'a', U'a'}, {'s', U's'}, {'d', U'd'}},
     kSeemsEnglish},
    // the exam asks keys too, and is checked alike
    {"Exam", mode::Exam, 0, {{'@', U'['}, {'[', U']'}}, kSeemsEnglish},
    {"ExamEnglish", mode::Exam, 1, {{'=', U'^'}, {'\'', U':'}, {'[', U'['}}, kSeemsJapanese},
    {"ExamAsManyRight", mode::Exam, 1, {{'=', U'^'}, {'\'', U':'}, {'[', U'['}, {'=', U'='}}, {}},
    // the guide asks nothing
    {"Guide", mode::Guide, 0, {{'@', U'['}, {':', U'\''}}, {}},
    // the lower row holds none of those keys
    {"DrillWithoutThoseKeys", mode::LowerRow, 0, {{'z', U'x'}, {',', U'.'}, {'/', U'\\'}}, {}},
    // other wrong keys are not the other layout's
    {"OtherWrongKeys", mode::AllRows, 0, {{'@', U'p'}, {'@', U'p'}, {':', U';'}}, {}},
    // each layout's pairs go one way: on the English layout "]" typed for
    // "[" is what a US keyboard gives for a Japanese "[", not a sign
    {"WrongDirectionEnglish", mode::AllRows, 1, {{'[', U']'}, {']', U'\\'}, {'[', U']'}}, {}},
    {"WrongDirectionJapanese", mode::AllRows, 0, {{'[', U'@'}, {']', U'['}, {'[', U'@'}}, {}},
    {"Nothing", mode::AllRows, 0, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, KeyboardHintTable, ::testing::ValuesIn(kHintCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The other layout's character for a key of the chosen layout, or none.
char OtherLayoutChar(int layout, char asked) {
    for (const LayoutPair& p : kLayoutPairs)
        if (asked == (layout == 0 ? p.japanese : p.english)) return layout == 0 ? p.english : p.japanese;
    return 0;
}

// A minute of a drill, two questions a second, each answered right; with
// `otherKeyboard`, as on the other layout's keyboard: a key of a pair is
// first typed as that keyboard types it, then found.
void PlayMinute(Harness& h, int mode, int layout, bool otherKeyboard) {
    h.screen.recording = false;
    h.start(mode, layout, kSoundNone);
    while (h.engine.Running) {
        for (int i = 0; i < 2; ++i) {
            const char other = OtherLayoutChar(layout, h.current());
            if (otherKeyboard && other != 0) h.press(static_cast<unsigned char>(other));
            h.hit(250);
        }
        h.engine.Timer3Timer();
    }
}

struct DrillCase {
    int mode, layout;
    std::string_view line;
};

class KeyboardCheckDrill : public ::testing::TestWithParam<DrillCase> {};

// On the right keyboard no line; on the other, the line until the results
// are left.
TEST_P(KeyboardCheckDrill, OtherKeyboardShowsTheLineUntilTheResultsAreLeft) {
    const DrillCase& c = GetParam();
    {
        Harness right;
        PlayMinute(right, c.mode, c.layout, false);
        ASSERT_FALSE(right.engine.Running);
        EXPECT_EQ(right.engine.MissCount, 0);
        EXPECT_FALSE(right.visible(el::LayoutNote));
    }
    Harness h;
    PlayMinute(h, c.mode, c.layout, true);
    ASSERT_FALSE(h.engine.Running);
    ASSERT_GE(h.engine.MissCount, 2);
    EXPECT_TRUE(h.visible(el::LayoutNote));
    EXPECT_EQ(h.text(el::LayoutNote), c.line);
    // centred below the results' boxes, above the progress bars
    const int top = h.screen.top(el::LayoutNote);
    const Element results = c.mode == mode::Exam ? el::KP : el::PanelNigate;
    EXPECT_GT(top, h.screen.top(results) + h.screen.height(results));
    EXPECT_LE(top + h.screen.height(el::LayoutNote), h.screen.top(el::ProgressBar1));
    EXPECT_EQ(h.screen.left(el::LayoutNote), (1024 - h.screen.width(el::LayoutNote)) / 2);

    // the choice stays the learner's
    EXPECT_EQ(h.screen.itemIndex(el::KeySelect), c.layout);
    // a new drill leaves the results, and the line with them
    h.ok();
    EXPECT_FALSE(h.visible(el::LayoutNote));
}

INSTANTIATE_TEST_SUITE_P(
    Drills, KeyboardCheckDrill,
    ::testing::Values(DrillCase{mode::AllRows, 0, kSeemsEnglish}, DrillCase{mode::AllRows, 1, kSeemsJapanese},
                      DrillCase{mode::UpperRow, 0, kSeemsEnglish}, DrillCase{mode::Exam, 0, kSeemsEnglish},
                      DrillCase{mode::Exam, 1, kSeemsJapanese}),
    [](const auto& info) {
        return "Mode" + std::to_string(info.param.mode) + (info.param.layout == 0 ? "Japanese" : "English");
    });

// A drill after one with the line starts from nothing: a right minute on
// the same layout clears it.
TEST(KeyboardCheck, EachDrillCountsAfresh) {
    Harness h;
    PlayMinute(h, mode::AllRows, 0, true);
    ASSERT_TRUE(h.visible(el::LayoutNote));
    PlayMinute(h, mode::AllRows, 0, false);
    EXPECT_FALSE(h.visible(el::LayoutNote));
}

// Only the first answer of a question counts: the other layout's character
// typed again after a wrong first key is not a sign.
TEST(KeyboardCheck, OnlyTheFirstAnswerCounts) {
    Harness h;
    h.screen.recording = false;
    h.start(mode::UpperRow, 0, kSoundNone);  // the upper row holds "@" and "["
    int asked = 0;
    for (int i = 0; h.engine.Running; ++i) {
        const char other = OtherLayoutChar(0, h.current());
        if (other != 0) {
            ++asked;
            h.press(U'q');
            h.press(static_cast<unsigned char>(other));
            h.press(static_cast<unsigned char>(other));
        }
        h.hit(250);
        if (i % 2 == 1) h.engine.Timer3Timer();
    }
    ASSERT_GE(asked, 2);
    EXPECT_FALSE(h.visible(el::LayoutNote));
}

}  // namespace
}  // namespace fuwa::test
