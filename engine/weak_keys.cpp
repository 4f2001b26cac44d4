#include "weak_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace fuwa {

namespace {

constexpr int kFirstCode = 33;

// Below this many presses a key is not known yet, and counts as weak.
constexpr double kFewPresses = 3;
// The share of a key not yet asked, against 1 for a key at the median speed
// that is never missed: as for a key twice as slow and missed now and then.
constexpr double kUnknownScore = 6;
// A key's share grows with the square of its time against the median (held
// between half and three times it) and with its miss rate.
constexpr double kMissFactor = 8;
// A quarter of every deck is shared evenly, before rounding: half a card a
// key, which rounds to the one card each key keeps.
constexpr double kEvenPart = 0.25;
// Cards per distinct key in a deck: one card, the least a key gets, is more
// than a third of the even share once rounding has grown the deck, and a
// deck, which asks every key at least once, is shorter than most drills.
constexpr int kCardsPerKey = 2;

int Row(char key) { return static_cast<unsigned char>(key) - kFirstCode; }
bool Drilled(char key) { return Row(key) >= 0 && Row(key) < kCardCodes; }

}  // namespace

bool IsEven(const KeyCards& cards, std::string_view pool) {
    auto cardsOf = [&](char c) { return Drilled(c) ? cards[static_cast<std::size_t>(Row(c))] : 0; };
    return std::all_of(pool.begin(), pool.end(), [&](char c) { return cardsOf(c) == cardsOf(pool[0]); });
}

namespace {

// What a sum is of: a key, or a unit's kana.
char ItemOf(const KeyPresses& p) { return p.key; }
std::string ItemOf(const UnitPresses& p) { return p.unit; }

// Sums of each span, by item, weighted into one sum per item in order.
template <class Presses>
std::vector<Presses> WeighSpans(const std::array<std::vector<Presses>, kAgeSpans.size()>& spans) {
    std::map<decltype(ItemOf(Presses{})), Presses> sums;
    for (std::size_t i = 0; i < kAgeSpans.size(); ++i) {
        const double weight = kAgeSpans[i].weight;
        for (const Presses& p : spans[i]) {
            Presses weighed = p;
            weighed.hits *= weight;
            weighed.misses *= weight;
            weighed.totalMs *= weight;
            const auto [at, fresh] = sums.try_emplace(ItemOf(p), weighed);
            if (fresh) continue;
            at->second.hits += weighed.hits;
            at->second.misses += weighed.misses;
            at->second.totalMs += weighed.totalMs;
        }
    }
    std::vector<Presses> weighed;
    for (const auto& [item, presses] : sums) weighed.push_back(presses);
    return weighed;
}

std::optional<std::size_t> UnitIndex(std::string_view kana) {
    const auto units = romaji::Units();
    for (std::size_t u = 0; u < units.size(); ++u)
        if (units[u].kana == kana) return u;
    return std::nullopt;
}

}  // namespace

std::vector<KeyPresses> WeighByAge(const SpanSums& spans) { return WeighSpans(spans); }

std::vector<UnitPresses> WeighUnitsByAge(const UnitSpanSums& spans) { return WeighSpans(spans); }

const KeyPresses& Evidence::item(std::size_t i) const {
    static const KeyPresses none;
    return i < items_.size() ? items_[i] : none;
}

void Evidence::addOlder(std::span<const Older> older) {
    double presses = 0;
    for (const Older& o : older) presses += o.presses.hits + o.presses.misses;
    if (presses <= 0) return;
    const double scale = std::min(1.0, kMostOlderPresses / presses) * weightOfOlder_;
    for (const Older& o : older) {
        KeyPresses& to = items_[o.item];
        to.key = o.presses.key;
        to.hits += o.presses.hits * scale;
        to.misses += o.presses.misses * scale;
        to.totalMs += o.presses.totalMs * scale;
        presses_ += (o.presses.hits + o.presses.misses) * scale;
    }
}

