// The romaji drill through the engine: what is shown, counted and recorded as
// the learner types kana key by key.
#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <set>
#include <string>

#include "engine_harness.h"

namespace fuwa::test {
namespace {

std::string_view Kana(std::size_t unit) { return romaji::Units()[unit].kana; }
std::size_t UnitOf(std::string_view kana) {
    for (std::size_t u = 0; u < romaji::kUnitCount; ++u)
        if (Kana(u) == kana) return u;
    ADD_FAILURE() << "no unit " << kana;
    return 0;
}

constexpr Deck kUnitDeck = DeckFor(ItemKind::Unit, 0);

struct KanaHarness : Harness {
    std::size_t unit() const { return engine.kana().drill().current(); }
    // The unit asked, as the learner sees it: the kana in the box.
    std::size_t asked() const { return UnitOf(text(el::Label1)); }
    void type(std::string_view keys, std::uint32_t afterMs = 0) {
        clock.tick += afterMs;
        for (char c : keys) press(static_cast<unsigned char>(c));
    }
    // The unit in the box, in its usual spelling.
    void answer(std::uint32_t afterMs = 0) { type(romaji::Spellings(asked())[0], afterMs); }
    // A key that continues no spelling of any unit.
    void miss() { press(U'@'); }
    int centre(Element e) const { return screen.left(e) + screen.width(e) / 2; }
};

TEST(KanaDrill, ArmsAndAsksAUnitInTheBox) {
    KanaHarness h;
    // Nothing recorded yet: the draw is even, and the learner is told why.
    ExpectArmedWithNote(h, mode::Kana, kWeakUnitsNote);

    h.press(U' ');
    EXPECT_TRUE(h.engine.Running);
    EXPECT_FALSE(h.visible(el::WeakNote));
    ASSERT_LT(h.unit(), romaji::kUnitCount);
    EXPECT_EQ(h.text(el::Label1), Kana(h.unit()));
    EXPECT_FALSE(h.visible(el::Romaji));
    EXPECT_EQ(h.engine.QuestionCount, 0);
}

TEST(KanaDrill, EachKeyOfASpellingIsShownAndTheLastAnswers) {
    KanaHarness h;
    h.start(mode::Kana);
    const std::size_t first = h.unit();
    const std::string_view spelling = romaji::Spellings(first).back();
    for (std::size_t i = 0; i + 1 < spelling.size(); ++i) {
        h.press(static_cast<unsigned char>(spelling[i]));
        EXPECT_EQ(h.unit(), first);
        EXPECT_EQ(h.text(el::Romaji), spelling.substr(0, i + 1));
        EXPECT_TRUE(h.visible(el::Romaji));
        EXPECT_EQ(h.centre(el::Romaji), h.centre(el::Panel6));
    }
    h.clock.tick += 640;
    h.press(static_cast<unsigned char>(spelling.back()));
    EXPECT_NE(h.unit(), first);
    EXPECT_FALSE(h.visible(el::Romaji));
    EXPECT_EQ(h.engine.QuestionCount, 1);
    EXPECT_EQ(h.engine.MissCount, 0);
    EXPECT_EQ(h.engine.kana().UnitsCorrect, 1);
    EXPECT_EQ(h.engine.kana().drill().stat(static_cast<ItemId>(first)).Hits, 1u);
    EXPECT_EQ(h.engine.kana().drill().stat(static_cast<ItemId>(first)).TotalMs, 640u);
    EXPECT_EQ(h.sound.count("PlayKeySound"), int(spelling.size()));
}

TEST(KanaDrill, AMissKeepsTheUnitAndShowsTheRestOfTheUsualSpelling) {
    KanaHarness h;
    h.start(mode::Kana);
    // Asked for し; "s" is right, "@" continues nothing.
    while (Kana(h.unit()) != "し") {
        h.answer();
        if (h.engine.QuestionCount > 2000) FAIL() << "し never asked";
    }
    const int asked = h.engine.QuestionCount, correct = h.engine.kana().UnitsCorrect;
    h.type("s");
    h.miss();
    EXPECT_EQ(h.unit(), UnitOf("し"));
    EXPECT_EQ(h.engine.MissCount, 1);
    EXPECT_EQ(h.sound.count("PlayMissSound"), 1);
    EXPECT_EQ(h.text(el::Label2), "@");
    EXPECT_TRUE(h.visible(el::Label2));
    EXPECT_TRUE(h.visible(el::fuwa));
    EXPECT_EQ(h.text(el::Romaji), "s");
    EXPECT_EQ(h.text(el::RomajiRest), "hi");
    EXPECT_TRUE(h.visible(el::RomajiRest));
    // The wrong key sits below the romaji line, which sits below the box.
    EXPECT_GE(h.screen.top(el::Romaji), h.screen.top(el::Panel6) + h.screen.height(el::Panel6));
    EXPECT_GE(h.screen.top(el::Label2), h.screen.top(el::Romaji) + h.screen.height(el::Romaji));
    EXPECT_EQ(h.centre(el::Romaji) + h.screen.width(el::RomajiRest) / 2, h.centre(el::Panel6));

    // Going on in another spelling: the rest follows what was typed.
    h.type("i");
    EXPECT_EQ(h.engine.QuestionCount, asked + 1);
    EXPECT_EQ(h.engine.kana().UnitsCorrect, correct);  // answered, but not without a miss
    EXPECT_EQ(h.engine.kana().drill().stat(static_cast<ItemId>(UnitOf("し"))).Misses, 1u);
    EXPECT_FALSE(h.visible(el::RomajiRest));
    EXPECT_FALSE(h.visible(el::fuwa));
}

// The fake screen's characters are narrow: the window's test widens the box
// with real fonts; here, that it stays centred and holds the unit.
TEST(KanaDrill, TheBoxHoldsTheUnitAboutTheSameCentre) {
    for (auto [w, hgt] : {std::pair{1024, 768}, std::pair{800, 600}}) {
        KanaHarness h;
        h.screen.setScreenSize(w, hgt);
        h.engine.FormCreate();
        h.start(mode::Kana);
        const int centre = h.centre(el::Panel6);
        const int top = h.screen.top(el::Panel6);
        for (int i = 0; i < 300; ++i) {
            const int inner = h.screen.width(el::Panel7);
            EXPECT_LE(h.screen.width(el::Label1), inner) << Kana(h.unit());
            EXPECT_EQ(h.screen.width(el::Panel6), inner + 2);
            EXPECT_NEAR(h.centre(el::Panel6), centre, 1);
            EXPECT_EQ(h.screen.top(el::Panel6), top);
            EXPECT_EQ(h.screen.left(el::Label1), (inner - h.screen.width(el::Label1)) / 2);
            h.answer();
        }
        // The next row drill finds the box as designed.
        h.press(U' ');
        h.start(mode::HomeRow);
        EXPECT_EQ(h.screen.width(el::Panel6), 140);
        EXPECT_EQ(h.screen.width(el::Panel7), 138);
        EXPECT_EQ(h.screen.left(el::Panel6), (w - 140) / 2);
    }
}

TEST(KanaDrill, ResultsCountUnitsAskedUnitsRightAndWrongKeys) {
    KanaHarness h;
    h.start(mode::Kana);
    std::map<std::string, int> asked;
    for (int i = 0; i < 9; ++i) {
        if (i == 4 || i == 7) h.miss(), h.miss();
        asked[std::string(Kana(h.unit()))]++;
        h.answer(i == 2 ? 3000 : 400);
    }
    h.type(romaji::Spellings(h.unit())[0].substr(0, 1));  // a unit begun: asked
    h.press(U' ');
    EXPECT_FALSE(h.engine.Running);
    EXPECT_EQ(h.text(el::Label7), "出題数　10");
    EXPECT_EQ(h.text(el::Label8), "正解数　7");
    EXPECT_EQ(h.text(el::Label9), "間違数　4");
    EXPECT_EQ(h.text(el::Label5), "正解率    70％");
    EXPECT_TRUE(h.visible(el::Nigate));
    EXPECT_TRUE(h.visible(el::Tokui));
    EXPECT_TRUE(h.on(el::Timer2));
    EXPECT_EQ(h.text(el::Nigate).empty(), false);
    EXPECT_TRUE(asked.count(h.text(el::Nigate)));
    EXPECT_TRUE(asked.count(h.text(el::Tokui)));
}

TEST(KanaDrill, TheClockEndsItWithTheSameCounts) {
    KanaHarness h;
    h.start(mode::Kana);
    h.answer(500);
    h.answer(500);
    h.runOut();  // the unit on the screen, untouched, was not asked
    EXPECT_EQ(h.text(el::Label7), "出題数　2");
    EXPECT_EQ(h.text(el::Label8), "正解数　2");
    EXPECT_EQ(h.text(el::Label9), "間違数　0");
    EXPECT_EQ(h.text(el::Label5), "正解率    100％");
    EXPECT_FALSE(h.visible(el::Nigate));  // two right are too few to tell

    KanaHarness none;
    none.start(mode::Kana);
    none.runOut();
    EXPECT_EQ(none.text(el::Label7), "出題数　0");
    EXPECT_EQ(none.text(el::Label5), "正解率    0％");
}

TEST(KanaDrill, TheRecordKeepsUnitsNotKeys) {
    KanaHarness h;
    h.start(mode::Kana, 1);
    const std::size_t first = h.unit();
    h.miss();
    h.press(U'あ');  // beyond ASCII
    h.answer(700);
    h.answer(300);
    h.press(U' ');
    const history::DrillRecord r = h.engine.makeRecord(history::EndedBy::Space);
    EXPECT_EQ(r.mode, mode::Kana);
    EXPECT_EQ(r.layout, 1);
    EXPECT_EQ(r.questions, 2);
    EXPECT_EQ(r.misses, 2);
    EXPECT_DOUBLE_EQ(r.accuracy, 50);
    ASSERT_EQ(r.items.size(), 2u);
    const history::ItemRecord* missed = nullptr;
    for (const history::ItemRecord& u : r.items)
        if (u.item == Kana(first)) missed = &u;
    ASSERT_NE(missed, nullptr);
    EXPECT_EQ(missed->hits, 1u);
    EXPECT_EQ(missed->totalMs, 700u);
    EXPECT_EQ(missed->misses, 2u);
    EXPECT_EQ(missed->wrong, (std::map<char, std::uint32_t>{{history::kOtherKey, 1}, {'@', 1}}));
}

TEST(KanaDrill, ADeckTakesOverAndNoUnitComesTwiceInARow) {
    KanaHarness h;
    Cards cards(romaji::kUnitCount, 1);
    cards[UnitOf("ぴゃ")] = 200;
    h.choose(mode::Kana);
    h.ok();
    EXPECT_TRUE(h.visible(el::WeakNote));
    h.engine.setCards(kUnitDeck, cards);
    EXPECT_FALSE(h.visible(el::WeakNote));
    h.press(U' ');
    int pya = 0;
    std::size_t last = romaji::kUnitCount;
    for (int i = 0; i < 200; ++i) {
        EXPECT_NE(h.unit(), last);
        last = h.unit();
        pya += Kana(h.unit()) == "ぴゃ";
        h.answer();
    }
    EXPECT_GE(pya, 60);
}

TEST(KanaDrill, AnEvenDrawAsksEveryUnit) {
    KanaHarness h;
    h.start(mode::Kana);
    std::set<std::size_t> seen;
    for (int i = 0; i < 3000 && seen.size() < romaji::kUnitCount; ++i) {
        seen.insert(h.unit());
        h.answer();
    }
    EXPECT_EQ(seen.size(), romaji::kUnitCount);
}

TEST(KanaDrill, AnEvenDrawNeverAsksTheSameKanaTwiceInARow) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        KanaHarness h;
        h.clock.seed = seed;
        h.choose(mode::Kana);
        h.ok();
        ASSERT_TRUE(h.visible(el::WeakNote));  // nothing recorded: an even draw
        h.press(U' ');
        int repeats = 0;
        for (int i = 0; i < 3000; ++i) {
            const std::string before = h.text(el::Label1);
            h.answer();
            repeats += h.text(el::Label1) == before;
        }
        EXPECT_EQ(repeats, 0) << "seed " << seed;
    }
}

