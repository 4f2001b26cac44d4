// The menu's modes, one row each: what it asks, from which keys, how it
// counts, whether its deck comes from the history, and its name on the menu.
// Every other part of the program learns what a mode is from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "items.h"

namespace fuwa {

// What a mode asks, one question at a time.
enum class Asks : std::uint8_t {
    Keys,       // a key of the keyboard
    KanaUnits,  // a kana unit, typed in romaji
    Words,      // a word as it is written, its reading typed in romaji
    Sentences,  // a short sentence, likewise
    Path,       // a kana or a word typed with the keys unlocked so far, key by key
    Nothing,    // the keyboard guide: keys are shown, not asked
};

// Which keys of the keyboard a key mode asks.
enum class KeyRows : std::uint8_t { None, Number, Upper, Home, Lower, All };

// How a mode's results count: a practice drill (space ends it early, accuracy
// and counters), the exam (the minute runs out, characters and a grade), or
// a practice drill that also gives its speed in characters and keys a minute
// beside the learner's best.
enum class Counting : std::uint8_t { Practice, Exam, Speed };

struct Mode {
    std::string_view name;  // on the menu, in the history and the export
    Asks asks;
    ItemKind items;  // what the drill's record keeps, item by item
    KeyRows keys;
    Counting counting;
    bool fromHistory;  // dealt from a deck the history makes
};

// The menu's order, which the history file and the settings keep by index.
namespace mode {
inline constexpr int NumberRow = 0, UpperRow = 1, HomeRow = 2, LowerRow = 3, AllRows = 4, Exam = 5, Guide = 6,
                     WeakKeys = 7, Kana = 8, Words = 9, Sentences = 10, Path = 11;
}  // namespace mode

inline constexpr std::array<Mode, 12> kModes{{
    {"最上段の練習", Asks::Keys, ItemKind::Key, KeyRows::Number, Counting::Practice, false},
    {"上段の練習", Asks::Keys, ItemKind::Key, KeyRows::Upper, Counting::Practice, false},
    {"中段の練習", Asks::Keys, ItemKind::Key, KeyRows::Home, Counting::Practice, false},
    {"下段の練習", Asks::Keys, ItemKind::Key, KeyRows::Lower, Counting::Practice, false},
    {"総合練習", Asks::Keys, ItemKind::Key, KeyRows::All, Counting::Practice, false},
    {"検定試験", Asks::Keys, ItemKind::Key, KeyRows::All, Counting::Exam, false},
    {"基礎練習", Asks::Nothing, ItemKind::Key, KeyRows::None, Counting::Practice, false},
    {"苦手キーの練習", Asks::Keys, ItemKind::Key, KeyRows::All, Counting::Practice, true},
    {"ローマ字かな練習", Asks::KanaUnits, ItemKind::Unit, KeyRows::None, Counting::Practice, true},
    {"単語の練習", Asks::Words, ItemKind::Unit, KeyRows::None, Counting::Speed, false},
    {"短文の練習", Asks::Sentences, ItemKind::Unit, KeyRows::None, Counting::Speed, false},
    {"ステップ練習", Asks::Path, ItemKind::Key, KeyRows::None, Counting::Practice, true},
}};

inline constexpr int kModeCount = static_cast<int>(kModes.size());
inline constexpr int kModeStart = mode::HomeRow;

// Whether an index is a mode of this program (not a newer program's, nor a
// damaged file's).
constexpr bool IsMode(int index) { return index >= 0 && index < kModeCount; }
// The row of a mode index; null for one out of range.
constexpr const Mode* ModeOf(int index) {
    return IsMode(index) ? &kModes[static_cast<std::size_t>(index)] : nullptr;
}
constexpr bool IsExam(int index) {
    return IsMode(index) && kModes[std::size_t(index)].counting == Counting::Exam;
}
// Whether a mode shows the keyboard guide instead of asking.
constexpr bool IsGuide(int index) {
    return IsMode(index) && kModes[std::size_t(index)].asks == Asks::Nothing;
}
// Whether a mode deals its questions from a deck the history makes.
constexpr bool DealsFromHistory(int index) { return IsMode(index) && kModes[std::size_t(index)].fromHistory; }
// Whether a mode's results give its speed beside the learner's best.
constexpr bool IsTimed(int index) {
    return IsMode(index) && kModes[std::size_t(index)].counting == Counting::Speed;
}
// Whether choosing the mode needs the history read: its deck, or the best
// speed it shows, comes from it.
constexpr bool ReadsHistory(int index) { return DealsFromHistory(index) || IsTimed(index); }
// What a drill of the mode records item by item; keys for an unknown mode,
// as every mode before the kana units.
constexpr ItemKind ItemsOf(int index) {
    return IsMode(index) ? kModes[std::size_t(index)].items : ItemKind::Key;
}
// The mode that deals a kind of item from the history's deck.
constexpr int DealingMode(ItemKind kind) {
    for (int m = 0; m < kModeCount; ++m)
        if (kModes[static_cast<std::size_t>(m)].fromHistory &&
            kModes[static_cast<std::size_t>(m)].items == kind)
            return m;
    return -1;
}

// The names the compiler can check are the rows the table says they are.
static_assert(kModes[mode::Exam].counting == Counting::Exam);
static_assert(kModes[mode::Guide].asks == Asks::Nothing);
static_assert(kModes[mode::WeakKeys].fromHistory && kModes[mode::WeakKeys].asks == Asks::Keys);
static_assert(kModes[mode::Kana].asks == Asks::KanaUnits);
static_assert(kModes[mode::Words].asks == Asks::Words && kModes[mode::Sentences].asks == Asks::Sentences);
static_assert(kModes[mode::Path].asks == Asks::Path && kModes[mode::Path].items == ItemKind::Key);
static_assert(kModes[mode::AllRows].keys == KeyRows::All && kModes[mode::NumberRow].keys == KeyRows::Number);
static_assert(DealingMode(ItemKind::Key) == mode::WeakKeys && DealingMode(ItemKind::Unit) == mode::Kana);

}  // namespace fuwa
