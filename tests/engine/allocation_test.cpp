// A drill's keys and ticks allocate nothing: a key waits for no allocator, so
// none can make a key late.
#include <gtest/gtest.h>

#include "allocation_count.h"
#include "elements.h"
#include "fake_clock.h"
#include "fake_screen.h"
#include "path_questions.h"
#include "path_rows.h"
#include "platform.h"
#include "practice.h"
#include "reading.h"
#include "romaji.h"

namespace fuwa::test {
namespace {

// A started program as the shell drives it, on the fake screen with its log
// off, with every sound choice that makes calls (the silent sound still gets
// them).
struct Program {
    FakeScreen screen;
    FakeClock clock;
    SilentSound sound;
    Random random;
    PracticeEngine engine{screen, clock, sound, random};

    Program(int mode, int layout) {
        screen.recording = false;
        screen.setScreenSize(1024, 768);
        screen[el::FuwaForm1].width = 1024;
        engine.FormCreate();
        screen.select(el::ModeSelect, mode);
        screen.select(el::KeySelect, layout);
        screen.select(el::SoundSelect, kSoundAll);
        engine.ActOKExecute();
        engine.FormKeyPress(U' ');
    }
};

TEST(Allocations, CountedHere) {
    const std::size_t before = fuwa::test::Allocations();
    int* volatile kept = new int(1);  // kept, so that the compiler cannot leave it out
    delete kept;
    EXPECT_EQ(fuwa::test::Allocations() - before, 1u);
}

// Right keys, wrong ones (ASCII, a control key, beyond ASCII, full width),
// the question bar's ticks and the clock's short of the end, in every drill
// and the keyboard guide, on both layouts.
TEST(Allocations, NoneOnTheKeyPath) {
    const char32_t wrong[] = {U'Q', U'\r', 0xE9, U'ａ'};
    for (const int mode : {mode::NumberRow, mode::UpperRow, mode::HomeRow, mode::LowerRow, mode::AllRows,
                           mode::Exam, mode::Guide})
        for (const int layout : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", layout " << layout);
            Program p(mode, layout);
            ASSERT_TRUE(p.engine.Running || mode == mode::Guide);
            const std::size_t before = fuwa::test::Allocations();
            for (int i = 0; i < 5000; ++i) {
                p.clock.tick += 137;
                p.engine.FormKeyPress(i % 5 == 0 ? wrong[i / 5 % 4] : p.engine.keys().CurrentKey);
                p.engine.Timer1Timer();
                if (i % 100 == 0) p.engine.Timer3Timer();  // 50 ticks: the drill goes on
            }
            const std::size_t allocations = fuwa::test::Allocations() - before;
            EXPECT_EQ(allocations, 0u);
            EXPECT_TRUE(p.engine.Running || mode == mode::Guide) << "the drill ended: not the key path";
        }
}

// The path's drill, from its first keys (single kana, through the engine)
// to the whole path (words, asked and judged by the drill itself: the fake
// screen's own texts would allocate for a word): the guide's keys, wrong
// ones, and keys the guide did not show.
TEST(Allocations, NoneOnThePathsKeyPath) {
    const char32_t wrong[] = {U'7', U'\r', 0xE9, U'ａ', U'q', U'h'};
    for (const int layout : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        Program p(mode::Path, layout);
        ASSERT_TRUE(p.engine.Running);
        const std::size_t before = fuwa::test::Allocations();
        for (int i = 0; i < 5000; ++i) {
            p.clock.tick += 137;
            const std::string_view rest = p.engine.path().guide().rest;
            p.engine.FormKeyPress(i % 5 == 0 ? wrong[i / 5 % 6] : static_cast<unsigned char>(rest[0]));
            p.engine.Timer1Timer();
            if (i % 100 == 0) p.engine.Timer3Timer();
        }
        EXPECT_EQ(fuwa::test::Allocations() - before, 0u);
        EXPECT_TRUE(p.engine.Running);
        EXPECT_GT(p.engine.QuestionCount, 100);
    }
    for (const std::size_t level : {std::size_t{7}, std::size_t{9}, std::size_t{14}, path::kKeyCount}) {
        SCOPED_TRACE(testing::Message() << level << " keys");
        DrillState state;
        FakeClock clock;
        Random random;
        PathQuestions path(state, clock, random);
        path.setHistory(Climb(level));
        ASSERT_TRUE(path.arm(mode::Path, 0));
        path.start({});
        std::size_t shown = path.next().size();
        const std::size_t before = fuwa::test::Allocations();
        for (int i = 0; i < 20000; ++i) {
            clock.tick += 137;
            const Guide guide = path.guide();
            // Now and then the learner's own spelling, with a key the guide
            // does not show: h for si, c for ka.
            const char key = i % 7 == 0 ? 'h' : i % 11 == 0 ? 'c' : guide.rest[0];
            if (path.judge(i % 5 == 0 ? wrong[i / 5 % 6] : static_cast<unsigned char>(key)) == Verdict::Right)
                shown += path.next().size() + path.reading().size();
        }
        EXPECT_EQ(fuwa::test::Allocations() - before, 0u);
        EXPECT_GT(state.QuestionCount, 1000);
        EXPECT_GT(shown, 0u);
    }
}

// The romaji drill judges every key and shows a hint after a miss: the table
// is there from the start, so neither allocates, not even the first time.
TEST(Allocations, NoneJudgingRomaji) {
    const std::size_t before = fuwa::test::Allocations();
    std::size_t spellings = 0, completed = 0, hinted = 0;
    for (std::size_t unit = 0; unit < romaji::kUnitCount; ++unit)
        for (const std::string_view s : romaji::Spellings(unit)) {
            ++spellings;
            for (std::size_t k = 0; k < s.size(); ++k) {
                completed += romaji::Judge(unit, s.substr(0, k), s[k]) == romaji::Verdict::Complete;
                completed += romaji::Judge(unit, s.substr(0, k), '!') == romaji::Verdict::Complete;
                hinted += romaji::Remainder(unit, s.substr(0, k)).size();
            }
        }
    EXPECT_EQ(fuwa::test::Allocations() - before, 0u);
    EXPECT_EQ(completed, spellings);
    EXPECT_GT(hinted, spellings);
}

// A whole reading, from its reset to its last key, allocates nothing either:
// spellings other than the guide's (which the choices take up), wrong keys
// and the guide after each key included.
TEST(Allocations, NoneTypingAReading) {
    struct Typed {
        std::string_view reading, keys;
    };
    const Typed typed[] = {
        {"かんじ", "kannzi"},     {"しゃしん", "syasin'"},
        {"がっこう", "gaxtukou"}, {"ティーカップ！", "texi-kappu!"},
        {"かんじ", "kanji"},      {"しゃしん", "shashinn"},
        {"がっこう", "gakkou"},   {"ティーカップ！", "thi-kappu!"},
    };
    reading::Typing typing;
    const std::size_t before = fuwa::test::Allocations();
    std::size_t answered = 0, shown = 0;
    for (int i = 0; i < 100; ++i)
        for (const Typed& t : typed) {
            typing.reset(t.reading);
            for (char key : t.keys) {
                typing.press('Q');
                shown += typing.rest().size() + typing.current().kana.size();
                typing.press(key);
            }
            answered += typing.done() ? typing.answeredChars() : 0;
        }
    EXPECT_EQ(fuwa::test::Allocations() - before, 0u);
    EXPECT_EQ(answered, 100u * 2 * (3 + 4 + 4 + 7));
    EXPECT_GT(shown, 0u);
}

}  // namespace
}  // namespace fuwa::test
