// The romaji drill's table and its judge: what the input methods take for
// each kana, written out here by hand, against what the table builds; every
// spelling typed key by key; and a replay of a learner with wrong keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "romaji.h"

namespace fuwa::romaji {
namespace {

// Every key a learner can type into the drill.
std::string AllKeys() {
    // The space and codes 33 to 126, the 95 printable ASCII characters. Upper case is among them
    // and must be judged like any other key that fits nothing.
    std::string keys = " ";
    for (int c = 33; c <= 126; ++c) keys += static_cast<char>(c);
    return keys;
}

// A unit's id by its kana; kUnitCount if there is none.
std::size_t Id(std::string_view kana) {
    // When nothing matches, find_if gives the end, whose distance from the start is the number of
    // units. A mistyped kana in a test thus yields kUnitCount, which the callers catch with
    // ASSERT_LT before they use the id.
    const auto units = Units();
    return static_cast<std::size_t>(
        std::find_if(units.begin(), units.end(), [&](const Unit& u) { return u.kana == kana; }) -
        units.begin());
}

// Whole spellings only. A unit out of range has no spellings, so nothing is accepted for it.
bool Accepted(std::size_t unit, std::string_view s) {
    const auto all = Spellings(unit);
    return std::find(all.begin(), all.end(), s) != all.end();
}

// A spelling counts as its own beginning, and empty input begins every spelling. Whoever needs to
// tell a finished spelling from an unfinished one must ask Accepted first.
bool BeginsAny(std::size_t unit, std::string_view typed) {
    const auto all = Spellings(unit);
    return std::any_of(all.begin(), all.end(), [&](std::string_view s) { return s.starts_with(typed); });
}

// The hiragana of a UTF-8 string, or nothing if it holds anything else.
std::vector<char32_t> Hiragana(std::string_view s) {
    std::vector<char32_t> kana;
    // Each hiragana takes three bytes in UTF-8, so any other length cannot be hiragana alone.
    if (s.size() % 3 != 0) return {};
    for (std::size_t i = 0; i < s.size(); i += 3) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
        // Three-byte form: a lead byte 1110xxxx and two bytes 10xxxxxx. Checking all three keeps
        // the bits joined below meaningful.
        if ((b(0) & 0xF0) != 0xE0 || (b(1) & 0xC0) != 0x80 || (b(2) & 0xC0) != 0x80) return {};
        // For あ, bytes E3 81 82, this gives 0x3000 | 0x40 | 0x02 = U+3042.
        const char32_t c = char32_t(b(0) & 0x0F) << 12 | char32_t(b(1) & 0x3F) << 6 | char32_t(b(2) & 0x3F);
        // The range takes in the small kana, which the second half of units such as きゃ needs.
        if (c < U'ぁ' || c > U'ゖ') return {};
        kana.push_back(c);
    }
    return kana;
}

// All asks for exactly the listed set; Some lets the table hold more than is listed, but nothing
// listed may be absent.
enum class Listed { All, Some };

// One row of the expected table. The first spelling is compared by place, the whole list as a set,
// so only the first one's position matters. The views point at string literals and stay valid for
// the whole run.
struct Case {
    std::string_view kana;
    Listed listed;
    // Hepburn's first, then the others in any order.
    std::vector<std::string_view> spellings;
};

// Every unit in its order, each with what the input methods take for it: all
// of it where Listed::All, otherwise at least these.
// clang-format off
const std::vector<Case> kCases = {
    {"あ", Listed::All, {"a"}},  {"い", Listed::All, {"i", "yi"}}, {"う", Listed::All, {"u", "wu", "whu"}},
    {"え", Listed::All, {"e"}},  {"お", Listed::All, {"o"}},
    {"か", Listed::All, {"ka", "ca"}}, {"き", Listed::All, {"ki"}}, {"く", Listed::All, {"ku", "cu", "qu"}},
    {"け", Listed::All, {"ke"}}, {"こ", Listed::All, {"ko", "co"}},
    {"さ", Listed::All, {"sa"}}, {"し", Listed::All, {"shi", "si", "ci"}}, {"す", Listed::All, {"su"}},
    {"せ", Listed::All, {"se", "ce"}}, {"そ", Listed::All, {"so"}},
    {"た", Listed::All, {"ta"}}, {"ち", Listed::All, {"chi", "ti"}}, {"つ", Listed::All, {"tsu", "tu"}},
    {"て", Listed::All, {"te"}}, {"と", Listed::All, {"to"}},
    {"な", Listed::All, {"na"}}, {"に", Listed::All, {"ni"}}, {"ぬ", Listed::All, {"nu"}},
    {"ね", Listed::All, {"ne"}}, {"の", Listed::All, {"no"}},
    {"は", Listed::All, {"ha"}}, {"ひ", Listed::All, {"hi"}}, {"ふ", Listed::All, {"fu", "hu"}},
    {"へ", Listed::All, {"he"}}, {"ほ", Listed::All, {"ho"}},
    {"ま", Listed::All, {"ma"}}, {"み", Listed::All, {"mi"}}, {"む", Listed::All, {"mu"}},
    {"め", Listed::All, {"me"}}, {"も", Listed::All, {"mo"}},
    {"や", Listed::All, {"ya"}}, {"ゆ", Listed::All, {"yu"}}, {"よ", Listed::All, {"yo"}},
    {"ら", Listed::All, {"ra"}}, {"り", Listed::All, {"ri"}}, {"る", Listed::All, {"ru"}},
    {"れ", Listed::All, {"re"}}, {"ろ", Listed::All, {"ro"}},
    {"わ", Listed::All, {"wa"}}, {"を", Listed::All, {"wo"}}, {"ん", Listed::All, {"nn", "n'", "xn"}},

    {"が", Listed::All, {"ga"}}, {"ぎ", Listed::All, {"gi"}}, {"ぐ", Listed::All, {"gu"}},
    {"げ", Listed::All, {"ge"}}, {"ご", Listed::All, {"go"}},
    {"ざ", Listed::All, {"za"}}, {"じ", Listed::All, {"ji", "zi"}}, {"ず", Listed::All, {"zu"}},
    {"ぜ", Listed::All, {"ze"}}, {"ぞ", Listed::All, {"zo"}},
    {"だ", Listed::All, {"da"}}, {"ぢ", Listed::All, {"di"}}, {"づ", Listed::All, {"du"}},
    {"で", Listed::All, {"de"}}, {"ど", Listed::All, {"do"}},
    {"ば", Listed::All, {"ba"}}, {"び", Listed::All, {"bi"}}, {"ぶ", Listed::All, {"bu"}},
    {"べ", Listed::All, {"be"}}, {"ぼ", Listed::All, {"bo"}},
    {"ぱ", Listed::All, {"pa"}}, {"ぴ", Listed::All, {"pi"}}, {"ぷ", Listed::All, {"pu"}},
    {"ぺ", Listed::All, {"pe"}}, {"ぽ", Listed::All, {"po"}},

    {"きゃ", Listed::All, {"kya", "kixya", "kilya"}},
    {"きゅ", Listed::Some, {"kyu", "kixyu"}}, {"きょ", Listed::Some, {"kyo", "kilyo"}},
    {"しゃ", Listed::All, {"sha", "sya", "shixya", "shilya", "sixya", "silya", "cixya", "cilya"}},
    {"しゅ", Listed::Some, {"shu", "syu", "cilyu"}}, {"しょ", Listed::Some, {"sho", "syo", "sixyo"}},
    {"ちゃ", Listed::All, {"cha", "tya", "cya", "chixya", "chilya", "tixya", "tilya"}},
    {"ちゅ", Listed::Some, {"chu", "tyu", "cyu"}}, {"ちょ", Listed::Some, {"cho", "tyo", "cyo", "tilyo"}},
    {"にゃ", Listed::Some, {"nya", "nixya"}}, {"にゅ", Listed::Some, {"nyu"}}, {"にょ", Listed::Some, {"nyo"}},
    {"ひゃ", Listed::Some, {"hya"}}, {"ひゅ", Listed::Some, {"hyu"}}, {"ひょ", Listed::Some, {"hyo"}},
    {"みゃ", Listed::Some, {"mya"}}, {"みゅ", Listed::Some, {"myu"}}, {"みょ", Listed::Some, {"myo"}},
    {"りゃ", Listed::Some, {"rya"}}, {"りゅ", Listed::Some, {"ryu"}}, {"りょ", Listed::Some, {"ryo", "rilyo"}},
    {"ぎゃ", Listed::Some, {"gya"}}, {"ぎゅ", Listed::Some, {"gyu"}}, {"ぎょ", Listed::Some, {"gyo"}},
    {"じゃ", Listed::All, {"ja", "zya", "jya", "jixya", "jilya", "zixya", "zilya"}},
    {"じゅ", Listed::Some, {"ju", "zyu", "jyu"}}, {"じょ", Listed::Some, {"jo", "zyo", "jyo", "zilyo"}},
    {"びゃ", Listed::Some, {"bya"}}, {"びゅ", Listed::Some, {"byu"}}, {"びょ", Listed::Some, {"byo"}},
    {"ぴゃ", Listed::Some, {"pya"}}, {"ぴゅ", Listed::Some, {"pyu"}}, {"ぴょ", Listed::Some, {"pyo", "pixyo"}},

    {"っか", Listed::All, {"kka", "cca", "xtsuka", "xtsuca", "xtuka", "xtuca",
                           "ltsuka", "ltsuca", "ltuka", "ltuca"}},
    {"っき", Listed::Some, {"kki", "xtuki"}},
    {"っく", Listed::Some, {"kku", "ccu", "qqu", "ltsuqu"}},
    {"っけ", Listed::Some, {"kke"}}, {"っこ", Listed::Some, {"kko", "cco"}},
    {"っさ", Listed::Some, {"ssa"}},
    {"っし", Listed::Some, {"sshi", "ssi", "cci", "xtsushi", "ltuci"}},
    {"っす", Listed::Some, {"ssu"}}, {"っせ", Listed::Some, {"sse", "cce"}}, {"っそ", Listed::Some, {"sso"}},
    {"った", Listed::Some, {"tta", "ltsuta"}},
    {"っち", Listed::All, {"tchi", "cchi", "tti", "xtsuchi", "xtsuti", "xtuchi", "xtuti",
                           "ltsuchi", "ltsuti", "ltuchi", "ltuti"}},
    {"っつ", Listed::All, {"ttsu", "ttu", "xtsutsu", "xtsutu", "xtutsu", "xtutu",
                           "ltsutsu", "ltsutu", "ltutsu", "ltutu"}},
    {"って", Listed::Some, {"tte"}}, {"っと", Listed::Some, {"tto"}},
    {"っぱ", Listed::All, {"ppa", "xtsupa", "xtupa", "ltsupa", "ltupa"}},
    {"っぴ", Listed::Some, {"ppi"}}, {"っぷ", Listed::Some, {"ppu"}}, {"っぺ", Listed::Some, {"ppe"}},
    {"っぽ", Listed::Some, {"ppo", "xtupo"}},
};
// clang-format on

TEST(RomajiUnits, AreTheKanaAskedEachOnceInOrder) {
    // Both sizes are asserted before the loop, because it indexes both tables up to kUnitCount and
    // would run past the end of a shorter one.
    ASSERT_EQ(Units().size(), kUnitCount);
    ASSERT_EQ(kCases.size(), kUnitCount);
    std::set<std::string_view> seen;
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const std::string_view kana = Units()[u].kana;
        EXPECT_EQ(kana, kCases[u].kana) << u;
        // insert reports false for a kana already seen, so a unit entered twice fails here even if
        // both tables repeat it.
        EXPECT_TRUE(seen.insert(kana).second) << kana;
        const std::size_t chars = Hiragana(kana).size();
        // Hiragana returns nothing for text that is not pure hiragana, so a stray character shows
        // up as a count of 0.
        EXPECT_TRUE(chars == 1 || chars == 2) << kana;
    }
}