void Evidence::beginDrill() {
    for (KeyPresses& k : items_) k.hits *= kDecay, k.misses *= kDecay, k.totalMs *= kDecay;
    presses_ *= kDecay;
    weightOfOlder_ *= kDecay;
}

void Evidence::add(std::size_t item, const KeyPresses& presses) {
    KeyPresses& to = items_[item];
    to.key = presses.key;
    to.hits += presses.hits;
    to.misses += presses.misses;
    to.totalMs += presses.totalMs;
    presses_ += presses.hits + presses.misses;
}

const KeyPresses& KeyEvidence::of(char key) const {
    return item(Drilled(key) ? static_cast<std::size_t>(Row(key)) : SIZE_MAX);
}

void KeyEvidence::addOlder(std::span<const KeyPresses> keys) {
    std::vector<Older> older;
    for (const KeyPresses& k : keys)
        if (Drilled(k.key)) older.push_back({static_cast<std::size_t>(Row(k.key)), k});
    Evidence::addOlder(older);
}

void KeyEvidence::addDrill(const history::DrillRecord& drill) {
    beginDrill();
    for (const history::KeyRecord& k : drill.keys) {
        if (Drilled(k.key))
            add(static_cast<std::size_t>(Row(k.key)),
                {k.key, double(k.hits), double(k.misses), double(k.totalMs)});
    }
}

void UnitEvidence::addOlder(std::span<const UnitPresses> units) {
    std::vector<std::pair<std::size_t, KeyPresses>> known;
    for (const UnitPresses& u : units)
        if (const auto i = UnitIndex(u.unit)) known.push_back({*i, {0, u.hits, u.misses, u.totalMs}});
    std::vector<Older> older;
    for (const auto& [i, presses] : known) older.push_back({i, presses});
    Evidence::addOlder(older);
}

void UnitEvidence::addDrill(const history::DrillRecord& drill) {
    beginDrill();
    for (const history::UnitRecord& u : drill.units)
        if (const auto i = UnitIndex(u.unit))
            add(*i, {0, double(u.hits), double(u.misses), double(u.totalMs)});
}

namespace {

// Cards for each item by what the learner did with it: its share grows with
// its miss rate and with its mean time against the median of the items';
// one pressed fewer than a few times counts as weak. All zero without
// evidence.
std::vector<std::uint16_t> Deal(std::span<const KeyPresses* const> items) {
    std::vector<std::uint16_t> cards(items.size(), 0);
    double presses = 0;
    std::vector<double> means;
    for (const KeyPresses* k : items) {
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
    for (const KeyPresses* k : items) {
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
    const double deck = double(kCardsPerKey) * double(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const double share = kEvenPart / double(items.size()) + (1 - kEvenPart) * scores[i] / total;
        cards[i] = static_cast<std::uint16_t>(std::max(1.0, std::round(share * deck)));
    }
    return cards;
}

}  // namespace

KeyCards WeakKeyCards(std::string_view pool, const KeyEvidence& evidence) {
    std::vector<char> keys;
    for (char c : pool)
        if (Drilled(c) && std::find(keys.begin(), keys.end(), c) == keys.end()) keys.push_back(c);
    std::vector<const KeyPresses*> presses;
    for (char c : keys) presses.push_back(&evidence.of(c));
    const std::vector<std::uint16_t> dealt = Deal(presses);
    KeyCards cards{};
    for (std::size_t i = 0; i < keys.size(); ++i) cards[static_cast<std::size_t>(Row(keys[i]))] = dealt[i];
    return cards;
}

UnitCards WeakUnitCards(const UnitEvidence& evidence) {
    std::vector<const KeyPresses*> presses;
    for (std::size_t u = 0; u < romaji::kUnitCount; ++u) presses.push_back(&evidence.of(u));
    const std::vector<std::uint16_t> dealt = Deal(presses);
    UnitCards cards{};
    std::copy(dealt.begin(), dealt.end(), cards.begin());
    return cards;
}

}  // namespace fuwa