// The records the drills hand on, as the history gets them.
struct Recorder : DrillListener {
    std::vector<history::DrillRecord> records;
    void drillEnded(history::DrillRecord r) override { records.push_back(std::move(r)); }
};

// The unit on the screen when the drill ends, after a wrong key and no right
// one: asked and not right, and kept in the record with its misses, so that
// the history and the next deck know the kana the learner was stuck on.
TEST(KanaDrill, AUnitLeftAfterAMissIsAskedAndRecorded) {
    for (const history::EndedBy ending : {history::EndedBy::Space, history::EndedBy::Clock}) {
        SCOPED_TRACE(ending == history::EndedBy::Space ? "ended by space" : "ended by the clock");
        KanaHarness h;
        Recorder recorder;
        h.engine.setDrillListener(&recorder);
        h.start(mode::Kana);
        // Answered right until three units are and the one asked is another.
        std::set<std::size_t> answered;
        int right = 0;
        while (answered.size() < 3 || answered.count(h.asked())) {
            answered.insert(h.asked());
            h.answer(500);
            ++right;
        }
        const std::string stuck = h.text(el::Label1);
        h.miss();
        if (ending == history::EndedBy::Space)
            h.press(U' ');
        else
            h.runOut();

        EXPECT_EQ(h.text(el::Label7), "出題数　" + std::to_string(right + 1));
        EXPECT_EQ(h.text(el::Label8), "正解数　" + std::to_string(right));
        EXPECT_EQ(h.text(el::Label9), "間違数　1");
        EXPECT_EQ(h.text(el::Label5), "正解率    " + AccuracyText(right + 1, 1) + "％");

        ASSERT_EQ(recorder.records.size(), 1u);
        const history::DrillRecord& r = recorder.records[0];
        EXPECT_EQ(r.endedBy, ending);
        EXPECT_EQ(r.questions, right + 1);
        EXPECT_EQ(r.misses, 1);
        EXPECT_NEAR(r.accuracy, 100.0 * right / (right + 1), 0.005);
        EXPECT_EQ(r.items.size(), answered.size() + 1);
        const auto it = std::find_if(r.items.begin(), r.items.end(),
                                     [&](const history::ItemRecord& u) { return u.item == stuck; });
        ASSERT_NE(it, r.items.end()) << stuck << " is not in the record";
        EXPECT_EQ(it->hits, 0u);
        EXPECT_EQ(it->totalMs, 0u);
        EXPECT_EQ(it->misses, 1u);
        EXPECT_EQ(it->wrong, (std::map<char, std::uint32_t>{{'@', 1}}));
    }
}

