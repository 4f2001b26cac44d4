#include "questions.h"

#include <algorithm>
#include <climits>

#include "dealing.h"

namespace fuwa {

void CountWrongKey(WrongCounts& counts, char32_t typed) {
    std::uint16_t& n = counts[typed < kWrongCodes ? typed : static_cast<unsigned char>(history::kOtherKey)];
    if (n < UINT16_MAX) ++n;
}

ItemDrill::ItemDrill(ItemKind kind) : kind_(kind), stats_(ItemCount(kind)) {}

void ItemDrill::arm(std::span<const ItemId> pool) {
    pool_ = pool;
    std::fill(stats_.begin(), stats_.end(), KeyStat{});
    wrong_.assign(ItemCount(kind_), WrongCounts{});
}

void ItemDrill::start(const Cards& cards) {
    cards_ = &cards;
    deck_.clear();
    dealing_ = !pool_.empty() && !IsEven(cards, pool_);
}

ItemId ItemDrill::draw(Random& random) {
    if (dealing_) return current_ = drawFromDeck(random);
    const auto n = static_cast<std::uint32_t>(pool_.size());
    ItemId item;
    do {
        item = pool_[random.below(n)];
    } while (item == current_);
    return current_ = item;
}

ItemId ItemDrill::drawFromDeck(Random& random) {
    if (IsSpent(deck_, current_)) {
        const Cards& counts = *cards_;
        for (std::size_t i = 0; i < pool_.size(); ++i) {
            const ItemId item = pool_[i];
            // An item twice in the pool is dealt once.
            if (std::find(pool_.begin(), pool_.begin() + std::ptrdiff_t(i), item) !=
                pool_.begin() + std::ptrdiff_t(i))
                continue;
            if (item < counts.size()) deck_.insert(deck_.end(), counts[item], item);
        }
        // No cards but the last item's: any other item.
        if (IsSpent(deck_, current_)) return AnyBut(pool_, current_);
    }
    return TakeCard(deck_, current_, random);
}

void ItemDrill::countHit(std::uint32_t ms) {
    if (current_ >= stats_.size()) return;
    KeyStat& st = stats_[current_];
    st.TotalMs += ms;  // modulo 2^32
    ++st.Hits;
}

void ItemDrill::countMiss(char32_t typed) {
    if (current_ >= stats_.size()) return;
    ++stats_[current_].Misses;
    if (current_ < wrong_.size()) CountWrongKey(wrong_[current_], typed);
}

std::uint16_t ItemDrill::wrongCount(ItemId item, char32_t typed) const {
    if (item >= wrong_.size()) return 0;
    if (typed >= kWrongCodes) typed = static_cast<unsigned char>(history::kOtherKey);
    return wrong_[item][typed];
}

Extremes ItemDrill::extremes() const {
    Extremes e;
    std::uint32_t slowestAvg = 0, fastestAvg = 5000;
    for (std::size_t i = 0; i < stats_.size(); ++i) {
        const KeyStat& st = stats_[i];
        if (st.Hits == 0) continue;
        const std::uint32_t avg = st.TotalMs / st.Hits;
        if (avg > slowestAvg) slowestAvg = avg, e.slowest = ItemName(kind_, i);
        if (avg < fastestAvg) fastestAvg = avg, e.fastest = ItemName(kind_, i);
    }
    return e;
}

std::vector<history::ItemRecord> ItemDrill::records() const {
    std::vector<history::ItemRecord> out;
    for (std::size_t i = 0; i < stats_.size(); ++i) {
        const KeyStat& st = stats_[i];
        if (st.Hits == 0 && st.Misses == 0) continue;
        history::ItemRecord r;
        r.item = ItemName(kind_, i);
        r.hits = st.Hits;
        r.totalMs = st.TotalMs;
        r.misses = st.Misses;
        for (int typed = 0; typed < kWrongCodes; ++typed)
            if (const std::uint16_t n = wrongCount(static_cast<ItemId>(i), static_cast<char32_t>(typed)))
                r.wrong[static_cast<char>(typed)] = n;
        out.push_back(std::move(r));
    }
    std::sort(out.begin(), out.end(),
              [](const history::ItemRecord& a, const history::ItemRecord& b) { return a.item < b.item; });
    return out;
}

}  // namespace fuwa
