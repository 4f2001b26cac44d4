// The weak-keys drill: its deck worked out from what the learner did, and
// the drill dealt from it, replayed with a simulated learner from seeds.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine_harness.h"
#include "weak_keys.h"

namespace fuwa::test {
namespace {

const std::string_view kJaPool = PoolFor(mode::WeakKeys, 0);
constexpr Deck kJaDeck = DeckFor(ItemKind::Key, 0);

Cards NoKeyCards() { return Cards(kKeyCount, 0); }

// The deck for the distinct keys of `pool`.
Cards WeakKeyCards(std::string_view pool, const Evidence& evidence) {
    std::vector<ItemId> items;
    for (char c : pool)
        if (std::find(items.begin(), items.end(), KeyItem(c)) == items.end()) items.push_back(KeyItem(c));
    return WeakCards(items, evidence);
}

bool IsEven(const Cards& cards, std::string_view pool) {
    std::vector<ItemId> items;
    for (char c : pool) items.push_back(KeyItem(c));
    return fuwa::IsEven(cards, items);
}

const ItemPresses& Of(const Evidence& e, char key) { return e.of(KeyItem(key)); }

std::uint16_t CardsOf(const Cards& cards, char key) {
    return cards[static_cast<std::size_t>(static_cast<unsigned char>(key) - 33)];
}

int Total(const Cards& cards) {
    int n = 0;
    for (std::uint16_t c : cards) n += c;
    return n;
}

std::string Distinct(std::string_view pool) {
    std::string keys;
    for (char c : pool)
        if (keys.find(c) == std::string::npos) keys += c;
    return keys;
}

// A drill in which every key of `pool` was asked `hits` times at `ms`, but
// those of `special`, which took `slowMs` and were missed `misses` times.
history::DrillRecord Drill(std::string_view pool, std::string_view special, std::uint32_t ms,
                           std::uint32_t slowMs, std::uint32_t misses, std::uint32_t hits = 3) {
    history::DrillRecord r;
    for (char c : Distinct(pool)) {
        history::ItemRecord k;
        k.item = std::string(1, c);
        k.hits = hits;
        const bool odd = special.find(c) != std::string_view::npos;
        k.totalMs = hits * (odd ? slowMs : ms);
        k.misses = odd ? misses : 0;
        r.items.push_back(k);
    }
    return r;
}

TEST(WeakKeyCards, NothingKnownIsAnEvenDraw) {
    const Evidence none{ItemKind::Key};
    EXPECT_TRUE(none.empty());
    const Cards cards = WeakKeyCards(kJaPool, none);
    EXPECT_EQ(Total(cards), 0);
    EXPECT_TRUE(IsEven(cards, kJaPool));
    Cards alike = NoKeyCards();
    for (char c : kJaPool) alike[static_cast<std::size_t>(c - 33)] = 3;
    EXPECT_TRUE(IsEven(alike, kJaPool));
    alike[static_cast<std::size_t>('a' - 33)] = 4;
    EXPECT_FALSE(IsEven(alike, kJaPool));
}

// What raises a key's share, and the floor every key keeps.
TEST(WeakKeyCards, SlowMissedAndUnknownKeysGetMoreCardsAndEveryKeyKeepsAFloor) {
    struct Case {
        const char* what;
        history::DrillRecord drill;
        std::string_view weak;  // keys that must get more cards than 'a'
    };
    history::DrillRecord partial = Drill("asdfghjkl;:]", "", 300, 300, 0);
    const Case cases[] = {
        {"slow", Drill(kJaPool, "qz", 300, 700, 0), "qz"},
        {"missed", Drill(kJaPool, "qz", 300, 300, 2), "qz"},
        {"never asked", partial, "qwertyz1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Evidence e{ItemKind::Key};
        e.addDrill(c.drill);
        const Cards cards = WeakKeyCards(kJaPool, e);
        const std::string keys = Distinct(kJaPool);
        for (char w : c.weak) EXPECT_GT(CardsOf(cards, w), CardsOf(cards, 'a')) << w;
        const double even = double(Total(cards)) / double(keys.size());
        for (char k : keys) EXPECT_GE(CardsOf(cards, k), even / 3) << k;
        for (int code = 33; code <= 126; ++code)
            if (keys.find(char(code)) == std::string::npos) {
                EXPECT_EQ(CardsOf(cards, char(code)), 0) << code;
            }
    }
}

// Years of a weak key in the file weigh no more than a few drills: a run of
// good drills today turns it round.
TEST(KeyEvidence, RecentDrillsOutweighOldOnes) {
    std::vector<ItemPresses> older;
    for (char c : Distinct(kJaPool))
        older.push_back(c == 'q' ? ItemPresses{std::string(1, c), 6000, 3000, 6000 * 900.0}
                                 : ItemPresses{std::string(1, c), 6000, 0, 6000 * 300.0});
    Evidence e{ItemKind::Key};
    e.addOlder(older);
    double presses = 0;
    for (char c : Distinct(kJaPool)) presses += Of(e, c).hits + Of(e, c).misses;
    EXPECT_NEAR(presses, Evidence::kMostOlderPresses, 1e-6);
    EXPECT_GT(CardsOf(WeakKeyCards(kJaPool, e), 'q'), 3 * CardsOf(WeakKeyCards(kJaPool, e), 'a'));

    const history::DrillRecord good = Drill(kJaPool, "", 300, 300, 0);
    for (int i = 0; i < 8; ++i) e.addDrill(good);
    EXPECT_LE(CardsOf(WeakKeyCards(kJaPool, e), 'q'), CardsOf(WeakKeyCards(kJaPool, e), 'a') + 1);

    // Sums read after a drill of this run still count as older than it.
    Evidence first{ItemKind::Key}, late{ItemKind::Key};
    first.addOlder(older);
    first.addDrill(good);
    late.addDrill(good);
    late.addOlder(older);
    EXPECT_NEAR(Of(late, 'q').misses, Of(first, 'q').misses, 1e-9);
    EXPECT_NEAR(Of(late, 'q').hits, Of(first, 'q').hits, 1e-9);
}

// The history is read over the last 30, 7 and 1 days: a drill of the last
// week counts twice what an older one does, one of the last day twice again.
TEST(WeighByAge, RecentDrillsOfTheHistoryCountMore) {
    struct Case {
        const char* what;
        int spans;  // how many of the spans, longest first, hold the drill
        double weight;
    };
    const Case cases[] = {
        {"weeks ago", 1, 1},
        {"this week", 2, 2},
        {"today", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpanSums spans;
        for (int i = 0; i < c.spans; ++i) spans[std::size_t(i)].push_back({"q", 10, 2, 3000});
        const std::vector<ItemPresses> weighed = WeighByAge(spans);
        ASSERT_EQ(weighed.size(), 1u);
        EXPECT_EQ(weighed[0].item, "q");
        EXPECT_DOUBLE_EQ(weighed[0].hits, 10 * c.weight);
        EXPECT_DOUBLE_EQ(weighed[0].misses, 2 * c.weight);
        EXPECT_DOUBLE_EQ(weighed[0].totalMs, 3000 * c.weight);
    }

    // Keys of different ages come out one each, in order of key.
    SpanSums spans;
    spans[0] = {{"z", 1, 0, 100}, {"a", 5, 1, 500}, {"q", 2, 0, 200}};
    spans[1] = {{"q", 2, 0, 200}, {"a", 1, 0, 100}};
    spans[2] = {{"a", 1, 0, 100}};
    const std::vector<ItemPresses> weighed = WeighByAge(spans);
    ASSERT_EQ(weighed.size(), 3u);
    EXPECT_EQ(weighed[0].item, "a");
    EXPECT_EQ(weighed[1].item, "q");
    EXPECT_EQ(weighed[2].item, "z");
    EXPECT_DOUBLE_EQ(weighed[0].hits, 5 + 1 + 2 * 1);
    EXPECT_DOUBLE_EQ(weighed[0].misses, 1);
    EXPECT_DOUBLE_EQ(weighed[1].totalMs, 200 + 200);
    EXPECT_DOUBLE_EQ(weighed[2].hits, 1);
    EXPECT_TRUE(WeighByAge({}).empty());
}

// Runs drills of the weak-keys mode as the program does: each drill's record
// goes into the evidence, and the next drill is dealt from the new deck.
struct Learner : DrillListener {
    Harness h;
    Evidence evidence{ItemKind::Key};
    std::string weak;
    bool slowOnWeak = true;
    std::mt19937 random{20261218};
    std::vector<history::DrillRecord> records;

    void drillEnded(history::DrillRecord r) override {
        evidence.addDrill(r);
        h.engine.setCards(kJaDeck, WeakKeyCards(kJaPool, evidence));
        records.push_back(std::move(r));
    }

    // One drill of 60 s; returns the characters asked, in order.
    std::string drill(std::uint32_t seed) {
        h.engine.setDrillListener(this);
        h.clock.seed = seed;
        h.start(mode::WeakKeys, 0, kSoundNone);
        std::string asked;
        std::uint32_t spent = 0;
        std::uniform_real_distribution<double> chance(0, 1);
        while (spent < kDrillSeconds * 1000u) {
            const char c = h.current();
            asked += c;
            const bool poor = slowOnWeak && weak.find(c) != std::string::npos;
            if (chance(random) < (poor ? 0.3 : 0.03)) h.miss();
            const std::uint32_t ms = poor ? 700 + random() % 200 : 300 + random() % 100;
            spent += ms;
            h.hit(ms);
        }
        h.runOut();
        EXPECT_FALSE(h.engine.Running);
        return asked;
    }
};

double Share(const std::string& asked, std::string_view keys) {
    return double(std::count_if(asked.begin(), asked.end(),
                                [&](char c) { return keys.find(c) != std::string_view::npos; })) /
           double(asked.size());
}

TEST(WeakKeysDrill, AsksMostWhatTheLearnerMissesAndLetsGoOnceLearned) {
    Learner l;
    l.weak = "qz5;,";
    // The first drill has nothing to go on: an even draw.
    EXPECT_LT(Share(l.drill(1), l.weak), 0.2);
    for (std::uint32_t d = 2; d <= 10; ++d) l.drill(d);

    const std::string eleventh = l.drill(11);
    const std::string twelfth = l.drill(12);
    EXPECT_GE(Share(eleventh, l.weak), 0.35) << eleventh;
    const std::string next200 = (eleventh + twelfth).substr(0, 200);
    ASSERT_EQ(next200.size(), 200u);
    for (char k : Distinct(kJaPool)) EXPECT_NE(next200.find(k), std::string::npos) << k;
    for (std::size_t i = 1; i < next200.size(); ++i) ASSERT_NE(next200[i], next200[i - 1]) << i;

    // Learned: answered as well as the rest, they drop back within ten drills.
    l.slowOnWeak = false;
    double last = 1;
    for (std::uint32_t d = 13; d <= 22; ++d) last = Share(l.drill(d), l.weak);
    EXPECT_LT(last, 0.20);
    for (const history::DrillRecord& r : l.records) EXPECT_EQ(r.mode, mode::WeakKeys);
}

// The questions of a drill with its seed: the all-rows drill's, or the
// weak-keys drill's with the given deck.
std::string Questions(int mode, const Cards& cards, std::uint32_t seed) {
    Harness h;
    h.engine.setCards(kJaDeck, cards);
    h.clock.seed = seed;
    h.start(mode, 0, kSoundNone);
    std::string asked;
    for (int i = 0; i < 300; ++i) {
        asked += h.current();
        h.hit(300);
    }
    return asked;
}

TEST(WeakKeysDrill, AnEvenDeckAsksWhatTheAllRowsDrillAsks) {
    Cards alike = NoKeyCards();
    for (char c : kJaPool) alike[static_cast<std::size_t>(c - 33)] = 2;
    for (std::uint32_t seed : {1u, 777u, 20261218u}) {
        const std::string all = Questions(mode::AllRows, {}, seed);
        EXPECT_EQ(Questions(mode::WeakKeys, {}, seed), all);
        EXPECT_EQ(Questions(mode::WeakKeys, alike, seed), all);
    }
    Evidence e{ItemKind::Key};
    e.addDrill(Drill(kJaPool, "q", 300, 900, 1));
    EXPECT_NE(Questions(mode::WeakKeys, WeakKeyCards(kJaPool, e), 1), Questions(mode::AllRows, {}, 1));
}

// With nothing recorded the armed screen says the drill will adapt; the note
// goes with the start, and is never shown once there is a deck.
TEST(WeakKeysDrill, ArmedScreenSaysItAdaptsOnlyWithoutARecord) {
    Harness h;
    ExpectArmedWithNote(h, mode::WeakKeys, "練習を記録すると、苦手なキーほど多く出題します");
    EXPECT_GT(h.screen.top(el::WeakNote), h.screen.top(el::Panel6) + h.screen.height(el::Panel6));
    h.press(U' ');
    EXPECT_FALSE(h.visible(el::WeakNote));
    h.runOut();
    EXPECT_FALSE(h.visible(el::WeakNote));

    Evidence e{ItemKind::Key};
    e.addDrill(Drill(kJaPool, "q", 300, 900, 1));
    h.engine.setCards(kJaDeck, WeakKeyCards(kJaPool, e));
    h.ok();
    EXPECT_FALSE(h.visible(el::WeakNote));
    h.engine.backToMenu(PracticeEngine::MenuFrom::Space);

    // A deck that comes once the drill is armed, or under way, takes over.
    for (bool running : {false, true}) {
        Harness late;
        late.choose(mode::WeakKeys, 0, kSoundNone);
        late.ok();
        ASSERT_TRUE(late.visible(el::WeakNote));
        if (running) late.press(U' ');
        Cards onlyQ = NoKeyCards();
        for (char c : kJaPool) onlyQ[std::size_t(c - 33)] = c == 'q' ? 60 : 1;
        late.engine.setCards(kJaDeck, onlyQ);
        EXPECT_FALSE(late.visible(el::WeakNote));
        if (!running) late.press(U' ');
        std::string asked;
        for (int i = 0; i < 40; ++i) {
            late.hit(300);
            asked += late.current();
        }
        EXPECT_GE(std::count(asked.begin(), asked.end(), 'q'), 12) << asked;
    }
    h.choose(mode::WeakKeys);
    h.ok();
    EXPECT_FALSE(h.visible(el::WeakNote));
    // The deck is the Japanese keyboard's: the English one still has none.
    h.engine.backToMenu(PracticeEngine::MenuFrom::Space);
    h.choose(mode::WeakKeys, 1);
    h.ok();
    EXPECT_TRUE(h.visible(el::WeakNote));
    for (int mode : {mode::NumberRow, mode::AllRows, mode::Exam}) {
        Harness other;
        other.engine.setCards(kJaDeck, {});
        other.choose(mode);
        other.ok();
        EXPECT_FALSE(other.visible(el::WeakNote)) << mode;
    }
}

}  // namespace
}  // namespace fuwa::test