TEST(RomajiUnits, TakeWhatInputMethodsTakeHepburnFirst) {
    for (std::size_t u = 0; u < kUnitCount; ++u) {
        const Case& c = kCases[u];
        SCOPED_TRACE(c.kana);
        const auto all = Spellings(u);
        // Asserted, since the next line reads the first spelling.
        ASSERT_FALSE(all.empty());
        EXPECT_EQ(all[0], c.spellings[0]);
        const std::set<std::string_view> built(all.begin(), all.end());
        // The set drops repeats, so it is smaller than the list if any spelling was built twice,
        // for instance by two rules that reach the same keys.
        EXPECT_EQ(built.size(), all.size()) << "a spelling repeats";
        const std::set<std::string_view> expected(c.spellings.begin(), c.spellings.end());
        if (c.listed == Listed::All) {
            EXPECT_EQ(built, expected);
        } else {
            // Spellings beyond the listed ones pass unreported here; only a listed one that was
            // not built fails.
            for (std::string_view s : expected) EXPECT_TRUE(built.contains(s)) << s;
        }
    }
}

// The constant must equal the longest spelling, not merely cover it, so it also has to be lowered
// when the longest spellings go. Spellings such as xtsuchi take seven keys.
TEST(RomajiUnits, LongestSpellingFitsEveryUnit) {
    std::size_t longest = 0;
    for (std::size_t u = 0; u < kUnitCount; ++u)
        for (std::string_view s : Spellings(u)) longest = std::max(longest, s.size());
    EXPECT_EQ(longest, kLongestSpelling);
}

