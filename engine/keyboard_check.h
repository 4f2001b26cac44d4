// The keyboard check: a learner whose keyboard is not the layout chosen
// types the other layout's character for the keys that differ, and the
// results say so.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fuwa {

// The keys whose unshifted character differs between the two layouts, as
// each layout types it: a learner on the other keyboard presses the key at
// the asked character's place first.
struct LayoutPair {
    char japanese;
    char english;
};
inline constexpr std::array<LayoutPair, 5> kLayoutPairs{
    {{'@', '['}, {'[', ']'}, {':', '\''}, {'^', '='}, {']', '\\'}}};

// A drill's first answers to the questions that ask one of those keys, by
// the key's place in kLayoutPairs: right, or the other layout's character.
struct FirstAnswers {
    std::array<std::uint16_t, kLayoutPairs.size()> right{};
    std::array<std::uint16_t, kLayoutPairs.size()> otherLayout{};
};

// Counts a question's first answer on a layout (0 Japanese, else English);
// questions for other keys, and other wrong keys, count for nothing.
void NoteFirstAnswer(FirstAnswers& answers, int layout, char asked, char32_t typed);

inline constexpr std::string_view kSeemsEnglish =
    "英語キーボードのようです。「キーボード」で「英語」を選んでください";
inline constexpr std::string_view kSeemsJapanese =
    "日本語キーボードのようです。「キーボード」で「日本語」を選んでください";

// The line for the results of a drill or the exam in a mode on a layout when
// its first answers say the keyboard is the other layout's: at least two of
// them were that layout's character, and more than were right. Empty
// otherwise, and for the guide, which asks nothing.
std::string_view KeyboardHint(int mode, int layout, const FirstAnswers& answers);

}  // namespace fuwa
