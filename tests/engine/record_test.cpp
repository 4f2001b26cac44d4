// What the history is told when a drill ends: the counters as the results
// show them and, per asked key, hits, reaction time, misses and what was
// typed instead.
#include <map>
#include <numeric>
#include <vector>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

using history::DrillRecord;
using history::EndedBy;
using history::ItemRecord;

class Catcher final : public DrillListener {
public:
    std::vector<DrillRecord> records;
    void drillEnded(DrillRecord record) override { records.push_back(std::move(record)); }
};

// The per-key counts a drill should report, kept beside the engine's own.
struct Expected {
    std::map<char, ItemRecord> keys;
    int correct = 0, wrong = 0;
};

// A harness that tells a catcher, and a scripted drill: every third question
// gets one or two wrong keys first, from a list that includes keys beyond the
// pool, a control character and one beyond ASCII.
struct RecordHarness : Harness {
    Catcher catcher;
    RecordHarness() { engine.setDrillListener(&catcher); }

    Expected play(int questions) {
        static constexpr char32_t kWrong[] = {U'!', U'\r', U'あ', U'Z', U'!'};
        Expected e;
        std::size_t w = 0;
        for (int q = 0; q < questions; ++q) {
            const char asked = current();
            ItemRecord& k = e.keys[asked];
            k.item = std::string(1, asked);
            for (int m = 0; m < (q % 3 == 0 ? 1 + q % 2 : 0); ++m) {
                const char32_t typed = kWrong[w++ % std::size(kWrong)];
                press(typed);
                ++k.misses;
                ++k.wrong[typed < 128 ? static_cast<char>(typed) : history::kOtherKey];
                ++e.wrong;
            }
            const std::uint32_t ms = 200 + 37 * static_cast<std::uint32_t>(q);
            hit(ms);
            ++k.hits;
            k.totalMs += ms;
            ++e.correct;
        }
        return e;
    }
};

void ExpectKeys(const DrillRecord& r, const Expected& e) {
    ASSERT_EQ(r.items.size(), e.keys.size());
    auto it = e.keys.begin();
    for (const ItemRecord& k : r.items) {
        const ItemRecord& want = (it++)->second;
        SCOPED_TRACE("key " + want.item);
        EXPECT_EQ(k.item, want.item);  // in the order of the codes
        EXPECT_EQ(k.hits, want.hits);
        EXPECT_EQ(k.totalMs, want.totalMs);
        EXPECT_EQ(k.misses, want.misses);
        EXPECT_EQ(k.wrong, want.wrong);
    }
    const auto hits = std::accumulate(r.items.begin(), r.items.end(), 0u,
                                      [](unsigned n, const ItemRecord& k) { return n + k.hits; });
    const auto misses = std::accumulate(r.items.begin(), r.items.end(), 0u,
                                        [](unsigned n, const ItemRecord& k) { return n + k.misses; });
    EXPECT_EQ(hits, static_cast<unsigned>(e.correct));
    EXPECT_EQ(misses, static_cast<unsigned>(r.misses));
}

TEST(Record, PracticeEndedBySpaceOrByTheClockReportsTheSame) {
    for (EndedBy end : {EndedBy::Space, EndedBy::Clock}) {
        SCOPED_TRACE(end == EndedBy::Space ? "space" : "clock");
        RecordHarness h;
        h.start(mode::HomeRow, 1, kSoundNone);
        const Expected e = h.play(12);
        EXPECT_TRUE(h.catcher.records.empty());  // nothing while the drill runs
        if (end == EndedBy::Space)
            h.press(U' ');
        else
            h.runOut();

        ASSERT_EQ(h.catcher.records.size(), 1u);
        const DrillRecord& r = h.catcher.records[0];
        EXPECT_EQ(r.id, 0);
        EXPECT_TRUE(r.localTime.empty());  // the shell's to stamp
        EXPECT_EQ(r.mode, mode::HomeRow);
        EXPECT_EQ(r.layout, 1);
        EXPECT_EQ(r.endedBy, end);
        EXPECT_EQ(r.questions, e.correct + e.wrong);
        EXPECT_EQ(r.misses, e.wrong);
        EXPECT_EQ(r.questions, h.engine.QuestionCount);  // as the results show them
        EXPECT_EQ(r.misses, h.engine.MissCount);
        EXPECT_EQ(r.spaces, 1);
        EXPECT_EQ(e.wrong, 6);
        EXPECT_EQ(r.accuracy, 66.67);  // 12 of 18, as the results round it
        EXPECT_EQ(h.text(el::Label5), "正解率    66.67％");
        EXPECT_FALSE(r.charsPerMinute);
        EXPECT_TRUE(r.grade.empty());
        ExpectKeys(r, e);
    }
}