// Units of the same mean time: 苦手 and 得意 show the first of them in the
// units' order, whichever was asked first.
TEST(KanaDrill, ATieOfMeanTimesShowsTheFirstUnit) {
    // Each new unit takes the time of its turn here, and again whenever it comes back.
    constexpr std::array<std::uint32_t, 6> kTimes{900, 300, 600, 900, 300, 900};
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        KanaHarness h;
        h.clock.seed = seed;
        h.start(mode::Kana);
        std::map<std::size_t, std::uint32_t> times;  // by unit, in the units' order
        while (times.size() < kTimes.size()) {
            const std::size_t u = h.asked();
            const std::uint32_t ms = times.emplace(u, kTimes[times.size()]).first->second;
            h.answer(ms);
        }
        h.press(U' ');
        const auto first = [&](std::uint32_t ms) {
            return std::find_if(times.begin(), times.end(), [&](auto& t) { return t.second == ms; })->first;
        };
        EXPECT_TRUE(h.visible(el::Nigate));
        EXPECT_TRUE(h.visible(el::Tokui));
        EXPECT_EQ(h.text(el::Nigate), Kana(first(900)));
        EXPECT_EQ(h.text(el::Tokui), Kana(first(300)));
    }
}

// Drills of the romaji mode as the program runs them: each record goes into
// the evidence, and the next drill is dealt from the new deck.
struct KanaLearner : DrillListener {
    KanaHarness h;
    Evidence evidence{ItemKind::Unit};
    std::set<std::string_view> weak{"ぴゃ", "っつ", "ぢ", "りょ"};
    bool slowOnWeak = true;
    std::mt19937 random{20261218};
    std::vector<history::DrillRecord> records;

