// The romaji drill's kana and how the learner may type them: every spelling
// the common input methods (MS-IME, Mozc, ATOK, Kotoeri) turn into the kana,
// and the judging of each key typed towards one, as an input method would.
// Plain data built at compile time; nothing here allocates.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace fuwa::romaji {

struct Unit {
    std::string_view kana;  // UTF-8: one or two hiragana for a unit, up to three or a mark for a sound
};

inline constexpr std::size_t kUnitCount = 124;
// The 46 basic kana, the 25 voiced and half-voiced, the 33 with a small ゃゅょ,
// then the 20 of small っ before a kana; a unit's index is its id.
std::span<const Unit> Units();

// Every spelling of a unit in a fixed order, Hepburn's first. Where no input
// method takes Hepburn's, the first is the one they all take: ぢ di, づ du,
// を wo, ん nn. Empty for an unknown unit.
std::span<const std::string_view> Spellings(std::size_t unit);

enum class Verdict { Miss, Continues, Complete };
// `typed` is what was typed so far for the unit, empty or the start of one of
// its spellings. The key Completes the unit as soon as typed+key is a whole
// spelling: no spelling of a unit begins with another (checked as the table is
// built), so this never cuts a longer one short. A key that leaves typed+key
// the start of a spelling Continues; anything else, and any stray argument, is
// a Miss.
Verdict Judge(std::size_t unit, std::string_view typed, char key);

// What is left to type of the first spelling that begins with `typed`, to
// show after a miss; empty if none does.
std::string_view Remainder(std::size_t unit, std::string_view typed);

// The longest spelling of any unit (っし as ltsushi), so that a caller can
// keep what was typed in a fixed buffer.
inline constexpr std::size_t kLongestSpelling = 7;

// Every sound a whole reading is made of, in hiragana: the units first, with
// the same ids, then the kana no unit asks (the small ones on their own, the
// sounds of loanwords, ゔ), the marks ー、。！？「」・, and last small っ before
// each sound it may be typed into by doubling, where no unit has it already.
// Their spellings are built as a unit's are, in the same order; no spelling of
// a sound begins with another (as the tests check).
inline constexpr std::size_t kSoundCount = 394;
std::span<const Unit> Sounds();
// Empty for an unknown sound.
std::span<const std::string_view> SoundSpellings(std::size_t sound);
// The sound `kana` (hiragana) names, or kSoundCount.
std::size_t SoundOf(std::string_view kana);
// Judge, for any sound.
Verdict JudgeSound(std::size_t sound, std::string_view typed, char key);

// The longest spelling of any sound (っしゃ as xtsushixya), and the most
// spellings one has (っくぃ, っくぇ and っしぇ, 70).
inline constexpr std::size_t kLongestSoundSpelling = 10;
inline constexpr std::size_t kMostSpellings = 70;

}  // namespace fuwa::romaji
