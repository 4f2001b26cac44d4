// A whole reading typed in romaji: the kana of a word or a short sentence, in
// hiragana or katakana with ー、。！？「」・, taken as the sounds the learner
// types one after another, each in any spelling an input method takes, with
// ん and small っ spelled by what follows them. The guide shows one spelling
// of what is left, the learner's own where they have shown one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "romaji.h"

namespace fuwa::reading {

// The most characters a reading may have.
inline constexpr std::size_t kMaxChars = 128;

enum class Fault : std::uint8_t {
    None,
    Empty,
    Unknown,  // a character no sound is made of, or bytes that are not UTF-8
    TooLong,  // more than kMaxChars characters
};

struct Check {
    Fault fault = Fault::None;
    std::size_t at = 0;  // the byte where the reading fails; its size when it does not
    bool typeable() const { return fault == Fault::None; }
};
// Whether a reading can be typed, and if not where it fails. Katakana is
// read as hiragana, and ! ? as ！？.
Check Typeable(std::string_view reading);

// The spelling the learner types for a sound, where it is not the usual one:
// what the guide shows first for it. ん's usual spelling is a single n where
// one may stand and nn where not; small っ's is the doubled consonant, so
// that choosing one of its own spellings (xtu, ltu...) is a choice too.
class Choices {
public:
    // The learner's spelling for a sound named in hiragana or katakana
    // (し, ッ, っち), or empty for the usual one.
    std::string_view of(std::string_view kana) const;
    // Makes `spelling` the one shown first for `kana`; the usual spelling, or
    // an empty one, clears the choice. False, changing nothing, when `kana`
    // names no sound or `spelling` is none of its.
    bool set(std::string_view kana, std::string_view spelling);
    bool empty() const;

    // "し=si っ=xtu ん=n'": every choice in the sounds' order, a space between.
    std::string text() const;
    // The choices in a text(); what is not a sound with one of its spellings
    // is left out.
    static Choices Parse(std::string_view text);

    bool operator==(const Choices&) const = default;

private:
    friend class Typing;
    std::string_view chosen(std::size_t sound) const;
    bool choose(std::size_t sound, std::string_view spelling);
    std::string_view joined(std::size_t sound, std::size_t after) const;

    // Per sound, 0 for the usual spelling, else the chosen one's place + 1.
    std::array<std::uint8_t, romaji::kSoundCount> chosen_{};
};

enum class Verdict : std::uint8_t {
    Miss,       // continues no spelling: nothing changes
    Continues,  // goes on towards a spelling
    UnitDone,   // answers a unit (a single n that was ん is answered by the key after it)
    Done,       // answers the last unit
};

// The unit being typed.
struct Current {
    std::string_view kana;                    // as the reading writes it; empty once all is answered
    std::size_t sound = romaji::kSoundCount;  // its id in romaji::Sounds()
    std::optional<std::size_t> unit;          // its id in romaji::Units(), if it is one
};

// The typing of one reading. Nothing here allocates, not even a reset.
class Typing {
public:
    Typing() = default;  // nothing to type
    explicit Typing(std::string_view reading, const Choices& choices = {});

    // A new reading, keeping the choices; false, with nothing to type, when
    // it cannot be typed.
    bool reset(std::string_view reading);
    // A typed key; upper case is the caller's to fold, if it wants to.
    Verdict press(char key);
    bool done() const { return at_ == count_; }

    // The romaji typed so far for the whole reading.
    std::string_view typed() const { return {typed_.data(), typedSize_}; }
    // The guide: the rest of the spelling being typed, then a spelling of
    // each unit after it. typed() followed by rest() is always taken whole.
    std::string_view rest() const { return {rest_.data(), restSize_}; }
    Current current() const;
    // The reading's characters answered so far, marks included, and all of them.
    std::size_t answeredChars() const { return answered_; }
    std::size_t chars() const { return chars_; }

    // The learner's spellings, updated as each unit is answered in a spelling
    // other than the guide's.
    const Choices& choices() const { return choices_; }
    void setChoices(const Choices& choices);

private:
    struct Step {
        std::uint16_t sound = 0;
        std::uint16_t after = 0;  // the sound after a small っ it joins, else kSoundCount
        std::uint16_t at = 0;     // its kana in reading_
        std::uint8_t size = 0, chars = 0;
        std::string_view shown;  // its spelling in the guide
    };

    std::string_view stepTyped() const { return typed().substr(stepStart_); }
    std::string_view shownFor(std::size_t step) const;
    std::string_view currentRest() const;
    bool singleNShown(std::size_t step) const;
    void learn(const Step& step, std::string_view spelling);
    Verdict finish();
    void refresh();
    void writeRest();

    std::array<char, kMaxChars * 3> reading_{};
    std::array<Step, kMaxChars> steps_{};
    std::size_t count_ = 0, at_ = 0;
    std::array<char, kMaxChars * romaji::kLongestSoundSpelling> typed_{}, rest_{};
    std::size_t typedSize_ = 0, stepStart_ = 0, restSize_ = 0;
    std::size_t answered_ = 0, chars_ = 0;
    Choices choices_;
};

}  // namespace fuwa::reading