    void drillEnded(history::DrillRecord r) override {
        evidence.addDrill(r);
        h.engine.setCards(kUnitDeck, WeakCards(DeckItems(kUnitDeck), evidence));
        records.push_back(std::move(r));
    }
    // One drill of 60 s; the units asked, in order.
    std::vector<std::size_t> drill(std::uint32_t seed) {
        h.engine.setDrillListener(this);
        h.clock.seed = seed;
        h.start(mode::Kana, 0, kSoundNone);
        std::vector<std::size_t> asked;
        std::uint32_t spent = 0;
        std::uniform_real_distribution<double> chance(0, 1);
        while (spent < kDrillSeconds * 1000u) {
            asked.push_back(h.unit());
            const bool poor = slowOnWeak && weak.count(Kana(h.unit()));
            if (chance(random) < (poor ? 0.3 : 0.03)) h.miss();
            const std::uint32_t ms = poor ? 1500 + random() % 300 : 500 + random() % 200;
            spent += ms;
            h.answer(ms);
        }
        h.runOut();
        EXPECT_FALSE(h.engine.Running);
        return asked;
    }
    double share(const std::vector<std::size_t>& asked) const {
        return double(std::count_if(asked.begin(), asked.end(),
                                    [&](std::size_t u) { return weak.count(Kana(u)) > 0; })) /
               double(asked.size());
    }
};

