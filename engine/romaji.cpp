#include "romaji.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace fuwa::romaji {

namespace {

// A piece of kana an input method makes of romaji, and its spellings, the
// Hepburn one first. A unit's spellings are every way of covering it with
// these, written one after another.
struct Token {
    std::string_view kana;
    std::string_view spellings;  // separated by single spaces
};

// Not every input method takes every spelling here (Mozc has no yi, for
// one): a spelling is in when a common one takes it.
// clang-format off
constexpr Token kTokens[] = {
    {"あ", "a"}, {"い", "i yi"}, {"う", "u wu whu"}, {"え", "e"}, {"お", "o"},
    {"か", "ka ca"}, {"き", "ki"}, {"く", "ku cu qu"}, {"け", "ke"}, {"こ", "ko co"},
    {"さ", "sa"}, {"し", "shi si ci"}, {"す", "su"}, {"せ", "se ce"}, {"そ", "so"},
    {"た", "ta"}, {"ち", "chi ti"}, {"つ", "tsu tu"}, {"て", "te"}, {"と", "to"},
    {"な", "na"}, {"に", "ni"}, {"ぬ", "nu"}, {"ね", "ne"}, {"の", "no"},
    {"は", "ha"}, {"ひ", "hi"}, {"ふ", "fu hu"}, {"へ", "he"}, {"ほ", "ho"},
    {"ま", "ma"}, {"み", "mi"}, {"む", "mu"}, {"め", "me"}, {"も", "mo"},
    {"や", "ya"}, {"ゆ", "yu"}, {"よ", "yo"},
    {"ら", "ra"}, {"り", "ri"}, {"る", "ru"}, {"れ", "re"}, {"ろ", "ro"},
    {"わ", "wa"}, {"を", "wo"}, {"ん", "nn n' xn"},

    {"が", "ga"}, {"ぎ", "gi"}, {"ぐ", "gu"}, {"げ", "ge"}, {"ご", "go"},
    {"ざ", "za"}, {"じ", "ji zi"}, {"ず", "zu"}, {"ぜ", "ze"}, {"ぞ", "zo"},
    {"だ", "da"}, {"ぢ", "di"}, {"づ", "du"}, {"で", "de"}, {"ど", "do"},
    {"ば", "ba"}, {"び", "bi"}, {"ぶ", "bu"}, {"べ", "be"}, {"ぼ", "bo"},
    {"ぱ", "pa"}, {"ぴ", "pi"}, {"ぷ", "pu"}, {"ぺ", "pe"}, {"ぽ", "po"},

    {"ゃ", "xya lya"}, {"ゅ", "xyu lyu"}, {"ょ", "xyo lyo"},
    {"っ", "xtsu xtu ltsu ltu"},

    {"きゃ", "kya"}, {"きゅ", "kyu"}, {"きょ", "kyo"},
    {"しゃ", "sha sya"}, {"しゅ", "shu syu"}, {"しょ", "sho syo"},
    {"ちゃ", "cha tya cya"}, {"ちゅ", "chu tyu cyu"}, {"ちょ", "cho tyo cyo"},
    {"にゃ", "nya"}, {"にゅ", "nyu"}, {"にょ", "nyo"},
    {"ひゃ", "hya"}, {"ひゅ", "hyu"}, {"ひょ", "hyo"},
    {"みゃ", "mya"}, {"みゅ", "myu"}, {"みょ", "myo"},
    {"りゃ", "rya"}, {"りゅ", "ryu"}, {"りょ", "ryo"},
    {"ぎゃ", "gya"}, {"ぎゅ", "gyu"}, {"ぎょ", "gyo"},
    {"じゃ", "ja zya jya"}, {"じゅ", "ju zyu jyu"}, {"じょ", "jo zyo jyo"},
    {"びゃ", "bya"}, {"びゅ", "byu"}, {"びょ", "byo"},
    {"ぴゃ", "pya"}, {"ぴゅ", "pyu"}, {"ぴょ", "pyo"},
};

constexpr Unit kUnits[] = {
    {"あ"}, {"い"}, {"う"}, {"え"}, {"お"}, {"か"}, {"き"}, {"く"}, {"け"}, {"こ"},
    {"さ"}, {"し"}, {"す"}, {"せ"}, {"そ"}, {"た"}, {"ち"}, {"つ"}, {"て"}, {"と"},
    {"な"}, {"に"}, {"ぬ"}, {"ね"}, {"の"}, {"は"}, {"ひ"}, {"ふ"}, {"へ"}, {"ほ"},
    {"ま"}, {"み"}, {"む"}, {"め"}, {"も"}, {"や"}, {"ゆ"}, {"よ"},
    {"ら"}, {"り"}, {"る"}, {"れ"}, {"ろ"}, {"わ"}, {"を"}, {"ん"},

    {"が"}, {"ぎ"}, {"ぐ"}, {"げ"}, {"ご"}, {"ざ"}, {"じ"}, {"ず"}, {"ぜ"}, {"ぞ"},
    {"だ"}, {"ぢ"}, {"づ"}, {"で"}, {"ど"}, {"ば"}, {"び"}, {"ぶ"}, {"べ"}, {"ぼ"},
    {"ぱ"}, {"ぴ"}, {"ぷ"}, {"ぺ"}, {"ぽ"},

    {"きゃ"}, {"きゅ"}, {"きょ"}, {"しゃ"}, {"しゅ"}, {"しょ"}, {"ちゃ"}, {"ちゅ"}, {"ちょ"},
    {"にゃ"}, {"にゅ"}, {"にょ"}, {"ひゃ"}, {"ひゅ"}, {"ひょ"}, {"みゃ"}, {"みゅ"}, {"みょ"},
    {"りゃ"}, {"りゅ"}, {"りょ"}, {"ぎゃ"}, {"ぎゅ"}, {"ぎょ"}, {"じゃ"}, {"じゅ"}, {"じょ"},
    {"びゃ"}, {"びゅ"}, {"びょ"}, {"ぴゃ"}, {"ぴゅ"}, {"ぴょ"},

    {"っか"}, {"っき"}, {"っく"}, {"っけ"}, {"っこ"}, {"っさ"}, {"っし"}, {"っす"}, {"っせ"}, {"っそ"},
    {"った"}, {"っち"}, {"っつ"}, {"って"}, {"っと"}, {"っぱ"}, {"っぴ"}, {"っぷ"}, {"っぺ"}, {"っぽ"},
};
// clang-format on
static_assert(std::size(kUnits) == kUnitCount);

constexpr std::string_view kSmallTsu = "っ";

constexpr const Token* Find(std::string_view kana) {
    for (const Token& t : kTokens)
        if (t.kana == kana) return &t;
    return nullptr;
}

// A spelling being put together.
struct Romaji {
    std::array<char, 16> text{};
    std::size_t size = 0;

