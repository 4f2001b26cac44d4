// The word and sentence lists: how a list file is read, and the lists
// themselves as data. Every entry is checked against its writing (kana and
// punctuation kept in place, kanji read as hiragana), the lengths must spread
// from short to long as a drill needs, and every kind of kana a learner must
// type must come up often enough. The counts are printed for reference.
#include <gtest/gtest.h>

#include <array>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "texts.h"

namespace fuwa::texts {
namespace {

// ---- Reading a file ------------------------------------------------------

TEST(TextsParse, EntriesCommentsBlanksAndMalformedLines) {
    struct Case {
        std::string_view file;
        std::vector<std::pair<std::string_view, std::string_view>> prompts;
        std::vector<std::size_t> malformed;
    };
    const Case cases[] = {
        {"", {}, {}},
        {"# a comment\n\n猫\tねこ\n", {{"猫", "ねこ"}}, {}},
        // Windows line ends, and no newline after the last line.
        {"猫\tねこ\r\n\r\n犬\tいぬ", {{"猫", "ねこ"}, {"犬", "いぬ"}}, {}},
        {"コーヒー\tコーヒー\n#\tnot an entry\n", {{"コーヒー", "コーヒー"}}, {}},
        {"猫ねこ\n", {}, {1}},                   // no tab
        {"猫\t\n\tねこ\n", {}, {1, 2}},          // an empty side
        {"猫\tね\tこ\n", {}, {1}},               // two tabs
        {"猫 \tねこ\n猫\t ねこ\n", {}, {1, 2}},  // a stray space
        {"  # indented\n", {}, {1}},             // a comment starts the line
        {"雨\tあめ\nbad\n\n# c\n\t\n風\tかぜ\n", {{"雨", "あめ"}, {"風", "かぜ"}}, {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const List list = Parse(c.file);
        ASSERT_EQ(list.prompts.size(), c.prompts.size());
        for (std::size_t i = 0; i < c.prompts.size(); ++i) {
            EXPECT_EQ(list.prompts[i].writing, c.prompts[i].first);
            EXPECT_EQ(list.prompts[i].reading, c.prompts[i].second);
        }
        EXPECT_EQ(list.malformed, c.malformed);
    }
}

TEST(TextsLength, CountsEveryCharacterOnce) {
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"", 0},         {"ねこ", 2},       {"きょう", 3},       {"コーヒー", 4},
        {"雨です。", 4}, {"「はい」！", 5}, {"ヴァイオリン", 6}, {"ok", 2},
    };
    for (const auto& [text, length] : cases) EXPECT_EQ(Length(text), length) << text;
}

// ---- The lists as data ---------------------------------------------------

std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
        const unsigned lead = b(0);
        const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
        if (i + n > s.size()) return out + U'\uFFFD';
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) c = c << 6 | (b(k) & 0x3F);
        out += c;
        i += n;
    }
    return out;
}

std::string Encode(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6), out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | c >> 12), out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

constexpr std::u32string_view kPunctuation = U"、。！？「」";
constexpr char32_t kLong = U'ー';

// The code points a reading may hold: the hiragana and katakana in use today
// (no ゐゑ, no ヵヶ), ー and the punctuation.
bool Readable(char32_t c) {
    // clang-format off
    constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {U'ぁ', U'ゎ'}, {U'わ', U'わ'}, {U'を', U'ん'},
        {U'ァ', U'ヮ'}, {U'ワ', U'ワ'}, {U'ヲ', U'ヴ'},
    };
    // clang-format on
    for (const auto& [first, last] : kRanges)
        if (c >= first && c <= last) return true;
    return c == kLong || kPunctuation.find(c) != kPunctuation.npos;
}
bool IsHiragana(char32_t c) { return c >= U'ぁ' && c <= U'ゖ'; }
bool IsKatakana(char32_t c) { return c >= U'ァ' && c <= U'ヺ'; }
bool IsKanji(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || c == U'々'; }
// Katakana as the hiragana of the same sound, to count both as one kana.
char32_t Fold(char32_t c) { return c >= U'ァ' && c <= U'ヶ' ? c - (U'ァ' - U'ぁ') : c; }

