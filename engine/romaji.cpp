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

    // What no unit asks but a reading may hold: the small kana on their own,
    // the other sounds made with one (most of them from loanwords), ゔ, and
    // the marks of a sentence.
    {"ぁ", "xa la"}, {"ぃ", "xi li xyi lyi"}, {"ぅ", "xu lu"}, {"ぇ", "xe le xye lye"}, {"ぉ", "xo lo"},
    {"ゎ", "xwa lwa"}, {"ゕ", "xka lka"}, {"ゖ", "xke lke"},
    {"いぇ", "ye"}, {"うぁ", "wha"}, {"うぃ", "wi whi"}, {"うぇ", "we whe"}, {"うぉ", "who"},
    {"ゔ", "vu"}, {"ゔぁ", "va"}, {"ゔぃ", "vi vyi"}, {"ゔぇ", "ve vye"}, {"ゔぉ", "vo"},
    {"ゔゃ", "vya"}, {"ゔゅ", "vyu"}, {"ゔょ", "vyo"},
    {"きぃ", "kyi"}, {"きぇ", "kye"}, {"ぎぃ", "gyi"}, {"ぎぇ", "gye"},
    {"くぁ", "kwa qa qwa"}, {"くぃ", "qi qwi"}, {"くぅ", "qwu"}, {"くぇ", "qe qwe"}, {"くぉ", "qo qwo"},
    {"くゃ", "qya"}, {"くゅ", "qyu"}, {"くょ", "qyo"},
    {"ぐぁ", "gwa"}, {"ぐぃ", "gwi"}, {"ぐぅ", "gwu"}, {"ぐぇ", "gwe"}, {"ぐぉ", "gwo"},
    {"しぃ", "syi"}, {"しぇ", "she sye"}, {"じぃ", "zyi jyi"}, {"じぇ", "je zye jye"},
    {"すぁ", "swa"}, {"すぃ", "swi"}, {"すぅ", "swu"}, {"すぇ", "swe"}, {"すぉ", "swo"},
    {"ちぃ", "tyi cyi"}, {"ちぇ", "che tye cye"},
    {"ぢゃ", "dya"}, {"ぢぃ", "dyi"}, {"ぢゅ", "dyu"}, {"ぢぇ", "dye"}, {"ぢょ", "dyo"},
    {"つぁ", "tsa"}, {"つぃ", "tsi"}, {"つぇ", "tse"}, {"つぉ", "tso"},
    {"てゃ", "tha"}, {"てぃ", "thi"}, {"てゅ", "thu"}, {"てぇ", "the"}, {"てょ", "tho"},
    {"でゃ", "dha"}, {"でぃ", "dhi"}, {"でゅ", "dhu"}, {"でぇ", "dhe"}, {"でょ", "dho"},
    {"とぁ", "twa"}, {"とぃ", "twi"}, {"とぅ", "twu"}, {"とぇ", "twe"}, {"とぉ", "two"},
    {"どぁ", "dwa"}, {"どぃ", "dwi"}, {"どぅ", "dwu"}, {"どぇ", "dwe"}, {"どぉ", "dwo"},
    {"にぃ", "nyi"}, {"にぇ", "nye"}, {"ひぃ", "hyi"}, {"ひぇ", "hye"},
    {"ふぁ", "fa fwa"}, {"ふぃ", "fi fwi fyi"}, {"ふぅ", "fwu"}, {"ふぇ", "fe fwe fye"}, {"ふぉ", "fo fwo"},
    {"ふゃ", "fya"}, {"ふゅ", "fyu"}, {"ふょ", "fyo"},
    {"びぃ", "byi"}, {"びぇ", "bye"}, {"ぴぃ", "pyi"}, {"ぴぇ", "pye"},
    {"みぃ", "myi"}, {"みぇ", "mye"}, {"りぃ", "ryi"}, {"りぇ", "rye"},
    {"ー", "-"}, {"、", ","}, {"。", "."}, {"！", "!"}, {"？", "?"}, {"「", "["}, {"」", "]"}, {"・", "/"},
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