// The judge over the whole table: each spelling answers its unit on its last
// key and not before, whatever longer spelling shares its start, and a key
// that leads to no spelling is a miss wherever it comes.
TEST(RomajiJudge, EverySpellingTypedKeyByKeyAnswersItsUnitAndNothingElseDoes) {
    // The test walks along every spelling and at each place tries all 95 keys, not only the right
    // one. The expected verdict comes from the plain list searches above, so the judge is checked
    // against the spellings without repeating its own method.
    const std::string keys = AllKeys();
    for (std::size_t u = 0; u < kUnitCount; ++u)
        for (std::string_view s : Spellings(u)) {
            SCOPED_TRACE(testing::Message() << Units()[u].kana << " " << s);
            for (std::size_t k = 0; k < s.size(); ++k) {
                const std::string_view typed = s.substr(0, k);
                // This holds only while no spelling of a unit is the beginning of another of the
                // same unit. If one were, the longer could never be typed, as the shorter would
                // already have completed the answer.
                const Verdict last = k + 1 == s.size() ? Verdict::Complete : Verdict::Continues;
                ASSERT_EQ(Judge(u, typed, s[k]), last) << k;
                for (char key : keys) {
                    const std::string next = std::string(typed) + key;
                    // Accepted has to be asked first, because BeginsAny is true for a finished
                    // spelling as well and would call it Continues.
                    const Verdict expected = Accepted(u, next)    ? Verdict::Complete
                                             : BeginsAny(u, next) ? Verdict::Continues
                                                                  : Verdict::Miss;
                    ASSERT_EQ(Judge(u, typed, key), expected) << key;
                }
                // At every place, before the first key too, what was typed plus the hint must make
                // a real spelling. For しゃ after "sh" that is "sh" + "a".
                const std::string shown = std::string(typed) + std::string(Remainder(u, typed));
                EXPECT_TRUE(Accepted(u, shown)) << shown;
            }
        }
}