TEST(Record, ExamCountsEveryPressAndTakesCountAndGradeFromTheResults) {
    RecordHarness h;
    h.start(mode::Exam, 0, kSoundNone);
    const Expected e = h.play(30);
    h.press(U' ');  // the exam goes on: not a miss, not a question
    h.runOut();

    ASSERT_EQ(h.catcher.records.size(), 1u);
    const DrillRecord& r = h.catcher.records[0];
    EXPECT_EQ(r.mode, mode::Exam);
    EXPECT_EQ(r.endedBy, EndedBy::Clock);
    EXPECT_EQ(r.questions, e.correct + e.wrong);
    EXPECT_EQ(r.misses, e.wrong);
    ASSERT_TRUE(r.charsPerMinute);
    EXPECT_EQ(*r.charsPerMinute, 30);
    EXPECT_EQ(h.text(el::mojisuu), "１分間 30 文字");
    EXPECT_EQ(r.grade, "七級");
    EXPECT_EQ(r.grade, h.text(el::kyu));
    ExpectKeys(r, e);
}

TEST(Record, AnExamWithoutKeysCountsNothing) {
    RecordHarness h;
    h.start(mode::Exam);
    h.runOut();
    ASSERT_EQ(h.catcher.records.size(), 1u);
    const DrillRecord& r = h.catcher.records[0];
    EXPECT_EQ(r.questions, 0);
    EXPECT_EQ(r.misses, 0);
    EXPECT_EQ(r.accuracy, 0.0);
    EXPECT_EQ(r.charsPerMinute, 0);
    EXPECT_EQ(r.grade, "級外");
    EXPECT_TRUE(r.items.empty());
}

TEST(Record, OnlyFinishedDrillsAreReportedEachWithItsOwnCounts) {
    RecordHarness h;
    // The guide, and a drill armed but never started.
    h.choose(mode::Guide);
    h.ok();
    h.press(U'a');
    h.choose(mode::HomeRow);
    h.ok();
    EXPECT_TRUE(h.catcher.records.empty());

    h.press(U' ');
    h.play(9);
    h.press(U' ');
    h.ok();
    h.press(U' ');
    const Expected second = h.play(4);
    h.press(U' ');
    // A third drill left running (the program closed) is never reported.
    h.ok();
    h.press(U' ');
    h.play(5);

    ASSERT_EQ(h.catcher.records.size(), 2u);
    EXPECT_EQ(h.catcher.records[1].questions, second.correct + second.wrong);
    ExpectKeys(h.catcher.records[1], second);  // nothing left from the first
}

TEST(Record, WithoutAListenerTheCountsAreKeptAllTheSame) {
    Harness h;
    h.start(mode::HomeRow);
    const char asked = h.current();
    h.press(U'!');
    h.press(U'!');
    h.hit(300);
    h.press(U' ');
    EXPECT_EQ(h.engine.keys().stat(asked).Misses, 2u);
    EXPECT_EQ(h.engine.keys().wrongCount(asked, U'!'), 2);
    EXPECT_EQ(h.engine.keys().wrongCount(asked, U'?'), 0);
    EXPECT_EQ(h.text(el::Label9), "間違数　2");
}

}  // namespace
}  // namespace fuwa::test
