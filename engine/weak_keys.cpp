#include "weak_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "modes.h"
#include "pools.h"

namespace fuwa {

namespace {

// Below this many presses an item is not known yet, and counts as weak.
constexpr double kFewPresses = 3;
// The share of an item not yet asked, against 1 for one at the median speed
// that is never missed: as for one twice as slow and missed now and then.
constexpr double kUnknownScore = 6;
// An item's share grows with the square of its time against the median (held
// between half and three times it) and with its miss rate.
constexpr double kMissFactor = 8;
// A quarter of every deck is shared evenly, before rounding: half a card an
// item, which rounds to the one card each item keeps.
constexpr double kEvenPart = 0.25;
// Cards per distinct item in a deck: one card, the least an item gets, is
// more than a third of the even share once rounding has grown the deck, and
// a deck, which asks every item at least once, is shorter than most drills.
constexpr int kCardsPerItem = 2;

}  // namespace

bool IsEven(const Cards& cards, std::span<const ItemId> pool) {
    auto cardsOf = [&](ItemId i) { return i < cards.size() ? cards[i] : 0; };
    return std::all_of(pool.begin(), pool.end(), [&](ItemId i) { return cardsOf(i) == cardsOf(pool[0]); });
}

std::vector<ItemPresses> WeighByAge(const SpanSums& spans) {
    std::map<std::string, ItemPresses> sums;
    for (std::size_t i = 0; i < kAgeSpans.size(); ++i) {
        const double weight = kAgeSpans[i].weight;
        for (const ItemPresses& p : spans[i]) {
            ItemPresses& to = sums.try_emplace(p.item, ItemPresses{p.item}).first->second;
            to.hits += p.hits * weight;
            to.misses += p.misses * weight;
            to.totalMs += p.totalMs * weight;
        }
    }
    std::vector<ItemPresses> weighed;
    for (auto& [item, presses] : sums) weighed.push_back(std::move(presses));
    return weighed;
}

std::vector<ItemId> DeckItems(const Deck& deck) {
    if (deck.kind == ItemKind::Unit) {
        std::vector<ItemId> all(ItemCount(ItemKind::Unit));
        for (std::size_t u = 0; u < all.size(); ++u) all[u] = static_cast<ItemId>(u);
        return all;
    }
    std::vector<ItemId> items;
    for (ItemId i : PoolItems(DealingMode(ItemKind::Key), deck.layout))
        if (std::find(items.begin(), items.end(), i) == items.end()) items.push_back(i);
    return items;
}

Evidence::Evidence(ItemKind kind) : kind_(kind), items_(ItemCount(kind)) {
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i].item = ItemName(kind, i);
}

const ItemPresses& Evidence::of(std::size_t i) const {
    static const ItemPresses none;
    return i < items_.size() ? items_[i] : none;
}

void Evidence::addOlder(std::span<const ItemPresses> older) {
    double presses = 0;
    for (const ItemPresses& o : older)
        if (ItemIdOf(kind_, o.item)) presses += o.hits + o.misses;
    if (presses <= 0) return;
    const double scale = std::min(1.0, kMostOlderPresses / presses) * weightOfOlder_;
    for (const ItemPresses& o : older) {
        const std::optional<ItemId> i = ItemIdOf(kind_, o.item);
        if (!i) continue;
        ItemPresses& to = items_[*i];
        to.hits += o.hits * scale;
        to.misses += o.misses * scale;
        to.totalMs += o.totalMs * scale;
        presses_ += (o.hits + o.misses) * scale;
    }
}

void Evidence::addDrill(const history::DrillRecord& drill) {
    for (ItemPresses& k : items_) k.hits *= kDecay, k.misses *= kDecay, k.totalMs *= kDecay;
    presses_ *= kDecay;
    weightOfOlder_ *= kDecay;
    for (const history::ItemRecord& r : drill.items) {
        const std::optional<ItemId> i = ItemIdOf(kind_, r.item);
        if (!i) continue;
        ItemPresses& to = items_[*i];
        to.hits += r.hits;
        to.misses += r.misses;
        to.totalMs += r.totalMs;
        presses_ += double(r.hits) + double(r.misses);
    }
}

namespace {

// Cards for each item by what the learner did with it: its share grows with
// its miss rate and with its mean time against the median of the items';
// one pressed fewer than a few times counts as weak. All zero without
// evidence.
std::vector<std::uint16_t> Deal(std::span<const ItemPresses* const> items) {
    std::vector<std::uint16_t> cards(items.size(), 0);
    double presses = 0;
    std::vector<double> means;
    for (const ItemPresses* k : items) {
        presses += k->hits + k->misses;
        if (k->hits > 0) means.push_back(k->totalMs / k->hits);
    }
    if (items.empty() || presses <= 0) return cards;

    double median = 0;
    if (!means.empty()) {
        const auto middle = means.begin() + std::ptrdiff_t(means.size() / 2);
        std::nth_element(means.begin(), middle, means.end());
        median = *middle;
        if (means.size() % 2 == 0) median = (median + *std::max_element(means.begin(), middle)) / 2;
    }
    std::vector<double> scores;
    double total = 0;
    for (const ItemPresses* k : items) {
        const double n = k->hits + k->misses;
        double known = kUnknownScore;
        if (n > 0) {
            const double pace = k->hits > 0 && median > 0
                                    ? std::clamp(k->totalMs / k->hits / median, 0.5, 3.0)
                                    : 3.0;  // only missed
            known = pace * pace * (1 + kMissFactor * k->misses / n);
        }
        const double sure = std::min(1.0, n / kFewPresses);
        scores.push_back(sure * known + (1 - sure) * kUnknownScore);
        total += scores.back();
    }
    const double deck = double(kCardsPerItem) * double(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double share = kEvenPart / double(items.size()) + (1 - kEvenPart) * scores[i] / total;
        cards[i] = static_cast<std::uint16_t>(std::max(1.0, std::round(share * deck)));
    }
    return cards;
}

}  // namespace

Cards WeakCards(std::span<const ItemId> items, const Evidence& evidence) {
    std::vector<const ItemPresses*> presses;
    for (ItemId i : items) presses.push_back(&evidence.of(i));
    const std::vector<std::uint16_t> dealt = Deal(presses);
    Cards cards(ItemCount(evidence.kind()), 0);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] < cards.size()) cards[items[i]] = dealt[i];
    return cards;
}

}  // namespace fuwa