// What a lax game might take but the input methods do not, and the other way
// round: the typed keys, and the place of the first miss (none: all taken).
TEST(RomajiJudge, TakesWhatInputMethodsTakeAndNothingMore) {
    // No index ever equals npos, so a case that is taken in full never enters the miss branch
    // below and needs no flag of its own.
    constexpr std::size_t kTaken = std::string_view::npos;
    struct Case {
        std::string_view kana, typed;
        std::size_t missAt;
    };
    // Some keys are right for one unit and wrong for its neighbour: "tchi" answers っち, but for ち
    // it misses at index 1, since "t" may go on to "ti" and "tc" leads nowhere. Likewise "sya" for
    // さ goes wrong at "y", not at "s".
    const Case cases[] = {
        {"し", "si", kTaken},     {"つ", "tu", kTaken},    {"じゃ", "zya", kTaken}, {"じゃ", "jya", kTaken},
        {"ち", "ti", kTaken},     {"ふ", "hu", kTaken},    {"ん", "n'", kTaken},    {"ん", "xn", kTaken},
        {"っち", "tchi", kTaken}, {"っつ", "ttu", kTaken}, {"っし", "cci", kTaken}, {"っく", "qqu", kTaken},
        {"さ", "sya", 1},         {"っか", "nka", 0},      {"っか", "nnka", 0},     {"っか", "xka", 1},
        {"ぢ", "ji", 0},          {"づ", "zu", 0},         {"を", "o", 0},          {"ち", "tchi", 1},
        {"っつ", "tsu", 1},       {"き", "kya", 1},        {"しゃ", "shya", 2},     {"か", "kka", 1},
        {"ら", "la", 0},          {"い", "wi", 0},         {"っぱ", "pa", 1},       {"っち", "chhi", 1},
        {"ちゃ", "tcha", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kana << " " << c.typed);
        const std::size_t u = Id(c.kana);
        ASSERT_LT(u, kUnitCount);
        // The judge gets all that was typed before with every key, so each step here is a call of
        // its own and nothing has to be reset between cases.
        for (std::size_t k = 0; k < c.typed.size(); ++k) {
            const Verdict v = Judge(u, c.typed.substr(0, k), c.typed[k]);
            // The keys after the first miss are not judged; the case only says where the miss must
            // fall and that every key before it was taken.
            if (k == c.missAt) {
                EXPECT_EQ(v, Verdict::Miss) << k;
                break;
            }
            EXPECT_EQ(v,
                      k + 1 == c.typed.size() && c.missAt == kTaken ? Verdict::Complete : Verdict::Continues)
                << k;
        }
    }
    // A lone n is ん only before another kana; as the whole answer it waits.
    EXPECT_EQ(Judge(Id("ん"), "", 'n'), Verdict::Continues);
}

