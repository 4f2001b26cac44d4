// The prompts of the word and sentence drills: each as it is written and its
// reading in kana, which the learner types in romaji. The lists live in
// assets/texts/ as text, one entry a line, and are built into the program.
// Nothing here throws.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace fuwa::texts {

struct Prompt {
    // Kanji, kana and 、。！？「」 in UTF-8.
    std::string_view writing;
    // Hiragana, katakana where the writing has katakana, ー, and the writing's
    // punctuation in place.
    std::string_view reading;
};

// A list file as it reads: each line is an entry (the writing, one tab, the
// reading), a comment starting with #, or empty; a line may end in \r.
// `malformed` holds the numbers, from 1, of the lines that are none of these,
// which `prompts` leaves out. The views point into `file`.
struct List {
    std::vector<Prompt> prompts;
    std::vector<std::size_t> malformed;
};
List Parse(std::string_view file);

// The built-in lists in their files' order, parsed on first use; the tests
// see to it that no line of them is malformed.
std::span<const Prompt> Words();
std::span<const Prompt> Sentences();

// The files as built in.
std::string_view WordsFile();
std::string_view SentencesFile();

// A text's length in characters, as the drills measure a prompt: every code
// point counts one, so a kana (small ones too), ー, a punctuation mark and a
// kanji are one each. きょう is 3 long, コーヒー 4, 雨です。 4.
std::size_t Length(std::string_view utf8);

}  // namespace fuwa::texts
