// What a drill asks and how it judges a key, one class per kind of drill
// behind one small interface. The engine chooses one at OK and leaves the
// screen, the timers and the sounds to itself; a source only counts.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "items.h"
#include "platform.h"
#include "record.h"
#include "weak_keys.h"

namespace fuwa {

// The counters every drill shares, named as on the main form.
struct DrillState {
    bool Running = false;
    std::uint32_t QuestionStartTick = 0;
    std::uint32_t ElapsedSeconds = 0;
    std::int32_t QuestionCount = 0;
    std::int32_t MissCount = 0;
    std::int32_t SpacePresses = 0;
};

struct KeyStat {
    std::uint32_t TotalMs = 0;  // wraps
    std::uint32_t Hits = 0;
    std::uint32_t Misses = 0;  // wrong keys typed while this item was asked
};

// What was typed instead of an asked item, by the typed code; anything beyond
// ASCII counts under history::kOtherKey. Counts saturate.
inline constexpr int kWrongCodes = 128;
using WrongCounts = std::array<std::uint16_t, kWrongCodes>;
void CountWrongKey(WrongCounts& counts, char32_t typed);

// What a key did to the question asked.
enum class Verdict : std::uint8_t {
    Right,      // answered it: the next question comes
    Continues,  // went on towards an answer
    Miss,       // wrong: shown under the box
    Ends,       // the space of a practice drill: the drill ends
};

// The line under the box: what has been typed for the question, and after a
// miss the rest of a spelling to go on with; not shown by a drill of keys.
struct Guide {
    bool shown = false;
    std::string_view typed, rest;
};

// The counts the results show.
struct Tally {
    std::int32_t misses = 0;   // against the questions, for the accuracy
    std::int64_t correct = 0;  // 正解数
    std::int64_t timed = 0;    // answers timed, enough of which tell the slowest and fastest
};

// A timed drill's speed, a minute's worth.
struct Speed {
    std::int32_t charsPerMinute = 0, keysPerMinute = 0;
};

// The items asked most slowly and most quickly on average: the first on a
// tie, a blank for none.
struct Extremes {
    std::string_view slowest = " ", fastest = " ";
};

// What every kind of drill keeps of its items: their statistics, what was
// typed instead, the current item, and the history's deck and its dealing.
class ItemDrill {
public:
    static constexpr ItemId kNone = 0xFF;

    explicit ItemDrill(ItemKind kind);
    ItemKind kind() const { return kind_; }

    // OK: a drill on `pool`, with nothing counted yet.
    void arm(std::span<const ItemId> pool);
    // The space: dealt from `cards` (kept by the caller) when they are not
    // even over the pool, else drawn evenly.
    void start(const Cards& cards);
    // Cards that came while the drill runs take over from the next draw.
    void deal() { dealing_ = cards_ != nullptr; }
    bool dealing() const { return dealing_; }
    // The next item, never the one asked last while another is left.
    ItemId draw(Random& random);
    ItemId current() const { return current_; }
    // Asks an item the drill did not draw (a unit of a word being typed), or
    // kNone for nothing that is counted.
    void ask(ItemId item) { current_ = item; }

    std::span<KeyStat> stats() { return stats_; }
    std::span<const KeyStat> stats() const { return stats_; }
    KeyStat& stat(ItemId item) { return stats_[item]; }
    const KeyStat& stat(ItemId item) const { return stats_[item]; }
    void countHit(std::uint32_t ms);
    void countMiss(char32_t typed);
    std::uint16_t wrongCount(ItemId item, char32_t typed) const;

    Extremes extremes() const;
    // The items asked, in the record's order.
    std::vector<history::ItemRecord> records() const;
    std::span<const ItemId> pool() const { return pool_; }

private:
    ItemId drawFromDeck(Random& random);

    ItemKind kind_;
    std::span<const ItemId> pool_;
    std::vector<KeyStat> stats_;
    // Made at the first OK, so that the menu does not carry it.
    std::vector<WrongCounts> wrong_;
    ItemId current_ = kNone;  // never cleared between drills
    const Cards* cards_ = nullptr;
    std::vector<ItemId> deck_;
    bool dealing_ = false;
};

// One kind of drill's questions: what is asked, how a key is judged, and
// what is counted. Its items are kept alike for every kind.
class Questions {
public:
    Questions(ItemKind kind, DrillState& state, Clock& clock, Random& random)
        : drill_(kind), state_(state), clock_(clock), random_(random) {}
    virtual ~Questions() = default;
    Questions(const Questions&) = delete;
    Questions& operator=(const Questions&) = delete;

    // OK for `mode` on `layout`: clears what the last drill counted. Returns
    // whether there is anything to ask.
    virtual bool arm(int mode, int layout) = 0;
    // The space that starts the drill, dealt from `cards` (even when they are).
    virtual void start(const Cards& cards) = 0;
    // The next question's text for the box.
    virtual std::string_view next() = 0;
    // A typed character, while the drill runs.
    virtual Verdict judge(char32_t key) = 0;
    // The line under the box; none by default.
    virtual Guide guide() const { return {}; }
    // The drill ends: by a space, or by the clock.
    virtual void close(history::EndedBy endedBy) = 0;
    virtual Tally tally() const = 0;
    // The keyboard check's line for the results; none by default.
    virtual std::string_view keyboardHint() const { return {}; }
    // What is written under the question, in the drills that show it.
    virtual std::string_view reading() const { return {}; }
    // The drill's speed, in the drills that time it; none by default.
    virtual std::optional<Speed> speed() const { return std::nullopt; }
    // The note under the box while the drill is armed; none by default.
    virtual std::string armedNote() const { return {}; }
    // The results' line on what the drill changed; none by default.
    virtual std::string_view resultLine() const { return {}; }

    ItemDrill& drill() { return drill_; }
    const ItemDrill& drill() const { return drill_; }

protected:
    ItemDrill drill_;
    // The engine's counters, which a drill counts in, its clock and its draw.
    DrillState& state_;
    Clock& clock_;
    Random& random_;
};

}  // namespace fuwa
