#include "weak_keys.h"

#include <algorithm>
#include <cmath>
#include <map>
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

std::vector<KeyPresses> WeighByAge(const SpanSums& spans) {
    std::map<char, KeyPresses> sums;
    for (std::size_t i = 0; i < kAgeSpans.size(); ++i) {
        const double weight = kAgeSpans[i].weight;
        for (const KeyPresses& k : spans[i]) {
            KeyPresses& to = sums[k.key];
            to.key = k.key;
            to.hits += k.hits * weight;
            to.misses += k.misses * weight;
            to.totalMs += k.totalMs * weight;
        }
    }
    std::vector<KeyPresses> weighed;
    for (const auto& [key, presses] : sums) weighed.push_back(presses);
    return weighed;
}

const KeyPresses& KeyEvidence::of(char key) const {
    static const KeyPresses none;
    return Drilled(key) ? keys_[static_cast<std::size_t>(Row(key))] : none;
}

void KeyEvidence::addOlder(std::span<const KeyPresses> keys) {
    double presses = 0;
    for (const KeyPresses& k : keys)
        if (Drilled(k.key)) presses += k.hits + k.misses;
    if (presses <= 0) return;
    const double scale = std::min(1.0, kMostOlderPresses / presses) * weightOfOlder_;
    for (const KeyPresses& k : keys) {
        if (!Drilled(k.key)) continue;
        KeyPresses& to = keys_[static_cast<std::size_t>(Row(k.key))];
        to.key = k.key;
        to.hits += k.hits * scale;
        to.misses += k.misses * scale;
        to.totalMs += k.totalMs * scale;
        presses_ += (k.hits + k.misses) * scale;
    }
}

void KeyEvidence::addDrill(const history::DrillRecord& drill) {
    for (KeyPresses& k : keys_) k.hits *= kDecay, k.misses *= kDecay, k.totalMs *= kDecay;
    presses_ *= kDecay;
    weightOfOlder_ *= kDecay;
    for (const history::KeyRecord& k : drill.keys) {
        if (!Drilled(k.key)) continue;
        KeyPresses& to = keys_[static_cast<std::size_t>(Row(k.key))];
        to.key = k.key;
        to.hits += k.hits;
        to.misses += k.misses;
        to.totalMs += k.totalMs;
        presses_ += double(k.hits) + double(k.misses);
    }
}

KeyCards WeakKeyCards(std::string_view pool, const KeyEvidence& evidence) {
    KeyCards cards{};
    std::vector<char> keys;
    for (char c : pool)
        if (Drilled(c) && std::find(keys.begin(), keys.end(), c) == keys.end()) keys.push_back(c);
    double presses = 0;
    std::vector<double> means;
    for (char c : keys) {
        const KeyPresses& k = evidence.of(c);
        presses += k.hits + k.misses;
        if (k.hits > 0) means.push_back(k.totalMs / k.hits);
    }
    if (keys.empty() || presses <= 0) return cards;

    double median = 0;
    if (!means.empty()) {
        const auto middle = means.begin() + std::ptrdiff_t(means.size() / 2);
        std::nth_element(means.begin(), middle, means.end());
        median = *middle;
        if (means.size() % 2 == 0) median = (median + *std::max_element(means.begin(), middle)) / 2;
    }
    std::vector<double> scores;
    double total = 0;
    for (char c : keys) {
        const KeyPresses& k = evidence.of(c);
        const double n = k.hits + k.misses;
        double known = kUnknownScore;
        if (n > 0) {
            const double pace = k.hits > 0 && median > 0 ? std::clamp(k.totalMs / k.hits / median, 0.5, 3.0)
                                                         : 3.0;  // only missed
            known = pace * pace * (1 + kMissFactor * k.misses / n);
        }
        const double sure = std::min(1.0, n / kFewPresses);
        scores.push_back(sure * known + (1 - sure) * kUnknownScore);
        total += scores.back();
    }
    const double deck = double(kCardsPerKey) * double(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const double share = kEvenPart / double(keys.size()) + (1 - kEvenPart) * scores[i] / total;
        cards[static_cast<std::size_t>(Row(keys[i]))] =
            static_cast<std::uint16_t>(std::max(1.0, std::round(share * deck)));
    }
    return cards;
}

}  // namespace fuwa