    constexpr Romaji plus(std::string_view s) const {
        Romaji r = *this;
        for (char c : s) r.text[r.size++] = c;
        return r;
    }
    constexpr std::string_view view() const { return {text.data(), size}; }
};

// Small っ may be typed by doubling the next spelling's first letter when that
// is a consonant; never n, which doubled is ん.
constexpr bool Doubles(char c) {
    return c >= 'a' && c <= 'z' && std::string_view("aiueon").find(c) == std::string_view::npos;
}

// Hands `out` every spelling of `kana` that follows `done`: the longer tokens
// first, so that kya comes before kixya. `doubling` says that a small っ
// before `kana` is to be typed by doubling, so the spelling of `kana` must
// begin with a consonant.
template <class Out>
constexpr void Spell(std::string_view kana, const Romaji& done, bool doubling, Out& out) {
    if (kana.empty()) {
        if (!doubling) out(done);
        return;
    }
    for (std::size_t n = kana.size(); n > 0; --n) {
        const Token* token = Find(kana.substr(0, n));
        if (token == nullptr) continue;
        const std::string_view rest = kana.substr(n);
        if (token->kana == kSmallTsu && !rest.empty() && !doubling) Spell(rest, done, true, out);
        for (std::string_view all = token->spellings; !all.empty();) {
            const std::string_view s = all.substr(0, all.find(' '));
            all.remove_prefix(std::min(all.size(), s.size() + 1));
            if (!doubling) {
                Spell(rest, done.plus(s), false, out);
                continue;
            }
            if (!Doubles(s[0])) continue;
            // Hepburn writes っ before ch as t, so tchi comes first; Mozc
            // takes it, though not every input method does, and all take cchi.
            if (s.starts_with("ch")) Spell(rest, done.plus("t").plus(s), false, out);
            Spell(rest, done.plus(s.substr(0, 1)).plus(s), false, out);
        }
    }
}

// Hands `out` every spelling of one unit, in their order.
template <class Out>
constexpr void SpellUnit(std::size_t unit, Out&& out) {
    auto view = [&](const Romaji& r) { out(r.view()); };
    Spell(kUnits[unit].kana, Romaji{}, false, view);
}

struct Counts {
    std::size_t spellings = 0, chars = 0, longest = 0;
};

constexpr Counts kCounts = [] {
    Counts c;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        SpellUnit(u, [&](std::string_view s) {
            ++c.spellings;
            c.chars += s.size();
            c.longest = std::max(c.longest, s.size());
        });
    return c;
}();
static_assert(kCounts.longest == kLongestSpelling);

// Every spelling's letters one after another, where each spelling begins in
// them, and where each unit's spellings begin.
struct Table {
    std::array<char, kCounts.chars> chars{};
    std::array<std::uint16_t, kCounts.spellings + 1> start{};
    std::array<std::uint16_t, kUnitCount + 1> first{};
};

constexpr Table kTable = [] {
    Table t;
    std::size_t n = 0, at = 0;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        t.first[u] = static_cast<std::uint16_t>(n);
        SpellUnit(u, [&](std::string_view s) {
            for (char c : s) t.chars[at++] = c;
            t.start[++n] = static_cast<std::uint16_t>(at);
        });
    }
    t.first[kUnitCount] = static_cast<std::uint16_t>(n);
    return t;
}();

