// Whole readings typed in romaji: the sounds a reading is made of and what
// the input methods take for them, ん and small っ by what comes after them;
// the guide and the learner's spellings it takes up; and replays of readings
// typed in random spellings with wrong keys among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "reading.h"
#include "romaji.h"
#include "texts.h"

namespace fuwa::reading {
namespace {

using romaji::kSoundCount;

constexpr std::size_t kAnswered = std::string_view::npos;

std::string AllKeys() {
    std::string keys = " ";
    for (int c = 33; c <= 126; ++c) keys += static_cast<char>(c);
    return keys;
}

std::size_t Sound(std::string_view hiragana) {
    const std::size_t sound = romaji::SoundOf(hiragana);
    EXPECT_LT(sound, kSoundCount) << hiragana;
    return sound;
}

bool Accepted(std::size_t sound, std::string_view s) {
    const auto all = romaji::SoundSpellings(sound);
    return std::find(all.begin(), all.end(), s) != all.end();
}

// Where typing `keys` into `reading` first misses: kAnswered when every key
// is taken and the last answers the reading, keys.size() when every key is
// taken and the reading waits for more.
std::size_t FirstMiss(std::string_view reading, std::string_view keys) {
    Typing typing(reading);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const Verdict v = typing.press(keys[k]);
        if (v == Verdict::Miss) return k;
        if ((v == Verdict::Done) != (k + 1 == keys.size() && typing.done())) return k;
    }
    return typing.done() ? kAnswered : keys.size();
}

struct Unit {
    std::string_view kana;  // in the reading
    std::size_t sound;
};

// The units of a reading in order, found by typing what the guide shows.
std::vector<Unit> UnitsOf(std::string_view reading) {
    Typing typing(reading);
    std::vector<Unit> units;
    while (!typing.done()) {
        const Current c = typing.current();
        if (units.empty() || c.kana.data() != units.back().kana.data()) units.push_back({c.kana, c.sound});
        if (typing.press(typing.rest()[0]) == Verdict::Miss) break;
    }
    // Seen through the typing's own copy of the reading; the same in the reading.
    const char* const base = units.empty() ? nullptr : units[0].kana.data();
    for (Unit& u : units)
        u.kana = reading.substr(static_cast<std::size_t>(u.kana.data() - base), u.kana.size());
    return units;
}

// A key after which a single n is still ん.
bool LeavesN(char key) { return std::string_view("bcdfghjklmpqrstvwxz").find(key) != std::string_view::npos; }

TEST(ReadingCheck, SaysWhetherAndWhereAReadingCanBeTyped) {
    struct Case {
        std::string reading;
        Fault fault;
        std::size_t at;
    };
    const std::string longest = [] {
        std::string s;
        for (std::size_t i = 0; i < kMaxChars; ++i) s += "あ";
        return s;
    }();
    const Case cases[] = {
        {"かんじ", Fault::None, 9},
        {"カンジ", Fault::None, 9},
        {"ティーカップ！", Fault::None, 21},
        {"はい!", Fault::None, 7},
        {"「はい」、ほんとう？。", Fault::None, 33},
        {"コーヒー・ヴァ", Fault::None, 21},
        {"ぁゎヵヶ", Fault::None, 12},
        {longest, Fault::None, 3 * kMaxChars},
        {"", Fault::Empty, 0},
        {"漢字", Fault::Unknown, 0},
        {"かa", Fault::Unknown, 3},
        {"か か", Fault::Unknown, 3},
        {"か　か", Fault::Unknown, 3},  // a full-width space
        {"ゐ", Fault::Unknown, 0},
        {"ヷ", Fault::Unknown, 0},
        {"ゝ", Fault::Unknown, 0},
        {"ｶ", Fault::Unknown, 0},  // half-width katakana
        {"かー\xE3\x81", Fault::Unknown, 6},
        {"\xC3\xA9", Fault::Unknown, 0},
        {"\xE0\x80\xA1", Fault::Unknown, 0},  // ! written overlong
        {"か\xF0\x9F\x98\x80", Fault::Unknown, 3},
        {longest + "あ", Fault::TooLong, 3 * kMaxChars},
        {longest + "x", Fault::TooLong, 3 * kMaxChars},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading.substr(0, 30));
        const Check check = Typeable(c.reading);
        EXPECT_EQ(check.fault, c.fault);
        EXPECT_EQ(check.at, c.at);
        EXPECT_EQ(check.typeable(), c.fault == Fault::None);
        Typing typing;
        EXPECT_EQ(typing.reset(c.reading), check.typeable());
        EXPECT_EQ(typing.done(), !check.typeable());
    }
}

