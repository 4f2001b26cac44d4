// The weak-keys drill asks most what the learner misses and answers slowest.
// What the learner did is gathered here, from the history's sums and from the
// drills of this run, and turned into a deck of cards per key for the engine
// to deal: plain data and arithmetic, no files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "record.h"
#include "romaji.h"

namespace fuwa {

inline constexpr int kModeWeakKeys = 7;

// Cards per key code (33..126) in one deck.
inline constexpr int kCardCodes = 126 - 33 + 1;
using KeyCards = std::array<std::uint16_t, kCardCodes>;
// The same cards for every key of the pool (none included): the draw is then
// even, as in the all-rows drill.
bool IsEven(const KeyCards& cards, std::string_view pool);

// Presses of one key, possibly weighted (so not whole numbers).
struct KeyPresses {
    char key = 0;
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
using SpanSums = std::array<std::vector<KeyPresses>, kAgeSpans.size()>;

// The sums read over each of kAgeSpans, in its order, weighted into one sum
// per key (in order of key) for KeyEvidence::addOlder.
std::vector<KeyPresses> WeighByAge(const SpanSums& spans);

// What a learner did with each of a fixed set of items (a keyboard's keys,
// or the romaji drill's kana units), the latest drills counting most.
class Evidence {
public:
    // Each drill added later makes the earlier ones count this much less.
    static constexpr double kDecay = 0.7;
    // Older sums (the history file's) weigh at most what about three drills
    // do, however many drills they hold: the learner of today counts.
    static constexpr double kMostOlderPresses = 300;

    explicit Evidence(std::size_t items) : items_(items) {}
    bool empty() const { return presses_ <= 0; }
    // Zero for an item out of range.
    const KeyPresses& item(std::size_t i) const;

protected:
    struct Older {
        std::size_t item;
        const KeyPresses& presses;
    };
    // Sums over drills older than any added so far.
    void addOlder(std::span<const Older> older);
    // A new drill: what came before counts kDecay less.
    void beginDrill();
    void add(std::size_t item, const KeyPresses& presses);

private:
    std::vector<KeyPresses> items_;
    double presses_ = 0;
    double weightOfOlder_ = 1;  // kDecay to the number of drills added
};

// The keys of one keyboard.
class KeyEvidence : public Evidence {
public:
    KeyEvidence() : Evidence(kCardCodes) {}
    void addOlder(std::span<const KeyPresses> keys);
    void addDrill(const history::DrillRecord& drill);
    const KeyPresses& of(char key) const;
};

// Presses of one of the romaji drill's units, named by its kana as the
// history names it.
struct UnitPresses {
    std::string unit;
    double hits = 0, misses = 0, totalMs = 0;
};
// The romaji drill's units, the same on both keyboards.
class UnitEvidence : public Evidence {
public:
    UnitEvidence() : Evidence(romaji::kUnitCount) {}
    void addOlder(std::span<const UnitPresses> units);
    void addDrill(const history::DrillRecord& drill);
    const KeyPresses& of(std::size_t unit) const { return item(unit); }
};
using UnitSpanSums = std::array<std::vector<UnitPresses>, kAgeSpans.size()>;
std::vector<UnitPresses> WeighUnitsByAge(const UnitSpanSums& spans);

// The deck for the distinct keys of `pool`: a key's share grows with its miss
// rate and with its mean time against the median of the keys'; a key pressed
// fewer than a few times counts as weak. A quarter of the deck is shared
// evenly, so every key gets at least one card of fewer than three a key: it
// is asked at least a third as often as in an even draw. Without evidence,
// all zero (even).
KeyCards WeakKeyCards(std::string_view pool, const KeyEvidence& evidence);

// The same for the romaji drill's units, one card each at the least.
using UnitCards = std::array<std::uint16_t, romaji::kUnitCount>;
UnitCards WeakUnitCards(const UnitEvidence& evidence);

}  // namespace fuwa