// The kana by row and vowel, ・ where a row has none.
struct Row {
    std::string_view name;
    std::u32string_view kana;
};
// clang-format off
constexpr Row kRows[] = {
    {"-", U"あいうえお"}, {"k", U"かきくけこ"}, {"s", U"さしすせそ"}, {"t", U"たちつてと"},
    {"n", U"なにぬねの"}, {"h", U"はひ・へほ"}, {"f", U"・・ふ・・"}, {"m", U"まみむめも"},
    {"y", U"や・ゆ・よ"}, {"r", U"らりるれろ"}, {"w", U"わ・・・を"},
    {"g", U"がぎぐげご"}, {"z", U"ざじずぜぞ"}, {"d", U"だぢづでど"}, {"b", U"ばびぶべぼ"},
    {"p", U"ぱぴぷぺぽ"}, {"v", U"・・ゔ・・"},
};
// clang-format on
constexpr std::size_t kFirstVoicedRow = 11;
constexpr std::u32string_view kSmall = U"ぁぃぅぇぉゃゅょゎっ";

const Row* RowOf(char32_t kana) {
    for (const Row& row : kRows)
        if (row.kana.find(Fold(kana)) != row.kana.npos) return &row;
    return nullptr;
}
// 0 to 4 for a to o; -1 for a kana of no vowel.
int VowelOf(char32_t kana) {
    if (const Row* row = RowOf(kana)) return static_cast<int>(row->kana.find(Fold(kana)));
    if (Fold(kana) == U'ょ') return 4;
    return -1;
}

// The writing read as kana: its kana and punctuation stand for themselves,
// and each run of kanji for at least as many hiragana as it has kanji.
bool ReadsAs(std::u32string_view writing, std::u32string_view reading) {
    if (writing.empty()) return reading.empty();
    if (!IsKanji(writing[0]))
        return !reading.empty() && writing[0] == reading[0] && ReadsAs(writing.substr(1), reading.substr(1));
    std::size_t run = 0;
    while (run < writing.size() && IsKanji(writing[run])) ++run;
    for (std::size_t k = 0; k < reading.size() && IsHiragana(reading[k]); ++k)
        if (k + 1 >= run && ReadsAs(writing.substr(run), reading.substr(k + 1))) return true;
    return false;
}

struct NamedList {
    std::string_view name;
    std::span<const Prompt> prompts;
    std::string_view file;
};
std::array<NamedList, 2> Lists() {
    return {{{"words", Words(), WordsFile()}, {"sentences", Sentences(), SentencesFile()}}};
}

TEST(TextsData, EveryLineIsAnEntryACommentOrBlank) {
    for (const NamedList& list : Lists()) {
        SCOPED_TRACE(list.name);
        const List parsed = Parse(list.file);
        EXPECT_EQ(parsed.malformed, std::vector<std::size_t>{}) << "line numbers of " << list.name << ".txt";
        EXPECT_EQ(parsed.prompts.size(), list.prompts.size());
    }
    EXPECT_GE(Words().size(), 1000u);
    EXPECT_GE(Sentences().size(), 300u);
}

TEST(TextsData, NoEntryComesTwice) {
    for (const NamedList& list : Lists()) {
        std::set<std::string_view> writings;
        for (const Prompt& p : list.prompts)
            EXPECT_TRUE(writings.insert(p.writing).second) << list.name << ": " << p.writing;
    }
}

// Kana and punctuation of the writing stay as they are in the reading, in
// place: a writing all in kana reads as itself, katakana is read in katakana,
// a particle は へ を keeps its kana, and okurigana is not lost.
TEST(TextsData, EachReadingIsKanaThatFitsItsWriting) {
    for (const NamedList& list : Lists()) {
        for (const Prompt& p : list.prompts) {
            const std::u32string writing = Decode(p.writing), reading = Decode(p.reading);
            for (char32_t c : reading)
                EXPECT_TRUE(Readable(c)) << list.name << ": " << p.reading << " holds U+" << std::hex
                                         << static_cast<unsigned>(c) << std::dec;
            for (char32_t c : writing)
                EXPECT_TRUE(Readable(c) || IsKanji(c)) << list.name << ": " << p.writing << " holds U+"
                                                       << std::hex << static_cast<unsigned>(c) << std::dec;
            EXPECT_TRUE(ReadsAs(writing, reading)) << list.name << ": " << p.writing << " / " << p.reading;
        }
    }
}