// Arguments a careful caller would not pass must still give an answer: Miss from Judge and an
// empty result from Spellings and Remainder.
TEST(RomajiJudge, StrayArgumentsAreAMissAndShowNothing) {
    EXPECT_EQ(Judge(kUnitCount, "", 'a'), Verdict::Miss);
    // The largest possible index, for which a bounds check that first adds to the unit would wrap
    // round and let it through.
    EXPECT_EQ(Judge(std::size_t(-1), "", 'a'), Verdict::Miss);
    EXPECT_TRUE(Spellings(kUnitCount).empty());
    EXPECT_EQ(Remainder(kUnitCount, ""), "");
    // What was typed begins no spelling, or is one already.
    const std::size_t shi = Id("し");
    EXPECT_EQ(Judge(shi, "x", 'i'), Verdict::Miss);
    // A finished spelling takes no further key, so the caller has to start again with empty input
    // for the next unit.
    EXPECT_EQ(Judge(shi, "shi", 'i'), Verdict::Miss);
    // Input far longer than any spelling of し has to end in a miss as well, although it begins
    // with a whole one.
    EXPECT_EQ(Judge(shi, "shishishishi", 'i'), Verdict::Miss);
    EXPECT_EQ(Remainder(shi, "x"), "");
    // A whole spelling with one key too many fits nothing, so there is no rest to show.
    EXPECT_EQ(Remainder(shi, "shix"), "");
    // Upper case is the caller's to fold, if it wants to.
    for (char key : {'\0', '\x7f', '\xE3', 'S', '\n'})
        EXPECT_EQ(Judge(shi, "", key), Verdict::Miss) << int(key);
}