TEST(ReadingCheck, ANewReadingThatCannotBeTypedLeavesNothingToType) {
    Typing typing("かな");
    ASSERT_FALSE(typing.reset("漢字"));
    EXPECT_TRUE(typing.done());
    EXPECT_EQ(typing.press('k'), Verdict::Miss);
    EXPECT_EQ(typing.typed(), "");
    EXPECT_EQ(typing.rest(), "");
    EXPECT_EQ(typing.chars(), 0u);
    EXPECT_EQ(typing.current().kana, "");
    EXPECT_EQ(Typing().press('a'), Verdict::Miss);
}

// A kana goes with the small kana after it where they make one sound, and
// small っ with the sound after it where that can be typed by doubling.
TEST(ReadingUnits, AKanaTakesTheSmallOneAfterItAndSmallTsuTheSoundItDoubles) {
    struct Case {
        std::string_view reading;
        std::vector<std::string_view> units;
    };
    const Case cases[] = {
        {"きゃっきゃ", {"きゃ", "っきゃ"}},
        {"ティーカップ", {"ティ", "ー", "カ", "ップ"}},
        {"こんにちは。", {"こ", "ん", "に", "ち", "は", "。"}},
        {"ヴァイオリン", {"ヴァ", "イ", "オ", "リ", "ン"}},
        {"かぃ", {"か", "ぃ"}},
        {"っう", {"っう"}},
        {"っあ", {"っ", "あ"}},
        {"っん", {"っ", "ん"}},
        {"っっか", {"っ", "っか"}},
        {"あっ！", {"あ", "っ", "！"}},
        {"えっ?", {"え", "っ", "?"}},
        {"ゃヶ", {"ゃ", "ヶ"}},
        {"んん", {"ん", "ん"}},
        {"ッフィ", {"ッフィ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        std::vector<std::string_view> units;
        for (const Unit& u : UnitsOf(c.reading)) units.push_back(u.kana);
        EXPECT_EQ(units, c.units);
    }
}

TEST(ReadingUnits, KatakanaIsTheSameSoundAndUnitAsHiragana) {
    struct Case {
        std::string_view reading, hiragana;
        bool unit;
    };
    const Case cases[] = {
        {"か", "か", true},  {"カ", "か", true},  {"ッカ", "っか", true},  {"キャ", "きゃ", true},
        {"ン", "ん", true},  {"ヲ", "を", true},  {"ティ", "てぃ", false}, {"ッキャ", "っきゃ", false},
        {"ー", "ー", false}, {"ゃ", "ゃ", false}, {"ッ", "っ", false},     {"!", "！", false},
        {"ヴ", "ゔ", false}, {"ヶ", "ゖ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        const Typing typing(c.reading);
        const Current current = typing.current();
        EXPECT_EQ(current.kana, c.reading);
        EXPECT_EQ(current.sound, Sound(c.hiragana));
        EXPECT_EQ(current.unit.has_value(), c.unit);
        if (c.unit) {
            EXPECT_EQ(romaji::Units()[*current.unit].kana, c.hiragana);
        }
    }
}

// The keys typed, and where the first is not taken: kAnswered where all are
// and the last answers the reading, the keys' size where all are and the
// reading waits for more.
TEST(ReadingJudge, TakesWhatInputMethodsTakeAndNothingMore) {
    struct Case {
        std::string_view reading, typed;
        std::size_t missAt;
    };
    const std::size_t A = kAnswered;
    const Case cases[] = {
        // ん: a single n only where the key after it makes no other kana of it.
        {"かんじ", "kanji", A},
        {"かんじ", "kannji", A},
        {"かんじ", "kan'ji", A},
        {"かんじ", "kaxnji", A},
        {"さんぽ", "sanpo", A},
        {"こんな", "konnna", A},
        {"こんな", "kon'na", A},
        {"こんな", "koxnna", A},
        {"こんな", "konna", 4},
        {"ほんや", "honnya", A},
        {"ほんや", "honya", 3},
        {"あんない", "annai", 3},
        {"こんにゃく", "konnnyaku", A},
        {"こんにゃく", "konnyaku", 4},
        {"きんえん", "kin'enn", A},
        {"きんえん", "kinnenn", A},
        {"きんえん", "kinen", 3},
        {"ほん", "hon", 3},
        {"ほん", "honn", A},
        {"ほん", "hon'", A},
        {"ほんを", "honwo", A},
        {"ほんー", "hon-", 3},
        {"ほんー", "honn-", A},
        {"みかん！", "mikan!", 5},
        {"みかん！", "mikann!", A},
        {"んん", "nnnn", A},
        {"んん", "nxn", A},
        {"んん", "nnn'", A},
        {"んん", "nnn", 3},
        {"ぐんぁ", "gunxa", A},
        // っ: the next consonant doubled, or っ on its own.
        {"がっこう", "gakkou", A},
        {"がっこう", "gaccou", A},
        {"がっこう", "gaxtukou", A},
        {"がっこう", "galtsukou", A},
        {"がっこう", "gakou", 3},
        {"がっこう", "gannkou", 2},
        {"ざっし", "zasshi", A},
        {"ざっし", "zassi", A},
        {"ざっし", "zacci", A},
        {"ざっし", "zashi", 3},
        {"まっちゃ", "matcha", A},
        {"まっちゃ", "maccha", A},
        {"まっちゃ", "mattya", A},
        {"まっちゃ", "maccya", A},
        {"まっちゃ", "mattcha", 4},
        {"まっちゃ", "machha", 3},
        {"っきゃ", "kkya", A},
        {"っきゃ", "kkixya", A},
        {"っきゃ", "xtukya", A},
        {"っきゃ", "kya", 1},
        {"っふぁ", "ffa", A},
        {"っふぁ", "hhuxa", A},
        {"っふぁ", "ltsufa", A},
        {"っじ", "jji", A},
        {"っじ", "zzi", A},
        {"っう", "xtuu", A},
        {"っう", "wwu", A},
        {"っう", "uu", 0},
        {"あっ", "axtu", A},
        {"あっ", "akk", 1},
        {"えっ！", "eltu!", A},
        {"えっ！", "e!!", 1},
        {"っん", "xtunn", A},
        {"っん", "nnn", 0},
        {"っっか", "xtukka", A},
        {"っっか", "kkka", 0},
        // Small kana on their own, and the marks.
        {"ぁ", "xa", A},
        {"ぁ", "la", A},
        {"ヵ", "xka", A},
        {"ヶ", "lke", A},
        {"ゎ", "xwa", A},
        {"かぃ", "kaxi", A},
        {"かぃ", "kali", A},
        {"かぃ", "kai", 2},
        {"「はい」、", "[hai],", A},
        {"ほんとう？", "hontou?", A},
        {"はい!", "hai!", A},
        {"はい。", "hai,", 3},
        {"コーヒー・カップ", "ko-hi-/kappu", A},
        {"ー", "ー", 0},
        // Loanwords, whole and in their kana.
        {"ティー", "thi-", A},
        {"ティー", "texi-", A},
        {"ティー", "ti-", 1},
        {"ディスク", "dhisuku", A},
        {"ファイル", "fairu", A},
        {"ファイル", "fwairu", A},
        {"ファイル", "huxairu", A},
        {"ファイル", "hairu", 1},
        {"フィルム", "fyirumu", A},
        {"フェア", "fyea", A},
        {"フォーク", "fwo-ku", A},
        {"ウィンドウ", "windou", A},
        {"ウィンドウ", "whindou", A},
        {"ウィンドウ", "uxindou", A},
        {"ウェブ", "whebu", A},
        {"ウォッカ", "whokka", A},
        {"ウォッカ", "wokka", 1},
        {"ヴァイオリン", "vaiorinn", A},
        {"ヴ", "vu", A},
        {"ヴ", "bu", 0},
        {"チェック", "chekku", A},
        {"チェック", "tyekku", A},
        {"シェア", "syea", A},
        {"ジェット", "zyetto", A},
        {"ジェット", "jyetto", A},
        {"デュエット", "dhuetto", A},
        {"トゥ", "twu", A},
        {"ドゥ", "dwu", A},
        {"テュ", "thu", A},
        {"ツァ", "tsa", A},
        {"ツィ", "tsi", A},
        {"ツェ", "tse", A},
        {"ツォ", "tso", A},
        {"クァ", "qa", A},
        {"クァ", "kwa", A},
        {"グァ", "gwa", A},
        {"イェ", "ye", A},
        {"イェ", "ixe", A},
        // Keys the caller has not folded.
        {"か", "Ka", 0},
        {"か", " ", 0},
        {"か", "k\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstMiss(c.reading, c.typed), c.missAt) << c.reading << " as " << c.typed;
}

TEST(ReadingJudge, AnswersEachUnitAsItIsDoneAndCountsItsCharacters) {
    struct Step {
        char key;
        Verdict verdict;
        std::size_t answered;
        std::string_view current;
    };
    struct Case {
        std::string_view reading;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"かんじ",
         {{'k', Verdict::Continues, 0, "か"},
          {'a', Verdict::UnitDone, 1, "ん"},
          {'n', Verdict::Continues, 1, "ん"},
          // The key after a single n answers ん and begins じ.
          {'j', Verdict::UnitDone, 2, "じ"},
          {'i', Verdict::Done, 3, ""}}},
        {"ティー",
         {{'t', Verdict::Continues, 0, "ティ"},
          {'h', Verdict::Continues, 0, "ティ"},
          {'i', Verdict::UnitDone, 2, "ー"},
          {'-', Verdict::Done, 3, ""},
          {'-', Verdict::Miss, 3, ""}}},
        {"ッカ!",
         {{'k', Verdict::Continues, 0, "ッカ"},
          {'k', Verdict::Continues, 0, "ッカ"},
          {'a', Verdict::UnitDone, 2, "!"},
          {'!', Verdict::Done, 3, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        Typing typing(c.reading);
        EXPECT_EQ(typing.chars(), c.steps.back().answered);
        for (const Step& s : c.steps) {
            EXPECT_EQ(typing.press(s.key), s.verdict) << s.key;
            EXPECT_EQ(typing.answeredChars(), s.answered) << s.key;
            EXPECT_EQ(typing.current().kana, s.current) << s.key;
        }
    }
}

// Each sound's spellings over the table: loanwords, small kana and marks as
// the input methods take them, every sound of more than one kana also as its
// kana one by one, and small っ on its own before any sound.
TEST(ReadingSounds, TakeWhatInputMethodsTake) {
    struct Case {
        std::string_view kana;
        bool all;  // these are every spelling, not just some
        std::vector<std::string_view> spellings;
    };
    // clang-format off
    const Case cases[] = {
        {"てぃ", false, {"thi", "texi", "teli"}}, {"でぃ", false, {"dhi", "dexi"}},
        {"ふぁ", false, {"fa", "fwa", "fuxa", "hula"}}, {"ふぃ", false, {"fi", "fyi", "fwi"}},
        {"ふぇ", false, {"fe", "fye", "fwe"}}, {"ふぉ", false, {"fo", "fwo"}},
        {"うぃ", false, {"wi", "whi", "uxi"}}, {"うぇ", false, {"we", "whe"}}, {"うぉ", false, {"who", "uxo"}},
        {"ゔ", true, {"vu"}}, {"ゔぁ", false, {"va", "vuxa"}}, {"ゔぃ", false, {"vi", "vyi"}},
        {"ゔぇ", false, {"ve", "vye"}}, {"ゔぉ", false, {"vo"}},
        {"ちぇ", false, {"che", "tye", "cye", "chixe"}}, {"しぇ", false, {"she", "sye", "shixe", "sile"}},
        {"じぇ", false, {"je", "zye", "jye", "jixe"}}, {"でゅ", false, {"dhu", "dexyu"}},
        {"とぅ", false, {"twu", "toxu"}}, {"どぅ", false, {"dwu", "doxu"}}, {"てゅ", false, {"thu"}},
        {"つぁ", false, {"tsa", "tsuxa", "tula"}}, {"つぃ", false, {"tsi"}}, {"つぇ", false, {"tse"}},
        {"つぉ", false, {"tso"}}, {"くぁ", false, {"kwa", "qa", "qwa", "kuxa"}}, {"ぐぁ", false, {"gwa", "guxa"}},
        {"いぇ", false, {"ye", "ixe"}},
        {"ぁ", true, {"xa", "la"}}, {"ぃ", true, {"xi", "li", "xyi", "lyi"}}, {"ぅ", true, {"xu", "lu"}},
        {"ぇ", true, {"xe", "le", "xye", "lye"}}, {"ぉ", true, {"xo", "lo"}},
        {"ゃ", true, {"xya", "lya"}}, {"ゅ", true, {"xyu", "lyu"}}, {"ょ", true, {"xyo", "lyo"}},
        {"ゎ", true, {"xwa", "lwa"}}, {"ゕ", true, {"xka", "lka"}}, {"ゖ", true, {"xke", "lke"}},
        {"っ", true, {"xtsu", "xtu", "ltsu", "ltu"}},
        {"ー", true, {"-"}}, {"、", true, {","}}, {"。", true, {"."}}, {"！", true, {"!"}},
        {"？", true, {"?"}}, {"「", true, {"["}}, {"」", true, {"]"}}, {"・", true, {"/"}},
        {"っきゃ", false, {"kkya", "kkixya", "xtukya", "ltsukilya"}},
        {"っちゃ", false, {"tcha", "ccha", "ttya", "ccya", "xtucha"}},
        {"っふぁ", false, {"ffa", "ffwa", "hhuxa", "xtsufa"}}, {"っじ", false, {"jji", "zzi", "ltuji"}},
        {"っう", true, {"wwu", "wwhu", "xtsuu", "xtsuwu", "xtsuwhu", "xtuu", "xtuwu", "xtuwhu",
                        "ltsuu", "ltsuwu", "ltsuwhu", "ltuu", "ltuwu", "ltuwhu"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kana);
        const std::size_t sound = Sound(c.kana);
        const auto all = romaji::SoundSpellings(sound);
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0], c.spellings[0]) << "the guide's spelling comes first";
        for (std::string_view s : c.spellings) EXPECT_TRUE(Accepted(sound, s)) << s;
        if (c.all) {
            EXPECT_EQ(std::set(all.begin(), all.end()), std::set(c.spellings.begin(), c.spellings.end()));
        }
    }
}

TEST(ReadingSounds, OfMoreThanOneKanaMayAlsoBeTypedKanaByKana) {
    const std::size_t tsu = Sound("っ");
    std::size_t checked = 0;
    for (std::size_t sound = 0; sound < kSoundCount; ++sound) {
        const std::string_view kana = romaji::Sounds()[sound].kana;
        if (kana.size() <= 3) continue;
        SCOPED_TRACE(kana);
        // Split after the first kana; small っ before a sound is split from it too.
        const std::size_t first = romaji::SoundOf(kana.substr(0, 3)), rest = romaji::SoundOf(kana.substr(3));
        ASSERT_LT(first, kSoundCount);
        ASSERT_LT(rest, kSoundCount);
        for (std::string_view a : romaji::SoundSpellings(first))
            for (std::string_view b : romaji::SoundSpellings(rest))
                EXPECT_TRUE(Accepted(sound, std::string(a) + std::string(b))) << a << b;
        if (first == tsu) ++checked;
    }
    EXPECT_GT(checked, 100u);
}

// Completing a unit as soon as a spelling is whole never cuts a longer one
// short: no spelling of a sound begins with another, and ん's lone n is never
// a unit of its own.
TEST(ReadingSounds, NoSpellingBeginsAnother) {
    std::size_t longest = 0, most = 0;
    std::set<std::string_view> names;
    for (std::size_t sound = 0; sound < kSoundCount; ++sound) {
        const std::string_view kana = romaji::Sounds()[sound].kana;
        SCOPED_TRACE(kana);
        EXPECT_TRUE(names.insert(kana).second) << "named twice";
        EXPECT_EQ(romaji::SoundOf(kana), sound);
        if (sound < romaji::kUnitCount) {
            EXPECT_EQ(kana, romaji::Units()[sound].kana);
        }
        const auto all = romaji::SoundSpellings(sound);
        ASSERT_FALSE(all.empty());
        most = std::max(most, all.size());
        for (std::string_view a : all) {
            longest = std::max(longest, a.size());
            for (std::string_view b : all)
                if (a.data() != b.data()) {
                    EXPECT_FALSE(b.starts_with(a)) << a << " begins " << b;
                }
        }
    }
    EXPECT_EQ(longest, romaji::kLongestSoundSpelling);
    EXPECT_EQ(most, romaji::kMostSpellings);
    EXPECT_TRUE(romaji::SoundSpellings(kSoundCount).empty());
    EXPECT_EQ(romaji::SoundOf("漢"), kSoundCount);
    for (std::string_view reading : {"ん", "んあ", "かん", "んー"}) {
        Typing typing(reading);
        while (typing.current().kana != "ん" && typing.current().kana != "ン") typing.press(typing.rest()[0]);
        EXPECT_EQ(typing.press('n'), Verdict::Continues) << reading;
    }
}

// What the guide shows of a reading before a key is typed: Hepburn's, with a
// single n for ん only where one may stand.
TEST(ReadingGuide, ShowsHepburnWhereItIsTaken) {
    struct Case {
        std::string_view reading, rest;
    };
    const Case cases[] = {
        {"かんじ", "kanji"},       {"こんな", "konnna"},
        {"ほんや", "honnya"},      {"きんえん", "kinnenn"},
        {"しんぶん", "shinbunn"},  {"ほんを", "honwo"},
        {"んん", "nnnn"},          {"ラーメン。", "ra-menn."},
        {"がっこう", "gakkou"},    {"まっちゃ", "matcha"},
        {"ざっし", "zasshi"},      {"ちょっと", "chotto"},
        {"っう", "xtsuu"},         {"あっ", "axtsu"},
        {"っっか", "xtsukka"},     {"つづぢを", "tsududiwo"},
        {"ティー", "thi-"},        {"ファイル", "fairu"},
        {"ウォッカ", "whokka"},    {"「はい」！", "[hai]!"},
        {"かぃ", "kaxi"},          {"ヶ", "xke"},
        {"じゃんけん", "jankenn"}, {"コーヒー・カップ", "ko-hi-/kappu"},
    };
    for (const Case& c : cases) {
        Typing typing(c.reading);
        EXPECT_EQ(typing.rest(), c.rest) << c.reading;
        EXPECT_EQ(typing.typed(), "");
    }
}

TEST(ReadingGuide, FollowsTheSpellingBeingTyped) {
    struct Step {
        char key;
        std::string_view rest;
    };
    struct Case {
        std::string_view reading;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"しゃしん", {{'s', "hashinn"}, {'y', "ashinn"}, {'a', "shinn"}, {'s', "hinn"}, {'i', "nn"}}},
        {"がっこう", {{'g', "akkou"}, {'a', "kkou"}, {'x', "tsukou"}, {'t', "sukou"}, {'u', "kou"}}},
        {"かんじ", {{'k', "anji"}, {'a', "nji"}, {'n', "ji"}, {'n', "ji"}}},
        {"こんな", {{'k', "onnna"}, {'o', "nnna"}, {'n', "nna"}, {'\'', "na"}}},
        {"こっち", {{'k', "otchi"}, {'o', "tchi"}, {'c', "chi"}, {'c', "hi"}}},
        {"ファン", {{'h', "uxann"}, {'u', "xann"}, {'l', "ann"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reading);
        Typing typing(c.reading);
        for (const Step& s : c.steps) {
            ASSERT_NE(typing.press(s.key), Verdict::Miss) << s.key;
            EXPECT_EQ(typing.rest(), s.rest) << typing.typed();
        }
    }
}

// A learner who types one spelling of a sound sees it for that sound from
// then on, in the reading being typed and in the next ones.
TEST(ReadingGuide, ShowsTheLearnersSpellingsFromThenOn) {
    struct Step {
        std::string_view reading, typed;  // typed: empty for none
        std::string_view rest;            // the guide before the first key
    };
    const Step steps[] = {
        {"しつじ", "situzi", "shitsuji"},
        {"ししつじ", "", "sisituzi"},
        {"じっし", "", "zissi"},
        // ん typed as nn, n' or a single n is shown so wherever it may stand.
        {"かんじ", "kannji", "kanzi"},
        {"さんぽ", "", "sannpo"},
        {"かんい", "kan'i", "kanni"},
        {"さんぽ", "", "san'po"},
        {"こんな", "", "kon'na"},
        {"こんど", "kondo", "kon'do"},
        {"さんぽ", "", "sanpo"},
        {"こんな", "", "konnna"},
        {"きんえん", "kinnenn", "kinnenn"},
        {"さんぽ", "", "sanpo"},
        // っ on its own before one sound shows so before any; doubling again
        // takes it back.
        {"きって", "kixtute", "kitte"},
        {"がっこう", "", "gaxtukou"},
        {"あっ", "", "axtu"},
        {"がっこう", "gakkou", "gaxtukou"},
        {"きって", "", "kitte"},
        // A spelling of っ before a sound that its two parts do not make is
        // kept for the two together.
        {"こっち", "kocchi", "kotchi"},
        {"ぼっち", "", "bocchi"},
        {"まっちゃ", "", "matcha"},
        {"こっち", "kotti", "kocchi"},
        {"ぼっち", "", "botti"},
        {"ち", "", "ti"},
        // ん shows a single n where what is shown after it now allows one.
        {"ほんう", "", "honnu"},
        {"う", "wu", "u"},
        {"ほんう", "", "honwu"},
        {"ほんう", "honnu", "honwu"},
        {"かんじ", "kanji", "kannji"},
        // Learnt in the middle of a reading, shown in the rest of it.
        {"ふじふじ", "hujihuji", "fujifuji"},
        {"ふじふじ", "", "hujihuji"},
    };
    Typing typing;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.reading << " " << s.typed);
        ASSERT_TRUE(typing.reset(s.reading));
        EXPECT_EQ(typing.rest(), s.rest);
        for (char key : s.typed) ASSERT_NE(typing.press(key), Verdict::Miss) << key;
        if (!s.typed.empty()) {
            EXPECT_TRUE(typing.done());
        }
    }
    EXPECT_EQ(typing.choices().text(), "し=si ち=ti つ=tu ふ=hu");
}

TEST(ReadingGuide, TheRestOfAReadingTakesUpTheSpellingLearntInIt) {
    Typing typing("ふじふじ");
    for (char key : std::string_view("huji")) typing.press(key);
    EXPECT_EQ(typing.rest(), "huji");
    typing.press('f');
    EXPECT_EQ(typing.rest(), "uji");
}

TEST(ReadingChoices, ComeAndGoAsText) {
    Choices choices;
    EXPECT_TRUE(choices.empty());
    EXPECT_TRUE(choices.set("し", "si"));
    EXPECT_TRUE(choices.set("ッ", "xtu"));
    EXPECT_TRUE(choices.set("ん", "n'"));
    EXPECT_TRUE(choices.set("っち", "cchi"));
    EXPECT_TRUE(choices.set("シャ", "sya"));
    EXPECT_EQ(choices.text(), "し=si ん=n' しゃ=sya っち=cchi っ=xtu");
    EXPECT_EQ(Choices::Parse(choices.text()), choices);
    EXPECT_EQ(choices.of("シ"), "si");
    EXPECT_EQ(choices.of("つ"), "");
    EXPECT_EQ(choices.of("漢"), "");

    // Nothing changes for what is not a sound with one of its spellings.
    const Choices before = choices;
    EXPECT_FALSE(choices.set("し", "sya"));
    EXPECT_FALSE(choices.set("漢", "si"));
    EXPECT_FALSE(choices.set("", "si"));
    EXPECT_FALSE(choices.set("ん", "m"));
    EXPECT_EQ(choices, before);

    // The usual spelling clears a choice, as does none; ん's nn and っ's own
    // spellings are choices.
    EXPECT_TRUE(choices.set("し", "shi"));
    EXPECT_TRUE(choices.set("シャ", ""));
    EXPECT_TRUE(choices.set("ん", "n"));
    EXPECT_EQ(choices.text(), "っち=cchi っ=xtu");
    EXPECT_TRUE(choices.set("ん", "nn"));
    EXPECT_TRUE(choices.set("っ", "xtsu"));
    EXPECT_EQ(choices.text(), "ん=nn っち=cchi っ=xtsu");
    EXPECT_TRUE(Choices::Parse("").empty());
}

TEST(ReadingChoices, ParseLeavesOutWhatItDoesNotKnow) {
    const Choices parsed =
        Choices::Parse("  し=si\tfoo =tu つ= ち=zz ジ=zi ん=n ぢ=ji x=y=z し=ci\n\r ==  ん=xn ふ=hu=");
    Choices expected;
    expected.set("し", "ci");
    expected.set("じ", "zi");
    expected.set("ん", "xn");
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(parsed.text(), "し=ci ん=xn じ=zi");
}

// Readings of every kind: ん before each kind of sound and last, っ doubled,
// on its own and before a sound of more than one kana, small kana, marks,
// katakana and its loanword sounds.
const std::vector<std::string_view> kReadings = {
    "かんじ",
    "こんにちは。",
    "がっこう",
    "まっちゃ",
    "ちょっと",
    "きゃっきゃ",
    "ほんや",
    "きんえん",
    "しんぶん",
    "ティーカップ",
    "ファイル",
    "ウォッカ",
    "ヴァイオリン",
    "チェック",
    "「はい」、ほんとう？",
    "コーヒー・カップ!",
    "っう",
    "あっ",
    "かぃ",
    "ヶゎ",
    "んん",
    "ほんを",
    "つづぢを",
    "ジェット",
    "ディズニーランド",
    "こんにゃく",
    "しゅっしん",
    "フィッシュ",
    "えっ、ええ？",
    "ッフォンヌ",
};

bool Begins(std::size_t sound, std::string_view typed) {
    const auto all = romaji::SoundSpellings(sound);
    return std::any_of(all.begin(), all.end(), [&](std::string_view s) { return s.starts_with(typed); });
}

// Whether an input method would take `key` after `typed` of unit i, the
// units before it spelled as `spellings` has them: after a single n, ん is
// still open until a key that leaves it ん.
bool GoesOn(const std::vector<Unit>& units, const std::vector<std::string>& spellings, std::size_t i,
            std::string_view typed, char key) {
    const std::size_t nn = romaji::SoundOf("ん");
    if (typed.empty() && i > 0 && units[i - 1].sound == nn && spellings[i - 1] == "n")
        return key == 'n' || key == '\'' || (LeavesN(key) && Begins(units[i].sound, std::string(1, key)));
    if (Begins(units[i].sound, std::string(typed) + key)) return true;
    return units[i].sound == nn && typed == "n" && i + 1 < units.size() && LeavesN(key) &&
           Begins(units[i + 1].sound, std::string(1, key));
}

// A learner typing `reading` in spellings drawn from `random`, with wrong keys
// now and then: each wrong key is a miss that changes nothing, and the guide
// then shows a way to go on that is taken whole. Counts the misses.
void TypeInRandomSpellings(std::string_view reading, std::mt19937& random, Typing& typing,
                           std::size_t& misses) {
    static const std::string keys = AllKeys();
    const std::size_t nn = Sound("ん");
    std::vector<Unit> units = UnitsOf(reading);
    // A spelling for each unit, from the last: a single n for ん only
    // before a key that makes no other kana of it.
    std::vector<std::string> spellings(units.size());
    for (std::size_t i = units.size(); i-- > 0;) {
        const auto all = romaji::SoundSpellings(units[i].sound);
        spellings[i] = all[random() % all.size()];
        if (units[i].sound == nn && i + 1 < units.size() && LeavesN(spellings[i + 1][0]) && random() % 2 == 0)
            spellings[i] = "n";
    }
    SCOPED_TRACE(reading);
    ASSERT_TRUE(typing.reset(reading));
    std::string typed;
    std::size_t answered = 0;
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t k = 0; k < spellings[i].size(); ++k) {
            const std::string_view unitTyped(spellings[i].data(), k);
            if (random() % 4 == 0) {
                const char wrong = keys[random() % keys.size()];
                if (!GoesOn(units, spellings, i, unitTyped, wrong)) {
                    const std::string rest(typing.rest());
                    const std::size_t answeredChars = typing.answeredChars();
                    const std::string_view kana = typing.current().kana;
                    ASSERT_EQ(typing.press(wrong), Verdict::Miss) << typed << " + " << wrong;
                    ++misses;
                    ASSERT_EQ(typing.typed(), typed);
                    ASSERT_EQ(typing.rest(), rest);
                    ASSERT_EQ(typing.answeredChars(), answeredChars);
                    ASSERT_EQ(typing.current().kana, kana);
                    const std::string whole = typed + rest;
                    ASSERT_EQ(FirstMiss(reading, whole), kAnswered) << whole;
                }
            }
            const char key = spellings[i][k];
            const Verdict v = typing.press(key);
            typed += key;
            ASSERT_NE(v, Verdict::Miss) << typed;
            ASSERT_EQ(typing.typed(), typed);
            ASSERT_EQ(v == Verdict::Done, typing.done());
            answered += v == Verdict::UnitDone || v == Verdict::Done;
        }
    ASSERT_TRUE(typing.done()) << typed;
    EXPECT_EQ(answered, units.size());
    EXPECT_EQ(typing.answeredChars(), typing.chars());
}

TEST(ReadingReplay, ReadingsTypedInRandomSpellingsWithWrongKeys) {
    std::mt19937 random{20270113};
    Typing typing;
    std::size_t misses = 0;
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        TypeInRandomSpellings(kReadings[random() % kReadings.size()], random, typing, misses);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(misses, 1000u);
}

// Every prompt of the word and sentence lists, typed 10,000 times over in
// spellings drawn from a seed, with stray keys among them.
TEST(ReadingReplay, EveryPromptOfTheListsIsAnsweredInAnyAcceptedSpelling) {
    std::vector<std::string_view> readings;
    for (const auto list : {texts::Words(), texts::Sentences()})
        for (const texts::Prompt& p : list) readings.push_back(p.reading);
    ASSERT_GT(readings.size(), 1300u);
    std::mt19937 random{20270104};
    Typing typing;
    std::size_t misses = 0;
    for (std::size_t round = 0; round < 10'000; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Each prompt at least once, then at random.
        const std::size_t at = round < readings.size() ? round : random() % readings.size();
        TypeInRandomSpellings(readings[at], random, typing, misses);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(misses, 10'000u);
}

// Whatever the learner's spellings, the guide shows one taken in context:
// typed key by key, it answers the reading without a miss.
TEST(ReadingReplay, WhatTheGuideShowsIsTakenWhateverTheChoices) {
    std::mt19937 random{424242};
    for (int round = 0; round < 300; ++round) {
        Choices choices;
        for (int i = 0; i < 40; ++i) {
            const std::size_t sound = random() % kSoundCount;
            const auto all = romaji::SoundSpellings(sound);
            ASSERT_TRUE(choices.set(romaji::Sounds()[sound].kana, all[random() % all.size()]));
        }
        for (std::string_view reading : kReadings) {
            Typing typing(reading, choices);
            const std::string shown(typing.rest());
            for (char key : shown) ASSERT_NE(typing.press(key), Verdict::Miss) << reading << " as " << shown;
            EXPECT_TRUE(typing.done()) << reading << " as " << shown;
        }
    }
}

}  // namespace
}  // namespace fuwa::reading
