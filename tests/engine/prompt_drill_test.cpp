// The word and sentence drills through the engine: a prompt as written with
// its reading, answered by typing the reading in romaji, counted, timed and
// recorded by kana unit.
#include <algorithm>
#include <string>
#include <vector>

#include "engine_harness.h"
#include "texts.h"

namespace fuwa::test {
namespace {

struct PromptHarness : Harness {
    // The prompt on the screen, found in its list by its reading.
    const texts::Prompt& prompt() const {
        const std::string reading = text(el::Reading);
        for (const auto list : {texts::Words(), texts::Sentences()})
            for (const texts::Prompt& p : list)
                if (p.reading == reading) return p;
        ADD_FAILURE() << "no prompt reads " << reading;
        return texts::Words()[0];
    }
    // What the guide shows is left to type; typing it answers the prompt.
    std::string rest() const { return text(el::RomajiRest); }
    void answer(std::uint32_t msPerKey = 0) {
        const std::string guide(engine.prompts().guide().rest);
        for (char c : guide) {
            clock.tick += msPerKey;
            press(static_cast<unsigned char>(c));
        }
    }
    // A key no spelling of anything has.
    void miss() { press(U'7'); }
};

TEST(PromptDrill, ShowsThePromptItsReadingAndTheGuide) {
    for (int mode : {mode::Words, mode::Sentences}) {
        SCOPED_TRACE(kModes[std::size_t(mode)].name);
        PromptHarness h;
        h.choose(mode);
        h.ok();
        EXPECT_FALSE(h.okEnabled());
        EXPECT_FALSE(h.visible(el::WeakNote));  // nothing dealt from the history
        h.press(U' ');
        ASSERT_TRUE(h.engine.Running);
        const texts::Prompt& p = h.prompt();
        // The box's text is the writing, on one line or broken in two.
        std::string shown = h.text(el::Label1);
        std::erase(shown, '\r'), std::erase(shown, '\n');
        EXPECT_EQ(shown, p.writing);
        EXPECT_TRUE(h.visible(el::Reading));
        EXPECT_TRUE(h.visible(el::RomajiRest));
        EXPECT_FALSE(h.visible(el::Romaji));  // nothing typed yet
        EXPECT_EQ(h.engine.QuestionCount, 0);
        // Reading and guide lie under the box, one under the other.
        EXPECT_GE(h.screen.top(el::Reading), h.screen.top(el::Panel6) + h.screen.height(el::Panel6));
        EXPECT_GE(h.screen.top(el::RomajiRest), h.screen.top(el::Reading) + h.screen.height(el::Reading));
    }
}

TEST(PromptDrill, EachKeyMovesOnAndTheLastAnswersThePrompt) {
    PromptHarness h;
    h.start(mode::Words);
    const std::string first(h.prompt().reading);
    const std::string guide(h.engine.prompts().guide().rest);
    ASSERT_GE(guide.size(), 2u);
    h.press(static_cast<unsigned char>(guide[0]));
    EXPECT_EQ(h.text(el::Romaji), guide.substr(0, 1));
    EXPECT_TRUE(h.visible(el::Romaji));
    EXPECT_EQ(h.rest(), guide.substr(1));
    // A wrong key is shown, sounds and leaves the position where it was.
    h.screen.clearLog();
    h.miss();
    EXPECT_EQ(h.engine.MissCount, 1);
    EXPECT_EQ(h.text(el::Label2), "7");
    EXPECT_TRUE(h.visible(el::fuwa));
    EXPECT_EQ(h.sound.count("PlayMissSound"), 1);
    EXPECT_EQ(h.text(el::Romaji), guide.substr(0, 1));
    EXPECT_GE(h.screen.top(el::Label2), h.screen.top(el::RomajiRest) + h.screen.height(el::RomajiRest));
    // The rest answers it: the next prompt comes, counted as asked.
    h.answer();
    EXPECT_EQ(h.engine.QuestionCount, 1);
    EXPECT_EQ(h.engine.prompts().PromptsCorrect, 0);  // it had a miss
    EXPECT_NE(std::string(h.prompt().reading), first);
    h.answer();
    EXPECT_EQ(h.engine.QuestionCount, 2);
    EXPECT_EQ(h.engine.prompts().PromptsCorrect, 1);
}

// Short prompts first, longer ones as the minute goes on, never one twice
// in a row.
TEST(PromptDrill, PromptsGrowLongerThroughTheDrill) {
    for (int mode : {mode::Words, mode::Sentences}) {
        SCOPED_TRACE(kModes[std::size_t(mode)].name);
        for (std::uint32_t seed : {1u, 2027u}) {
            PromptHarness h;
            h.clock.seed = seed;
            h.start(mode, 0, kSoundNone);
            std::vector<std::size_t> lengths;
            std::string last;
            // 0.15 s a prompt: 400 of them fill the minute.
            for (int i = 0; i < 400 && h.engine.Running; ++i) {
                const std::string reading(h.prompt().reading);
                ASSERT_NE(reading, last);
                last = reading;
                lengths.push_back(texts::Length(reading));
                h.answer();
                h.clock.tick += 150;
            }
            ASSERT_EQ(lengths.size(), 400u);
            auto mean = [&](std::size_t from) {
                double n = 0;
                for (std::size_t i = from; i < from + 40; ++i) n += double(lengths[i]);
                return n / 40;
            };
            EXPECT_GT(mean(360), mean(0) + 2);
            EXPECT_GT(mean(200), mean(0));
            EXPECT_GT(mean(360), mean(200));
        }
    }
}

// The results: prompts asked and answered without a miss, the kana units'
// slowest and fastest, and the speed beside the best; the record keeps them.
TEST(PromptDrill, ResultsAndRecordGiveTheSpeedAndTheUnits) {
    struct Catcher : DrillListener {
        std::vector<history::DrillRecord> records;
        void drillEnded(history::DrillRecord r) override { records.push_back(std::move(r)); }
    } catcher;
    PromptHarness h;
    h.engine.setDrillListener(&catcher);
    h.engine.setBest(mode::Words, 30);
    h.start(mode::Words);
    std::int64_t chars = 0, keys = 0;
    for (int i = 0; i < 6; ++i) {
        chars += std::int64_t(texts::Length(h.prompt().reading));
        keys += std::int64_t(h.engine.prompts().guide().rest.size());
        if (i == 2) h.miss();
        h.answer(250);
    }
    // Half a minute: the speed is twice what was typed.
    h.clock.tick += 30'000 - 250 * std::uint32_t(keys);
    h.press(U' ');
    ASSERT_FALSE(h.engine.Running);
    EXPECT_EQ(h.text(el::Label7), "出題数　6");
    EXPECT_EQ(h.text(el::Label8), "正解数　5");
    EXPECT_EQ(h.text(el::Label9), "間違数　1");
    EXPECT_TRUE(h.visible(el::Nigate));
    EXPECT_TRUE(h.visible(el::Speed));
    const std::int64_t best = std::max<std::int64_t>(30, chars * 2);
    EXPECT_EQ(h.text(el::Speed), "１分間に " + std::to_string(chars * 2) + " 文字・" +
                                     std::to_string(keys * 2) + " キー　自己ベスト " + std::to_string(best) +
                                     " 文字");
    ASSERT_EQ(catcher.records.size(), 1u);
    const history::DrillRecord& r = catcher.records[0];
    EXPECT_EQ(r.mode, mode::Words);
    EXPECT_EQ(r.questions, 6);
    EXPECT_EQ(r.misses, 1);
    EXPECT_EQ(r.charsPerMinute, chars * 2);
    EXPECT_EQ(r.keysPerMinute, keys * 2);
    ASSERT_FALSE(r.items.empty());
    std::uint32_t hits = 0, misses = 0;
    for (const history::ItemRecord& u : r.items) {
        EXPECT_TRUE(ItemIdOf(ItemKind::Unit, u.item)) << u.item;
        hits += u.hits, misses += u.misses;
    }
    EXPECT_GT(hits, 6u);
    EXPECT_EQ(misses, 1u);

    // The next drill shows the new best, and OK takes the line away.
    h.ok();
    EXPECT_FALSE(h.visible(el::Speed));
}

// However long a prompt and however small the screen, the box, the reading
// and the guide's line stay on it, the text inside the box.
TEST(PromptDrill, NothingOfAPromptLeavesTheScreen) {
    for (auto [w, hgt] : {std::pair{1024, 768}, std::pair{800, 600}}) {
        for (int mode : {mode::Words, mode::Sentences}) {
            SCOPED_TRACE(testing::Message() << w << "x" << hgt << " " << kModes[std::size_t(mode)].name);
            PromptHarness h;
            h.screen.setScreenSize(w, hgt);
            h.screen.recording = false;
            h.start(mode, 0, kSoundNone);
            for (int i = 0; i < 300 && h.engine.Running; ++i) {
                const FakeScreen& s = h.screen;
                const int boxLeft = s.left(el::Panel6), boxRight = boxLeft + s.width(el::Panel6);
                ASSERT_GE(boxLeft, 0) << h.prompt().writing;
                ASSERT_LE(boxRight, w) << h.prompt().writing;
                ASSERT_LE(s.width(el::Label1), s.width(el::Panel7)) << h.prompt().writing;
                ASSERT_LE(s.height(el::Label1), s.height(el::Panel7)) << h.prompt().writing;
                ASSERT_GE(s.left(el::Reading), 0) << h.prompt().reading;
                ASSERT_LE(s.left(el::Reading) + s.width(el::Reading), w) << h.prompt().reading;
                for (int k = 0; k < 3; ++k) {
                    const std::string_view rest = h.engine.prompts().guide().rest;
                    if (rest.size() <= 1) break;
                    h.press(static_cast<unsigned char>(rest[0]));
                    ASSERT_GE(s.left(el::Romaji), 0);
                    ASSERT_LE(s.left(el::RomajiRest) + s.width(el::RomajiRest), w);
                    ASSERT_LE(s.top(el::RomajiRest) + s.height(el::RomajiRest), hgt);
                }
                h.answer();
                h.clock.tick += 200;
            }
        }
    }
}

// After prompts, a drill of keys has its box and type as designed.
TEST(PromptDrill, TheKeyDrillsAfterItLookAsBefore) {
    PromptHarness h;
    h.start(mode::Sentences);
    h.answer();
    h.press(U' ');
    h.screen.clearLog();
    h.start(mode::HomeRow);
    EXPECT_FALSE(h.visible(el::Reading));
    EXPECT_FALSE(h.visible(el::RomajiRest));
    EXPECT_EQ(h.screen.width(el::Panel6), MainElement(el::Panel6).width);
    EXPECT_EQ(h.screen.state("Label1").textPx, MainElement(el::Label1).font.pixelHeight);
    EXPECT_EQ(h.text(el::Label1).size(), 1u);
}

}  // namespace
}  // namespace fuwa::test