constexpr std::array<std::string_view, kCounts.spellings> kSpellings = [] {
    std::array<std::string_view, kCounts.spellings> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = {kTable.chars.data() + kTable.start[i], std::size_t(kTable.start[i + 1] - kTable.start[i])};
    return all;
}();

constexpr std::span<const std::string_view> Of(std::size_t unit) {
    return std::span(kSpellings).subspan(kTable.first[unit], kTable.first[unit + 1] - kTable.first[unit]);
}

// Completing a unit as soon as a spelling is whole is safe only while no
// spelling of a unit begins with another (nor repeats it), and every unit has one.
constexpr bool NoneBeginsAnother() {
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const auto all = Of(u);
        if (all.empty()) return false;
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = 0; j < all.size(); ++j)
                if (i != j && all[j].starts_with(all[i])) return false;
    }
    return true;
}
static_assert(NoneBeginsAnother());

}  // namespace

std::span<const Unit> Units() { return kUnits; }

std::span<const std::string_view> Spellings(std::size_t unit) {
    if (unit >= kUnitCount) return {};
    return Of(unit);
}

Verdict Judge(std::size_t unit, std::string_view typed, char key) {
    Verdict verdict = Verdict::Miss;
    for (std::string_view s : Spellings(unit)) {
        if (s.size() <= typed.size() || s[typed.size()] != key || !s.starts_with(typed)) continue;
        if (s.size() == typed.size() + 1) return Verdict::Complete;
        verdict = Verdict::Continues;
    }
    return verdict;
}

std::string_view Remainder(std::size_t unit, std::string_view typed) {
    for (std::string_view s : Spellings(unit))
        if (s.starts_with(typed)) return s.substr(typed.size());
    return {};
}

}  // namespace fuwa::romaji
