// The weak-keys drill asks most what the learner misses and answers slowest.
// What the learner did is gathered here, from the history's sums and from the
// drills of this run, and turned into a deck of cards per item (a key, or a
// kana unit of the romaji drill) for the engine to deal: plain data and
// arithmetic, no files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "items.h"
#include "record.h"

namespace fuwa {

// Cards per item of a kind (ItemCount of it) in one deck.
using Cards = std::vector<std::uint16_t>;
// The same cards for every item of the pool (none included): the draw is then
// even, as in the all-rows drill.
bool IsEven(const Cards& cards, std::span<const ItemId> pool);

// Presses of one item, possibly weighted (so not whole numbers), named as the
// history names it.
struct ItemPresses {
    std::string item;
    double hits = 0, misses = 0, totalMs = 0;
};

// The spans back from now over which the history's sums are read. A drill
// counts once in each span that holds it, times the span's weight: the last
// week counts twice as much as the weeks before it, the last day twice as
// much again.
struct AgeSpan {
    int days;
    double weight;
};
inline constexpr std::array<AgeSpan, 3> kAgeSpans{{{30, 1.0}, {7, 1.0}, {1, 2.0}}};
using SpanSums = std::array<std::vector<ItemPresses>, kAgeSpans.size()>;

// The sums read over each of kAgeSpans, in its order, weighted into one sum
// per item (in order of name) for Evidence::addOlder.
std::vector<ItemPresses> WeighByAge(const SpanSums& spans);

// The decks the history deals: the keys of each keyboard, and the kana
// units, typed alike on both.
struct Deck {
    ItemKind kind;
    int layout;  // 0 Japanese, 1 English; 0 for the units
    friend constexpr bool operator==(const Deck&, const Deck&) = default;
};
inline constexpr std::array<Deck, 3> kDecks{{{ItemKind::Key, 0}, {ItemKind::Key, 1}, {ItemKind::Unit, 0}}};
// The deck a drill of a kind on a layout is dealt from.
constexpr Deck DeckFor(ItemKind kind, int layout) {
    return {kind, kind == ItemKind::Key && layout != 0 ? 1 : 0};
}
constexpr std::size_t DeckIndex(const Deck& deck) {
    for (std::size_t i = 0; i < kDecks.size(); ++i)
        if (kDecks[i] == deck) return i;
    return 0;
}

// The items a deck deals, in the order they are dealt, each once: the keys
// of the weak-keys drill's pool on the deck's keyboard, or every kana unit.
std::vector<ItemId> DeckItems(const Deck& deck);

// What a learner did with each item of one deck, the latest drills counting
// most.
class Evidence {
public:
    // Each drill added later makes the earlier ones count this much less.
    static constexpr double kDecay = 0.7;
    // Older sums (the history file's) weigh at most what about three drills
    // do, however many drills they hold: the learner of today counts.
    static constexpr double kMostOlderPresses = 300;

    explicit Evidence(ItemKind kind);
    ItemKind kind() const { return kind_; }
    bool empty() const { return presses_ <= 0; }
    // Sums over drills older than any added so far; names this kind has not
    // are passed over.
    void addOlder(std::span<const ItemPresses> older);
    // A new drill, of this kind: what came before counts kDecay less.
    void addDrill(const history::DrillRecord& drill);
    // Zero for an item out of range.
    const ItemPresses& of(std::size_t item) const;

private:
    ItemKind kind_;
    std::vector<ItemPresses> items_;
    double presses_ = 0;
    double weightOfOlder_ = 1;  // kDecay to the number of drills added
};

// The deck for `items` (distinct): an item's share grows with its miss rate
// and with its mean time against the median of the items'; one pressed fewer
// than a few times counts as weak. A quarter of the deck is shared evenly, so
// every item gets at least one card of fewer than three an item: it is asked
// at least a third as often as in an even draw. Without evidence, all zero
// (even). Cards for every item of the evidence's kind; none outside `items`.
Cards WeakCards(std::span<const ItemId> items, const Evidence& evidence);

}  // namespace fuwa