// What an input method can make of romaji: no reading starts with a small
// kana, ん or ー; っ doubles a following consonant (not な行, whose nn is ん);
// ー lengthens katakana; small ゃゅょ follow an i-row kana, or テ デ フ ヴ
// in katakana; small ぁぃぅぇぉ appear only in katakana.
TEST(TextsData, ReadingsAreKanaAnInputMethodMakes) {
    const auto small = [](char32_t c) { return kSmall.find(Fold(c)) != kSmall.npos; };
    for (const NamedList& list : Lists()) {
        for (const Prompt& p : list.prompts) {
            SCOPED_TRACE(std::string(list.name) + ": " + std::string(p.reading));
            const std::u32string r = Decode(p.reading);
            ASSERT_FALSE(r.empty());
            EXPECT_FALSE(small(r[0]) || Fold(r[0]) == U'ん' || r[0] == kLong);
            for (std::size_t i = 0; i < r.size(); ++i) {
                const char32_t c = Fold(r[i]);
                const char32_t before = i > 0 ? r[i - 1] : U'\0';
                const char32_t after = i + 1 < r.size() ? r[i + 1] : U'\0';
                const Row* next = RowOf(after);
                const bool smallY = std::u32string_view(U"ゃゅょ").find(c) != std::u32string_view::npos;
                const bool smallVowel =
                    std::u32string_view(U"ぁぃぅぇぉ").find(c) != std::u32string_view::npos;
                EXPECT_TRUE(c != U'っ' || (next && next->name != "-" && next->name != "n")) << "っ at " << i;
                EXPECT_TRUE(r[i] != kLong || IsKatakana(before) || before == kLong) << "ー at " << i;
                EXPECT_TRUE(!smallY || VowelOf(before) == 1 ||
                            std::u32string_view(U"テデフヴ").find(before) != std::u32string_view::npos)
                    << "small y at " << i;
                EXPECT_TRUE(!smallVowel || (IsKatakana(r[i]) && IsKatakana(before)))
                    << "small vowel at " << i;
            }
        }
    }
}

// A drill starts with short prompts and moves to longer ones, so every band of
// length needs plenty.
TEST(TextsData, LengthsSpreadFromShortToLong) {
    std::map<std::size_t, int> words;
    for (const Prompt& p : Words()) {
        const std::size_t n = Length(p.reading);
        EXPECT_TRUE(n >= 2 && n <= 10) << p.reading << " is " << n << " kana";
        ++words[n];
    }
    std::map<std::size_t, int> sentences;
    for (const Prompt& p : Sentences()) {
        const std::size_t n = Length(p.writing);
        EXPECT_TRUE(n >= 10 && n <= 40) << p.writing << " is " << n << " characters";
        ++sentences[n];
    }
    const auto band = [](const std::map<std::size_t, int>& counts, std::size_t from, std::size_t to) {
        int sum = 0;
        for (const auto& [n, count] : counts) sum += n >= from && n <= to ? count : 0;
        return sum;
    };
    std::cout << "Words by length in kana:";
    for (const auto& [n, count] : words) std::cout << "  " << n << ": " << count;
    std::cout << "\nSentences by length as written: 10-20: " << band(sentences, 10, 20)
              << ", 21-30: " << band(sentences, 21, 30) << ", 31-40: " << band(sentences, 31, 40) << "\n";
    EXPECT_GE(band(words, 2, 3), 100);
    EXPECT_GE(band(words, 4, 5), 100);
    EXPECT_GE(band(words, 6, 7), 100);
    EXPECT_GE(band(words, 8, 10), 50);
    EXPECT_GE(band(sentences, 10, 20), 80);
    EXPECT_GE(band(sentences, 21, 30), 80);
    EXPECT_GE(band(sentences, 31, 40), 50);
}

TEST(TextsData, SentencesEndAsSentencesDo) {
    std::map<char32_t, int> marks;
    for (const Prompt& p : Sentences()) {
        const std::u32string w = Decode(p.writing);
        for (char32_t c : w) marks[c] += kPunctuation.find(c) != kPunctuation.npos;
        EXPECT_NE(std::u32string_view(U"。！？").find(w.back()), std::u32string_view::npos) << p.writing;
        int open = 0;
        for (char32_t c : w) {
            open += c == U'「' ? 1 : c == U'」' ? -1 : 0;
            EXPECT_TRUE(open == 0 || open == 1) << p.writing;
        }
        EXPECT_EQ(open, 0) << p.writing;
    }
    std::cout << "Marks in the sentences:";
    for (char32_t c : kPunctuation) std::cout << "  " << Encode(std::u32string(1, c)) << " " << marks[c];
    std::cout << "\n";
    EXPECT_GE(marks[U'、'], 100);
    EXPECT_GE(marks[U'！'], 10);
    EXPECT_GE(marks[U'？'], 10);
    EXPECT_GE(marks[U'「'], 10);
}