TEST(KanaDrill, AsksMostTheUnitsTheLearnerMissesAndLetsGoOnceLearned) {
    KanaLearner l;
    const double even = 4.0 / romaji::kUnitCount;
    EXPECT_LT(l.share(l.drill(1)), 3 * even);
    for (std::uint32_t d = 2; d <= 10; ++d) l.drill(d);
    // Each weak unit holds several times the cards of the usual one...
    Cards cards = WeakCards(DeckItems(kUnitDeck), l.evidence);
    for (std::string_view w : l.weak) EXPECT_GE(cards[UnitOf(w)], 6) << w;
    std::nth_element(cards.begin(), cards.begin() + cards.size() / 2, cards.end());
    EXPECT_LE(cards[cards.size() / 2], 2);
    // ...and the next drills ask them far more often than an even draw.
    std::vector<std::size_t> next = l.drill(11);
    const std::vector<std::size_t> twelfth = l.drill(12);
    next.insert(next.end(), twelfth.begin(), twelfth.end());
    EXPECT_GE(l.share(next), 3 * even);
    for (std::size_t i = 1; i < next.size(); ++i) ASSERT_NE(next[i], next[i - 1]);

    l.slowOnWeak = false;
    double last = 1;
    for (std::uint32_t d = 13; d <= 22; ++d) last = l.share(l.drill(d));
    EXPECT_LT(last, 3 * even);
    for (const history::DrillRecord& r : l.records) EXPECT_EQ(r.mode, mode::Kana);
}

TEST(KanaDrill, UnitSumsByAgeCountRecentDaysMore) {
    SpanSums spans;
    spans[0] = {{"か", 4, 1, 2000}, {"きゃ", 2, 0, 900}};
    spans[1] = {{"か", 1, 0, 500}};
    spans[2] = {{"か", 1, 0, 500}, {"unknown", 1, 1, 1}};
    const std::vector<ItemPresses> weighed = WeighByAge(spans);
    ASSERT_EQ(weighed.size(), 3u);
    EXPECT_EQ(weighed[0].item, "unknown");  // kept here; the evidence drops it
    EXPECT_EQ(weighed[1].item, "か");
    EXPECT_DOUBLE_EQ(weighed[1].hits, 4 + 1 + 2 * 1);
    EXPECT_DOUBLE_EQ(weighed[2].totalMs, 900);

    Evidence e{ItemKind::Unit};
    e.addOlder(weighed);
    EXPECT_FALSE(e.empty());
    EXPECT_GT(e.of(UnitOf("か")).hits, 0);
    EXPECT_EQ(WeakCards(DeckItems(kUnitDeck), Evidence{ItemKind::Unit}), Cards(romaji::kUnitCount, 0));
    const Cards cards = WeakCards(DeckItems(kUnitDeck), e);
    for (std::uint16_t n : cards) EXPECT_GE(n, 1);
}

}  // namespace
}  // namespace fuwa::test
