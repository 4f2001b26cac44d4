// The path's drill through the engine: what the armed screen and the results
// say of the path, what is asked with the keys unlocked, how each key press
// is counted, and a learner walking the whole path drill by drill.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine_harness.h"
#include "path.h"
#include "path_rows.h"
#include "texts.h"

namespace fuwa::test {
namespace {

constexpr std::string_view kBeginning =
    "はじめのキー：a i u e o n\r\n"
    "次のキー：t　目標：1キー0.5秒以内・正解率95％以上\r\n"
    "練習を記録すると、目標に届くたびにキーが増えます";

struct PathHarness : Harness {
    PathHarness() { screen.recording = false; }
    void feed(const std::vector<path::KeyPresses>& rows) { engine.setPathProgress(rows); }
    // OK and the space, on the path, without sound.
    void begin() { start(mode::Path, 0, kSoundNone); }
    std::string rest() const { return std::string(engine.path().guide().rest); }
    // The question as the learner sees it: a kana in the box, or a word's
    // reading under it as written.
    std::string asked() const { return visible(el::Reading) ? text(el::Reading) : text(el::Label1); }
    // Types what the guide shows, `ms` before each key.
    void answer(std::uint32_t ms = 0) {
        for (char c : rest()) {
            clock.tick += ms;
            press(static_cast<unsigned char>(c));
        }
    }
    // A drill that brings n, the one key short of the target, up to it: the
    // vowels are on it already. Left before its end.
    void bringUpN() {
        feed(Presses(1, "aiueo", 30, 300));
        begin();
        for (int q = 0; q < 40; ++q) answer(200);
    }
    path::Keys unlocked() const { return path::FirstOf(engine.path().walk().unlocked()); }
    bool guideUnlocked() const { return (path::KeysOf(rest()) & ~unlocked()) == 0; }
};

// What the shell keeps of each drill, to walk the path again from.
struct Kept final : DrillListener {
    std::vector<history::DrillRecord> drills;
    void drillEnded(history::DrillRecord record) override { drills.push_back(std::move(record)); }
    std::vector<path::KeyPresses> rows() const {
        std::vector<path::KeyPresses> rows;
        for (std::size_t d = 0; d < drills.size(); ++d)
            for (const history::ItemRecord& item : drills[d].items)
                rows.push_back(
                    {static_cast<std::int64_t>(d), item.key(), item.hits, item.totalMs, item.misses});
        return rows;
    }
};

TEST(PathDrill, WithNothingRecordedStartsAtTheBeginningAndSaysSo) {
    PathHarness h;
    h.choose(mode::Path);
    h.ok();
    EXPECT_FALSE(h.okEnabled());
    EXPECT_EQ(h.text(el::Label3), "開始するときは\r\n\r\nスペース・キー");
    EXPECT_TRUE(h.visible(el::PathNote));
    EXPECT_EQ(h.text(el::PathNote), kBeginning);
    EXPECT_FALSE(h.visible(el::WeakNote));
    EXPECT_GE(h.screen.top(el::PathNote), h.screen.top(el::Panel6) + h.screen.height(el::Panel6));
    EXPECT_EQ(h.screen.left(el::PathNote), Centred(h.screen.screenWidth(), h.screen.width(el::PathNote)));

    h.press(U' ');
    ASSERT_TRUE(h.engine.Running);
    EXPECT_FALSE(h.visible(el::PathNote));
    // Single kana of the first keys, with their spelling under the box.
    EXPECT_FALSE(h.engine.path().asksWords());
    EXPECT_FALSE(h.visible(el::Reading));
    EXPECT_TRUE(h.visible(el::RomajiRest));
    EXPECT_EQ(h.text(el::RomajiRest), h.rest());
    std::set<std::string> asked;
    for (int i = 0; i < 300; ++i) {
        asked.insert(h.asked());
        h.answer(300);
    }
    EXPECT_EQ(asked,
              (std::set<std::string>{"あ", "い", "う", "え", "お", "な", "に", "ぬ", "ね", "の", "ん"}));
    EXPECT_EQ(h.engine.MissCount, 0);
    EXPECT_EQ(h.engine.QuestionCount, 300);
}

// The note follows a history that comes once the drill is armed, and tells
// the keys short of the target and the one asked most.
TEST(PathDrill, ArmedNoteShowsTheKeysTheNextAndTheFurthest) {
    PathHarness h;
    h.choose(mode::Path);
    h.ok();
    ASSERT_EQ(h.text(el::PathNote), kBeginning);
    h.feed(Joined(Climb(8), Presses(50, "k", 5, 400)));
    EXPECT_TRUE(h.visible(el::PathNote));
    EXPECT_EQ(h.text(el::PathNote),
              "使えるキー：a i u e o n t k(50％)\r\n"
              "次のキー：s　目標：1キー0.5秒以内・正解率95％以上\r\n"
              "k を多めに出題します");
    h.press(U' ');
    EXPECT_FALSE(h.visible(el::PathNote));
    // Under way, a history changes what is asked, not the screen.
    h.feed(Climb(9));
    EXPECT_FALSE(h.visible(el::PathNote));
    h.press(U' ');
    EXPECT_FALSE(h.visible(el::PathNote)) << "nothing unlocked by this drill";
    h.ok();
    EXPECT_EQ(h.text(el::PathNote).substr(0, std::string_view("使えるキー：a i u e o n t k s(").size()),
              "使えるキー：a i u e o n t k s(");
}

// The keys of a long path go on over as many lines as the screen's width
// needs, the note staying under the box and above the bars, centred; where
// even that leaves too little room the type shrinks, and grows back on a
// screen with room.
TEST(PathDrill, ArmedNoteKeepsToTheScreen) {
    struct Case {
        int width, height;
        bool shrinks;
    };
    for (const Case c :
         {Case{1024, 768, false}, Case{960, 540, false}, Case{800, 600, false}, Case{640, 480, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        PathHarness h;
        h.screen.setScreenSize(c.width, c.height);
        // docked at the bottom as the window docks them
        h.screen[el::ProgressBar2].top = c.height - 34;
        h.screen[el::ProgressBar1].top = c.height - 17;
        h.feed(Joined(Climb(path::kKeyCount), Presses(30, path::Order(), 100, 900)));
        h.choose(mode::Path);
        h.ok();
        const FakeScreen& s = h.screen;
        const path::Walk& walk = h.engine.path().walk();
        std::string said = path::Describe(walk.progress(), walk.target()), shown = h.text(el::PathNote);
        EXPECT_GT(std::count(shown.begin(), shown.end(), '\n'), std::count(said.begin(), said.end(), '\n'));
        for (std::string* t : {&said, &shown})
            for (std::size_t at; (at = t->find("\r\n")) != std::string::npos;) t->replace(at, 2, " ");
        EXPECT_EQ(shown, said);
        EXPECT_LE(s.width(el::PathNote), c.width - 32);
        EXPECT_EQ(s.left(el::PathNote), Centred(c.width, s.width(el::PathNote)));
        EXPECT_GE(s.top(el::PathNote), s.top(el::Panel6) + s.height(el::Panel6));
        EXPECT_LE(s.top(el::PathNote) + s.height(el::PathNote), c.height - 34);
        const int px = s.state(el::PathNote.name).textPx;
        EXPECT_EQ(px < 20, c.shrinks) << px;
        EXPECT_GE(px, 12);
        if (!c.shrinks) continue;
        h.screen.setScreenSize(1024, 768);
        h.screen[el::ProgressBar2].top = 768 - 34;
        h.screen[el::ProgressBar1].top = 768 - 17;
        h.feed({});
        EXPECT_EQ(s.state(el::PathNote.name).textPx, 20);
    }
}

// Every key typed counts for the key, its time from the key before (or the
// question); a wrong key counts against the key the guide wanted, with what
// was typed instead.
TEST(PathDrill, CountsEveryKeyAgainstItsKey) {
    PathHarness h;
    h.feed(Climb(10));
    h.begin();
    ASSERT_TRUE(h.engine.path().asksWords());
    struct Sums {
        std::uint32_t hits = 0, totalMs = 0, misses = 0, wrong = 0;
    };
    std::map<char, Sums> want;
    int questions = 0, clean = 0;
    for (int q = 0; q < 60; ++q) {
        const bool miss = q % 3 == 0;
        bool first = true;
        while (!h.rest().empty() && h.engine.QuestionCount == questions) {
            const char c = h.rest()[0];
            if (miss && first) {
                h.press(U'7');  // no spelling has it
                ++want[c].misses, ++want[c].wrong;
                first = false;
            }
            const std::uint32_t ms = 100 + 10 * static_cast<std::uint32_t>(path::PlaceOf(c));
            h.clock.tick += ms;
            h.press(static_cast<unsigned char>(c));
            ++want[c].hits, want[c].totalMs += ms;
        }
        ++questions;
        clean += !miss;
    }
    h.press(U' ');
    const history::DrillRecord r = h.engine.makeRecord(history::EndedBy::Space);
    EXPECT_EQ(r.mode, mode::Path);
    EXPECT_EQ(h.engine.MissCount, 20);
    EXPECT_EQ(r.questions, 60);
    EXPECT_EQ(h.engine.path().tally().correct, clean);
    EXPECT_EQ(h.text(el::Label5), "正解率    " + AccuracyText(60, 20) + "％");
    ASSERT_EQ(r.items.size(), want.size());
    for (const history::ItemRecord& item : r.items) {
        SCOPED_TRACE(item.item);
        const Sums& w = want[item.key()];
        EXPECT_EQ(item.hits, w.hits);
        EXPECT_EQ(item.totalMs, w.totalMs);
        EXPECT_EQ(item.misses, w.misses);
        EXPECT_EQ(item.wrong.count('7') ? item.wrong.at('7') : 0u, w.wrong);
    }
    // The slowest and fastest are keys.
    EXPECT_EQ(h.text(el::Nigate).size(), 1u);
    EXPECT_TRUE(h.visible(el::Nigate));
}

// A drill after which every key unlocked is on the target unlocks the next,
// and its results say so; one that does not says nothing.
TEST(PathDrill, TheResultsSayWhichKeyTheDrillUnlocked) {
    PathHarness h;
    h.bringUpN();
    h.press(U' ');
    EXPECT_EQ(h.engine.path().newKey(), 't');
    EXPECT_TRUE(h.visible(el::PathNote));
    EXPECT_EQ(h.text(el::PathNote), "新しいキー：t");
    EXPECT_GE(h.screen.top(el::PathNote), h.screen.top(el::PanelNigate) + h.screen.height(el::PanelNigate));

    // The next OK says where the path is now, and a drill that unlocks
    // nothing leaves the line off.
    h.ok();
    EXPECT_EQ(h.text(el::PathNote).substr(0, std::string_view("使えるキー：a i u e o n t(0％)").size()),
              "使えるキー：a i u e o n t(0％)");
    h.press(U' ');
    h.answer(900);
    h.press(U' ');
    EXPECT_EQ(h.engine.path().newKey(), '\0');
    EXPECT_FALSE(h.visible(el::PathNote));
    // The clock's end says it too.
    PathHarness clock;
    clock.bringUpN();
    clock.runOut();
    EXPECT_EQ(clock.text(el::PathNote), "新しいキー：t");
    EXPECT_TRUE(clock.visible(el::PathNote));
}

// The same seed and the same history ask the same questions; another seed
// others.
TEST(PathDrill, ReplaysFromTheSeed) {
    const auto questions = [](std::uint32_t seed, std::size_t level) {
        PathHarness h;
        h.feed(Climb(level));
        h.clock.seed = seed;
        h.begin();
        std::vector<std::string> asked;
        for (int i = 0; i < 200; ++i) {
            asked.push_back(h.asked());
            h.answer(250);
        }
        return asked;
    };
    for (std::size_t level : {6u, 12u}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(questions(7, level), questions(7, level));
        EXPECT_NE(questions(7, level), questions(8, level));
    }
}

// At every step of the path, over more than 10,000 questions: the guide
// shows only unlocked keys, typing it answers the question, and every key
// unlocked is asked; single kana only before there are enough words.
TEST(PathDrill, NeverAsksALockedKey) {
    int asked = 0;
    for (std::size_t level = path::kFirstKeys.size(); level <= path::kKeyCount; ++level) {
        SCOPED_TRACE(testing::Message() << "keys " << path::Order().substr(0, level));
        PathHarness h;
        h.feed(Climb(level));
        h.begin();
        ASSERT_EQ(h.engine.path().walk().unlocked(), level);
        EXPECT_EQ(h.engine.path().asksWords(), level > path::kFirstKeys.size());
        path::Keys seen = 0;
        for (int i = 0; i < 530; ++i, ++asked) {
            const std::string guide = h.rest();
            ASSERT_TRUE(h.guideUnlocked()) << h.asked() << " as " << guide;
            seen |= path::KeysOf(guide);
            const std::int32_t before = h.engine.QuestionCount;
            h.answer(250);
            ASSERT_EQ(h.engine.QuestionCount, before + 1) << h.asked() << " as " << guide;
        }
        EXPECT_EQ(h.engine.MissCount, 0);
        EXPECT_EQ(seen, h.unlocked());
    }
    EXPECT_GT(asked, 10'000);
}

// The key furthest from the target is in more questions than any other
// consonant, and in most of them: the newest key, or one that has fallen
// behind.
TEST(PathDrill, AsksTheFurthestKeyMost) {
    struct Case {
        const char* what;
        std::vector<path::KeyPresses> rows;
        char furthest;
    };
    const Case cases[] = {
        {"the newest key", Climb(12), 'd'},
        {"a key fallen behind",
         Joined(Climb(12), Joined(Presses(20, "aiueontksrd", 100, 300), Presses(20, "m", 100, 1000))), 'm'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathHarness h;
        h.feed(c.rows);
        ASSERT_EQ(h.engine.path().walk().progress().practisedMost(), c.furthest);
        h.begin();
        std::map<char, int> holding;
        const int questions = 600;
        for (int i = 0; i < questions; ++i) {
            const std::string guide = h.rest();
            for (char key : std::set<char>(guide.begin(), guide.end())) ++holding[key];
            h.answer(250);
        }
        for (char key : path::Order().substr(path::kFirstKeys.size(), 6)) {
            if (key == c.furthest) continue;
            EXPECT_GT(holding[c.furthest], holding[key]) << key;
        }
        EXPECT_GT(holding[c.furthest], questions / 2);
    }
}

// The learner may type any spelling, keys still locked too; the guide keeps
// to the unlocked keys for what is left, in the question and after it.
TEST(PathDrill, AnySpellingIsTakenButTheGuideKeepsToUnlockedKeys) {
    PathHarness h;
    h.feed(Climb(9));  // s, not yet h: し shows as si
    h.begin();
    int taken = 0, laterInTheWord = 0;
    for (int q = 0; q < 1500; ++q) {
        const std::int32_t before = h.engine.QuestionCount;
        while (h.engine.QuestionCount == before) {
            const std::string rest = h.rest();
            ASSERT_FALSE(rest.empty());
            if (rest.starts_with("si")) {
                for (char c : std::string_view("shi")) h.press(static_cast<unsigned char>(c));
                ++taken;
                ASSERT_TRUE(h.guideUnlocked()) << h.asked() << " left as " << h.rest();
                laterInTheWord += h.rest().find("si") != std::string::npos;
            } else {
                h.press(static_cast<unsigned char>(rest[0]));
            }
        }
    }
    EXPECT_EQ(h.engine.MissCount, 0);
    EXPECT_GT(taken, 20);
    EXPECT_GT(laterInTheWord, 0);
    h.press(U' ');
    const history::DrillRecord r = h.engine.makeRecord(history::EndedBy::Space);
    const auto hKey =
        std::find_if(r.items.begin(), r.items.end(), [](const auto& i) { return i.item == "h"; });
    ASSERT_NE(hKey, r.items.end());
    EXPECT_EQ(hKey->hits, static_cast<std::uint32_t>(taken));
}

// A learner whose keys get quicker the more they are pressed walks the whole
// path through the drills: one key at a time, in order, each named on the
// results of the drill that unlocked it, none lost; and the drills as the
// history keeps them walk the path to the same place.
TEST(PathDrill, ALearnerWalksTheWholePath) {
    PathHarness h;
    Kept kept;
    h.engine.setDrillListener(&kept);
    std::array<int, path::kKeyCount> pressed{};
    std::string unlockedInOrder(path::kFirstKeys);
    int drills = 0, keys = 0;
    for (; drills < 150 && unlockedInOrder.size() < path::kKeyCount; ++drills) {
        const std::size_t before = h.engine.path().walk().unlocked();
        h.begin();
        for (int q = 0; q < 50; ++q) {
            ASSERT_TRUE(h.guideUnlocked()) << h.asked();
            for (char c : h.rest()) {
                // A slip now and then, on a key no spelling has.
                if (++keys % 40 == 0) h.press(U'7');
                const std::size_t place = path::PlaceOf(c);
                h.clock.tick += static_cast<std::uint32_t>(150 + 850 * std::pow(0.95, pressed[place]++));
                h.press(static_cast<unsigned char>(c));
            }
        }
        h.press(U' ');
        const std::size_t after = h.engine.path().walk().unlocked();
        ASSERT_GE(after, before);
        ASSERT_LE(after, before + 1);
        if (after > before) {
            unlockedInOrder += h.engine.path().newKey();
            EXPECT_EQ(h.text(el::PathNote), std::string(kNewKeyLine) + h.engine.path().newKey());
        }
        EXPECT_EQ(h.visible(el::PathNote), after > before);
        path::Walk replayed(h.engine.path().walk().target());
        replayed.addHistory(kept.rows());
        ASSERT_EQ(replayed.unlocked(), after) << "drill " << drills;
    }
    EXPECT_EQ(unlockedInOrder, path::Order());
}

// A key unlocked in this run stays unlocked when a history comes that does
// not hold the drill yet.
TEST(PathDrill, AKeyUnlockedStaysWhenAnOlderHistoryComes) {
    PathHarness h;
    h.bringUpN();
    h.press(U' ');
    ASSERT_EQ(h.engine.path().newKey(), 't');
    h.feed(Presses(1, "aiueo", 30, 300));
    h.feed({});
    EXPECT_EQ(h.engine.path().walk().unlocked(), 7u);
    h.ok();
    EXPECT_NE(h.text(el::PathNote).find("n(0％) t(0％)\r\n次のキー：k"), std::string::npos)
        << h.text(el::PathNote);
}

// A stricter target judges the history again: the keys the path had opened
// before, kept beside the history, stay open, and what comes past them is
// judged by the new target. Without a history the path begins again.
TEST(PathDrill, AStricterTargetLocksNoKeyTheHistoryOpened) {
    const std::vector<path::KeyPresses> history = Climb(12);  // every key at 300 ms
    struct Case {
        const char* what;
        std::uint32_t targetMs;
        std::size_t kept;
        std::vector<path::KeyPresses> rows;
        std::size_t unlocked;
    };
    const Case cases[] = {
        {"the target it was walked by", 500, 12, history, 12},
        {"stricter, nothing kept", 250, 0, history, 6},
        {"stricter, twelve kept", 250, 12, history, 12},
        {"looser, fewer kept", 500, 8, history, 12},
        {"kept, but no history", 500, 12, {}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PathHarness h;
        h.engine.setPathTarget({.meanMs = c.targetMs});
        h.engine.setPathKept(c.kept);
        h.feed(c.rows);
        EXPECT_EQ(h.engine.path().walk().unlocked(), c.unlocked);
        EXPECT_EQ(h.engine.pathToKeep(), c.rows.empty() ? 0 : c.unlocked);
    }
}

}  // namespace
}  // namespace fuwa::test
