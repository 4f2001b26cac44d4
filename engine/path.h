// The path from the first key: the keys unlock one at a time, in the order
// romaji typing of Japanese uses them, each once every key unlocked before it
// is quick and sure enough. Plain arithmetic on the per-key sums the history
// keeps of the path's drills; no files, no screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuwa::path {

// The keys by how often romaji typing of Japanese presses them, most first,
// as published counts of romaji keystrokes give them.
inline constexpr std::string_view kByUse = "aoinutkesrmdyhgwbjzpf,.-";
// What the path starts with: the five vowels, which nearly every kana ends
// in, and n, which ん needs.
inline constexpr std::string_view kFirstKeys = "aiueon";
inline constexpr std::size_t kKeyCount = kByUse.size();

// The order the keys unlock in: the first keys, then the others by use.
inline constexpr auto kOrder = [] {
    std::array<char, kKeyCount> order{};
    std::size_t n = 0;
    for (char c : kFirstKeys) order[n++] = c;
    for (char c : kByUse)
        if (kFirstKeys.find(c) == std::string_view::npos) order[n++] = c;
    return order;
}();
constexpr std::string_view Order() { return {kOrder.data(), kOrder.size()}; }

// A key's place in the order; kKeyCount for a key off the path.
constexpr std::size_t PlaceOf(char key) {
    const std::size_t at = Order().find(key);
    return at == std::string_view::npos ? kKeyCount : at;
}

// A set of the path's keys: bit i for Order()[i], and kOffPath for any
// character that is none of them.
using Keys = std::uint32_t;
inline constexpr Keys kOffPath = Keys{1} << 31;
static_assert(kKeyCount < 31);
constexpr Keys KeyBit(std::size_t place) { return place < kKeyCount ? Keys{1} << place : kOffPath; }
// The first `count` keys of the order.
constexpr Keys FirstOf(std::size_t count) {
    return count >= kKeyCount ? (Keys{1} << kKeyCount) - 1 : (Keys{1} << count) - 1;
}
// The keys a spelling is typed with.
constexpr Keys KeysOf(std::string_view typed) {
    Keys keys = 0;
    for (char c : typed) keys |= KeyBit(PlaceOf(c));
    return keys;
}

// What every unlocked key must reach before the next unlocks. A key is judged
// by its latest presses in the path's drills: the latest drills, newest first,
// up to the one at which they hold recentPresses (or leastPresses, if more).
struct Target {
    std::uint32_t meanMs = 500;          // an answer takes this long on average, or less
    std::uint32_t accuracyPercent = 95;  // this share of presses are right, or more
    std::uint32_t leastPresses = 10;     // fewer presses than this tell nothing yet
    std::uint32_t recentPresses = 100;   // about how many latest presses a key is judged by
};

// One key's presses in one drill of the path, as the history keeps them.
struct KeyPresses {
    std::int64_t drill = 0;  // the drill's id: the rows of one drill share it, later drills have larger ones
    char key = 0;
    std::uint32_t hits = 0, totalMs = 0, misses = 0;
};

// Where one key stands against the target, over its latest presses.
struct Standing {
    std::uint32_t hits = 0, misses = 0;
    std::uint64_t totalMs = 0;
    bool reached = false;
    // How near the target, 0 to 100; 100 only once reached.
    int percent = 0;
    std::uint64_t presses() const { return std::uint64_t{hits} + misses; }
    // From 0 (reached) to 1 (nothing to go by).
    double distance() const { return 1.0 - percent / 100.0; }
};
// The standing of sums against a target. How near is the least of three
// shares: the presses of the least, the target's time of the mean time, and
// the misses allowed of those made.
Standing Stand(std::uint32_t hits, std::uint64_t totalMs, std::uint32_t misses, const Target& target);

// The learner's place on the path.
struct Progress {
    std::size_t unlocked = kFirstKeys.size();  // the first this many keys of the order
    std::array<Standing, kKeyCount> keys{};    // every key's, by its place in the order
    std::size_t furthest = 0;                  // the unlocked key furthest from the target, practised most
    bool recorded = false;                     // any press of a key of the path at all

    std::string_view unlockedKeys() const { return Order().substr(0, unlocked); }
    // The key that unlocks next; none once every key is unlocked.
    char next() const { return unlocked < kKeyCount ? kOrder[unlocked] : '\0'; }
    char practisedMost() const { return kOrder[furthest]; }
};

// The path walked drill by drill. After each drill that pressed a key of the
// path, the next key unlocks when every key unlocked has reached the target;
// one key a drill at most, and no key ever locks again.
class Walk {
public:
    explicit Walk(const Target& target = {});
    const Target& target() const { return target_; }

    // The history's rows, in any order: taken drill by drill, by their ids.
    void addHistory(std::span<const KeyPresses> rows);
    // One drill, each key's sums once (their drill is not read). Keys off the
    // path count for nothing.
    void addDrill(std::span<const KeyPresses> drill);
    // At least this many keys unlocked from now on, whatever comes after.
    void keepUnlocked(std::size_t count);

    std::size_t unlocked() const { return unlocked_; }
    Progress progress() const;

private:
    struct Sums {
        std::uint32_t hits = 0, misses = 0;
        std::uint64_t totalMs = 0;
    };
    Standing standing(std::size_t place) const;
    bool allReached() const;

    Target target_;
    std::size_t unlocked_ = kFirstKeys.size();
    bool recorded_ = false;
    // Per key, the sums of the latest drills that pressed it, oldest first:
    // no more of them than hold its latest presses.
    std::array<std::vector<Sums>, kKeyCount> recent_;
};

// The armed screen's lines: the keys unlocked, each short of the target with
// how near it is, the next key and the target, and which key is practised
// most; or, with nothing recorded, where the path starts and how it goes on.
std::string Describe(const Progress& progress, const Target& target);

}  // namespace fuwa::path