// A token's kana, at most six bytes, as one number: building the tables looks
// tokens up many thousands of times, and numbers are quicker to compare.
constexpr std::uint64_t Key(std::string_view kana) {
    std::uint64_t key = kana.size();
    for (char c : kana) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

constexpr auto kTokenKeys = [] {
    std::array<std::uint64_t, std::size(kTokens)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = Key(kTokens[i].kana);
    return keys;
}();

constexpr const Token* Find(std::string_view kana) {
    if (kana.size() > 6) return nullptr;
    const std::uint64_t key = Key(kana);
    for (std::size_t i = 0; i < kTokenKeys.size(); ++i)
        if (kTokenKeys[i] == key) return &kTokens[i];
    return nullptr;
}

// A spelling, or a sound's name, being put together.
struct Text {
    std::array<char, 16> text{};
    std::size_t size = 0;

    constexpr void add(std::string_view s) {
        for (char c : s) text[size++] = c;
    }
    constexpr std::string_view view() const { return {text.data(), size}; }
};

// Small っ may be typed by doubling the next spelling's first letter when that
// is a consonant; never n, which doubled is ん.
constexpr bool Doubles(char c) {
    return c >= 'a' && c <= 'z' && std::string_view("aiueon").find(c) == std::string_view::npos;
}

// Hands `out` every spelling of `kana` that follows `done`: the longer tokens
// first, so that kya comes before kixya.
template <class Out>
constexpr void Spell(std::string_view kana, Text& done, Out& out) {
    if (kana.empty()) {
        out(done.view());
        return;
    }
    const std::size_t at = done.size;
    // Every kana is three bytes, and no token is longer than two.
    for (std::size_t n = std::min<std::size_t>(kana.size(), 6); n > 0; n -= std::min<std::size_t>(n, 3)) {
        const Token* token = Find(kana.substr(0, n));
        if (token == nullptr) continue;
        for (std::string_view all = token->spellings; !all.empty();) {
            const std::string_view s = all.substr(0, all.find(' '));
            all.remove_prefix(std::min(all.size(), s.size() + 1));
            done.add(s);
            Spell(kana.substr(n), done, out);
            done.size = at;
        }
    }
}

template <class Out>
constexpr void Spell(std::string_view kana, Out& out) {
    Text done;
    Spell(kana, done, out);
}

// Hands `out` every spelling of small っ before `kana`: first each of kana's
// spellings that begins with a consonant, that consonant doubled; then っ's
// own spellings before each of kana's.
template <class Out>
constexpr void SpellAfterTsu(std::string_view kana, Out& out) {
    auto doubled = [&](std::string_view s) {
        if (!Doubles(s[0])) return;
        Text d;
        // Hepburn writes っ before ch as t, so tchi comes first; Mozc
        // takes it, though not every input method does, and all take cchi.
        if (s.starts_with("ch")) {
            d.add("t");
            d.add(s);
            out(d.view());
            d.size = 0;
        }
        d.add(s.substr(0, 1));
        d.add(s);
        out(d.view());
    };
    Spell(kana, doubled);
    auto before = [&](std::string_view tsu) {
        Text d;
        d.add(tsu);
        Spell(kana, d, out);
    };
    Spell(kSmallTsu, before);
}

constexpr auto kUnitKeys = [] {
    std::array<std::uint64_t, kUnitCount> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = Key(kUnits[i].kana);
    return keys;
}();

constexpr bool IsUnit(std::string_view kana) {
    if (kana.size() > 6) return false;
    const std::uint64_t key = Key(kana);
    for (std::uint64_t k : kUnitKeys)
        if (k == key) return true;
    return false;
}

// Small っ before a sound is one sound with it when it can be typed by
// doubling: the sound is a full-size kana's, and a spelling of it begins with
// a consonant other than the x or l of a small kana's own spelling (or of xn).
constexpr bool TakesSmallTsu(std::string_view kana) {
    if (kana.starts_with(kSmallTsu)) return false;
    bool takes = false;
    auto first = [&](std::string_view s) { takes = takes || (Doubles(s[0]) && s[0] != 'x' && s[0] != 'l'); };
    Spell(kana, first);
    return takes;
}

// Hands `out` the name of every sound in the order of their ids: the units,
// then the tokens no unit is, then small っ before each sound it joins that
// no unit has already.
template <class Out>
constexpr void ForEachSound(Out&& out) {
    for (const Unit& u : kUnits) out(u.kana);
    for (const Token& t : kTokens)
        if (!IsUnit(t.kana)) out(t.kana);
    auto joined = [&](std::string_view kana) {
        Text name;
        name.add(kSmallTsu);
        name.add(kana);
        if (TakesSmallTsu(kana) && !IsUnit(name.view())) out(name.view());
    };
    for (const Unit& u : kUnits) joined(u.kana);
    for (const Token& t : kTokens)
        if (!IsUnit(t.kana)) joined(t.kana);
}

struct NameCounts {
    std::size_t sounds = 0, chars = 0;
};

constexpr NameCounts kNameCounts = [] {
    NameCounts c;
    ForEachSound([&](std::string_view kana) {
        ++c.sounds;
        c.chars += kana.size();
    });
    return c;
}();
static_assert(kNameCounts.sounds == kSoundCount);

// Every sound's name one after another, where each begins in them.
struct Names {
    std::array<char, kNameCounts.chars> chars{};
    std::array<std::uint16_t, kSoundCount + 1> start{};
};

constexpr Names kNames = [] {
    Names n;
    std::size_t i = 0, at = 0;
    ForEachSound([&](std::string_view kana) {
        for (char c : kana) n.chars[at++] = c;
        n.start[++i] = static_cast<std::uint16_t>(at);
    });
    return n;
}();

constexpr std::array<Unit, kSoundCount> kSounds = [] {
    std::array<Unit, kSoundCount> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = {
            {kNames.chars.data() + kNames.start[i], std::size_t(kNames.start[i + 1] - kNames.start[i])}};
    return all;
}();

// Hands `out` every spelling of one sound, in their order.
template <class Out>
constexpr void SpellSound(std::size_t sound, Out out) {
    const std::string_view kana = kSounds[sound].kana;
    if (kana.starts_with(kSmallTsu) && kana.size() > kSmallTsu.size())
        SpellAfterTsu(kana.substr(kSmallTsu.size()), out);
    else
        Spell(kana, out);
}

struct Counts {
    std::size_t spellings = 0, chars = 0, longestOfUnits = 0, longest = 0, most = 0;
};

constexpr Counts kCounts = [] {
    Counts c;
    for (std::size_t u = 0; u < kSoundCount; ++u) {
        std::size_t own = 0;
        SpellSound(u, [&](std::string_view s) {
            ++own;
            c.chars += s.size();
            if (u < kUnitCount) c.longestOfUnits = std::max(c.longestOfUnits, s.size());
            c.longest = std::max(c.longest, s.size());
        });
        c.spellings += own;
        c.most = std::max(c.most, own);
    }
    return c;
}();
static_assert(kCounts.longestOfUnits == kLongestSpelling);
static_assert(kCounts.longest == kLongestSoundSpelling);
static_assert(kCounts.most <= kMostSpellings);

// Every spelling's letters one after another, where each spelling begins in
// them, and where each sound's spellings begin.
struct Table {
    std::array<char, kCounts.chars> chars{};
    std::array<std::uint32_t, kCounts.spellings + 1> start{};
    std::array<std::uint16_t, kSoundCount + 1> first{};
};

constexpr Table kTable = [] {
    Table t;
    std::size_t n = 0, at = 0;
    for (std::size_t u = 0; u < kSoundCount; ++u) {
        t.first[u] = static_cast<std::uint16_t>(n);
        SpellSound(u, [&](std::string_view s) {
            for (char c : s) t.chars[at++] = c;
            t.start[++n] = static_cast<std::uint32_t>(at);
        });
    }
    t.first[kSoundCount] = static_cast<std::uint16_t>(n);
    return t;
}();

constexpr std::array<std::string_view, kCounts.spellings> kSpellings = [] {
    std::array<std::string_view, kCounts.spellings> all{};
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = {kTable.chars.data() + kTable.start[i], std::size_t(kTable.start[i + 1] - kTable.start[i])};
    return all;
}();

constexpr std::span<const std::string_view> Of(std::size_t sound) {
    return std::span(kSpellings).subspan(kTable.first[sound], kTable.first[sound + 1] - kTable.first[sound]);
}

// Completing a unit as soon as a spelling is whole is safe only while no
// spelling of a unit begins with another (nor repeats it), and every unit has
// one. (The same of every sound is a test's: checked here, it costs the
// compiler too long.)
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
std::span<const Unit> Sounds() { return kSounds; }

std::span<const std::string_view> Spellings(std::size_t unit) {
    if (unit >= kUnitCount) return {};
    return Of(unit);
}

std::span<const std::string_view> SoundSpellings(std::size_t sound) {
    if (sound >= kSoundCount) return {};
    return Of(sound);
}

std::size_t SoundOf(std::string_view kana) {
    for (std::size_t i = 0; i < kSoundCount; ++i)
        if (kSounds[i].kana == kana) return i;
    return kSoundCount;
}

Verdict Judge(std::size_t unit, std::string_view typed, char key) {
    return unit < kUnitCount ? JudgeSound(unit, typed, key) : Verdict::Miss;
}

Verdict JudgeSound(std::size_t sound, std::string_view typed, char key) {
    Verdict verdict = Verdict::Miss;
    for (std::string_view s : SoundSpellings(sound)) {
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