// The hint follows the keys already typed, even away from Hepburn: し starts as "shi", but after
// "c" only "ci" is left and the rest is "i". Where several still fit, one is preferred: っか after
// "x" shows "tsuka" and not "tuka".
TEST(RomajiRemainder, ShowsTheRestOfTheMostUsualSpellingThatFits) {
    struct Case {
        std::string_view kana, typed, rest;
    };
    const Case cases[] = {
        {"し", "s", "hi"},    {"し", "", "shi"},      {"し", "c", "i"},      {"ち", "t", "i"},
        {"っか", "", "kka"},  {"っか", "x", "tsuka"}, {"っか", "xtu", "ka"}, {"っか", "c", "ca"},
        {"きゃ", "ky", "a"},  {"きゃ", "ki", "xya"},  {"ん", "n", "n"},      {"っち", "", "tchi"},
        {"っち", "c", "chi"}, {"じゃ", "z", "ya"},    {"しゃ", "sh", "a"},   {"しゃ", "shil", "ya"},
    };
    for (const Case& c : cases) {
        // Stops at a kana that is not in the table, for which every hint would be empty.
        ASSERT_LT(Id(c.kana), kUnitCount) << c.kana;
        EXPECT_EQ(Remainder(Id(c.kana), c.typed), c.rest) << c.kana << " after " << c.typed;
    }
}

// A learner drawn from a seed: each unit typed by one of its spellings; then
// again with one wrong key somewhere, going on with the same spelling after
// it; then once more, following the hint shown after the wrong key.
TEST(RomajiReplay, TenThousandUnitsTypedAsAnInputMethodTakesThem) {
    // The same draw is typed in all three ways, so the two with a mistake differ only in how the
    // learner goes on after it.
    enum class Way { Clean, MissThenOwn, MissThenHint };
    const std::string keys = AllKeys();
    // A fixed seed, and plain remainders instead of a library distribution, give the same draws on
    // every platform, as the standard fixes this generator's output.
    std::mt19937 random{20261218};
    for (int i = 0; i < 10000; ++i) {
        const std::size_t u = random() % kUnitCount;
        const auto all = Spellings(u);
        const std::string_view spelling = all[random() % all.size()];
        // Any place from the first key to the last, so a mistake can also come before anything has
        // been typed.
        const std::size_t wrongAt = random() % spelling.size();
        SCOPED_TRACE(testing::Message() << "draw " << i << ": " << Units()[u].kana << " " << spelling);
        for (const Way way : {Way::Clean, Way::MissThenOwn, Way::MissThenHint}) {
            // A copy, because following the hint may swap the rest of the spelling for another
            // while the loop runs.
            std::string s(spelling);
            std::string typed;
            for (std::size_t k = 0; k < s.size(); ++k) {
                if (way != Way::Clean && k == wrongAt) {
                    char wrong;
                    // Draws again until the key leads nowhere. A key that begins another spelling
                    // would be no mistake: after "s" for し, both "h" and "i" are fine.
                    do wrong = keys[random() % keys.size()];
                    while (BeginsAny(u, typed + wrong));
                    // The wrong key is not added to typed, so the answer goes on from where it
                    // stood and the keys before the mistake still count.
                    ASSERT_EQ(Judge(u, typed, wrong), Verdict::Miss) << wrong;
                    const std::string_view hint = Remainder(u, typed);
                    // Before the last key something is always left to type, so an empty hint would
                    // leave the learner stuck.
                    ASSERT_FALSE(hint.empty());
                    // For きゃ typed as "kilya" with the mistake at index 2, typed is "ki" and the
                    // hint "xya", so s becomes "kixya" and the next key is "x". The loop reads the
                    // size of s afresh each time, so a hint of another length works too.
                    if (way == Way::MissThenHint) s = typed + std::string(hint);
                }
                ASSERT_EQ(Judge(u, typed, s[k]), k + 1 == s.size() ? Verdict::Complete : Verdict::Continues)
                    << typed << " + " << s[k];
                typed += s[k];
            }
            // Whichever way was taken, the keys that were kept must spell the unit, so a mistake
            // leaves no trace in the answer.
            ASSERT_TRUE(Accepted(u, typed));
        }
    }
}

}  // namespace
}  // namespace fuwa::romaji