// How often each kind of kana, and each context a learner must handle, comes
// up across both lists.
std::map<std::string, int> CountKinds() {
    std::map<std::string, int> n;
    const auto add = [&](std::string_view group, std::u32string_view what) {
        ++n[std::string(group) + " " + Encode(what)];
    };
    for (const NamedList& list : Lists()) {
        for (const Prompt& p : list.prompts) {
            const std::u32string r = Decode(p.reading);
            for (std::size_t i = 0; i < r.size(); ++i) {
                const char32_t c = Fold(r[i]);
                const char32_t next = i + 1 < r.size() ? Fold(r[i + 1]) : U'\0';
                const Row* row = RowOf(c);
                const Row* nextRow = RowOf(next);
                if (row) add(row >= kRows + kFirstVoicedRow ? "voiced" : "kana", std::u32string(1, c));
                if (c == U'ん') {
                    add("kana", U"ん");
                    const bool end = next == U'\0' || kPunctuation.find(next) != kPunctuation.npos;
                    const std::string_view before = nextRow ? nextRow->name : "";
                    const char* where = end                              ? "at the end"
                                        : before == "-"                  ? "before a vowel"
                                        : before == "n" || before == "y" ? "before n/y"
                                                                         : "before a consonant";
                    ++n[std::string("ん ") + where];
                }
                if ((c == U'ゃ' || c == U'ゅ' || c == U'ょ') && i > 0)
                    add("small y", std::u32string{Fold(r[i - 1]), c});
                if (std::u32string_view(U"ぁぃぅぇぉ").find(c) != std::u32string_view::npos)
                    add("small vowel", std::u32string(1, r[i]));
                if (c == U'っ' && nextRow)
                    ++n[std::string(IsKatakana(r[i]) ? "ッ before " : "っ before ") +
                        std::string(nextRow->name)];
                if (r[i] == kLong) ++n["long ー"];
                if (VowelOf(c) == 4 && next == U'う') ++n["long おう"];
                if (VowelOf(c) == 3 && next == U'い') ++n["long えい"];
            }
            // The sounds of loanwords, as written in katakana.
            for (std::u32string_view sound :
                 {U"ティ", U"ディ", U"ファ", U"フィ", U"フェ", U"フォ", U"ウィ", U"ウェ", U"ウォ", U"ヴ",
                  U"ヴァ", U"チェ", U"シェ", U"ジェ", U"デュ", U"トゥ", U"ドゥ"}) {
                for (std::size_t at = r.find(sound); at != r.npos; at = r.find(sound, at + 1))
                    add("loanword", sound);
            }
        }
    }
    return n;
}

TEST(TextsData, EveryKindOfKanaComesUpOften) {
    const std::map<std::string, int> n = CountKinds();
    const auto count = [&](const std::string& kind) {
        const auto it = n.find(kind);
        return it == n.end() ? 0 : it->second;
    };
    std::vector<std::string> required;
    for (const Row& row : kRows) {
        const bool voiced = &row >= kRows + kFirstVoicedRow;
        for (char32_t c : row.kana) {
            if (c == U'・') continue;
            required.push_back((voiced ? "voiced " : "kana ") + Encode({&c, 1}));
        }
    }
    required.push_back("kana ん");
    for (std::u32string_view i :
         {U"き", U"し", U"ち", U"に", U"ひ", U"み", U"り", U"ぎ", U"じ", U"び", U"ぴ"})
        for (char32_t y : std::u32string_view(U"ゃゅょ"))
            required.push_back("small y " + Encode(i) + Encode({&y, 1}));
    for (std::u32string_view small : {U"ァ", U"ィ", U"ゥ", U"ェ", U"ォ"})
        required.push_back("small vowel " + Encode(small));
    for (const char* row : {"k", "s", "t", "p"}) required.push_back(std::string("っ before ") + row);
    for (const char* row : {"d", "g", "f", "z"}) required.push_back(std::string("ッ before ") + row);
    for (const char* where : {"before a vowel", "before n/y", "before a consonant", "at the end"})
        required.push_back(std::string("ん ") + where);
    for (const char* mark : {"ー", "おう", "えい"}) required.push_back(std::string("long ") + mark);
    for (std::u32string_view sound : {U"ティ", U"ディ", U"ファ", U"フィ", U"フェ", U"フォ", U"ウィ", U"ウェ",
                                      U"ヴ", U"ヴァ", U"チェ", U"シェ", U"ジェ", U"デュ", U"トゥ", U"ドゥ"})
        required.push_back("loanword " + Encode(sound));

    std::cout << "Kinds of kana across both lists:\n";
    for (const auto& [kind, times] : n)
        std::cout << "  " << std::left << std::setw(24) << kind << times << "\n";
    for (const std::string& kind : required) EXPECT_GE(count(kind), 3) << kind;
    // The native contexts come up far more often than that.
    for (const char* kind : {"ん before a vowel", "ん before n/y", "long おう", "long えい", "long ー"})
        EXPECT_GE(count(kind), 20) << kind;
}

}  // namespace
}  // namespace fuwa::texts
