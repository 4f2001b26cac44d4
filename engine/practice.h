// The practice engine: the main form's drill state and its handlers. It is
// called by the shell (keys, clicks, timer ticks) and acts only through the
// Screen, Clock, Sound and Random it was given.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "elements.h"
#include "platform.h"
#include "record.h"
#include "romaji.h"
#include "screen.h"
#include "weak_keys.h"

namespace fuwa {

inline constexpr int kModeExam = 5;
inline constexpr int kModeGuide = 6;
inline constexpr int kSoundAll = 0, kSoundKeys = 1, kSoundNone = 2;
inline constexpr int kDrillSeconds = 60;
inline constexpr std::string_view kMenuPrompt = "モードを選択してから\r\n\r\nＯＫをクリックしてね！";

// The characters a mode drills on a layout (0 = Japanese JIS, anything else =
// English US); empty for the guide and for unknown modes.
std::string_view PoolFor(int mode, int layout);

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

struct KeyStat {
    std::uint32_t TotalMs = 0;  // wraps
    std::uint32_t Hits = 0;
    std::uint32_t Misses = 0;  // wrong keys typed while this key was asked
};

// Told of every drill and exam that ends, by space or by the clock, once its
// results are on the screen; never of a drill that is left unfinished.
class DrillListener {
public:
    virtual ~DrillListener() = default;
    // The record's localTime is empty: the engine keeps no calendar.
    virtual void drillEnded(history::DrillRecord record) = 0;
};

// The same cards for every unit (none included).
bool IsEven(const UnitCards& cards);

// Cards are dealt without putting back, so that within a deck every item
// comes up as often as its cards say and none is left out for long; never
// the item just asked while another is left. A deck is spent when it holds
// nothing but that item.
template <class T>
bool IsSpent(const std::vector<T>& deck, T last) {
    return std::all_of(deck.begin(), deck.end(), [last](T card) { return card == last; });
}

// Takes one card other than `last` from a deck that is not spent.
template <class T>
T TakeCard(std::vector<T>& deck, T last, Random& random) {
    for (;;) {
        const std::size_t i = random.below(static_cast<std::uint32_t>(deck.size()));
        const T card = deck[i];
        if (card == last) continue;
        deck[i] = deck.back();
        deck.pop_back();
        return card;
    }
}

inline constexpr std::string_view kWeakKeysNote = "練習を記録すると、苦手なキーほど多く出題します";
inline constexpr std::string_view kWeakUnitsNote = "練習を記録すると、苦手なかなほど多く出題します";

// The menu's three choices, each an item's index in its group.
struct MenuChoice {
    int mode = kModeStart;
    int layout = kKeyStart;
    int sound = kSoundStart;
    friend constexpr bool operator==(const MenuChoice&, const MenuChoice&) = default;
};

// Whether each choice is one of its group's items.
constexpr bool IsValidChoice(const MenuChoice& c) {
    const auto in = [](int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    return in(c.mode, kModeItems.size()) && in(c.layout, kKeyItems.size()) && in(c.sound, kSoundItems.size());
}

// Told what the menu held each time OK (or F1) starts a drill or a guide.
class ChoiceListener {
public:
    virtual ~ChoiceListener() = default;
    virtual void choiceMade(const MenuChoice& choice) = 0;
};

class PracticeEngine {
public:
    static constexpr int kFirstCode = 33, kLastCode = 126;

    PracticeEngine(Screen& screen, Clock& clock, Sound& sound, Random& random);

    // The guide's share of the key handler; null until the guide is there.
    void setKeyFeedback(KeyFeedback* feedback) { feedback_ = feedback; }
    // Whoever keeps finished drills; null (the default) keeps none.
    void setDrillListener(DrillListener* listener) { listener_ = listener; }
    // Whoever keeps the menu's choices for the next start; null: nobody.
    void setChoiceListener(ChoiceListener* listener) { choiceListener_ = listener; }
    // The weak-keys drill's deck for a layout (0 Japanese, else English);
    // even until told otherwise. One that comes while the drill is armed or
    // under way takes over from the even draw.
    void setKeyCards(int layout, const KeyCards& cards);
    // The romaji drill's deck, the same on both keyboards; even until told
    // otherwise, and taken up as the weak-keys deck is.
    void setUnitCards(const UnitCards& cards);

    // Start-up: places the menu, selects its choices (the design's own when
    // those given are not all valid), sets the first texts, visibilities
    // and timers.
    void FormCreate(const MenuChoice& start = {});
    // What the menu holds now.
    MenuChoice choice() const;
    // OK, by click on OKButton1 or by F1.
    void ActOKExecute();
    // Every typed character, whichever element has the focus. Returns false
    // only when the character must be left to the window system (a space in
    // the exam); otherwise it is consumed.
    bool FormKeyPress(char32_t key);
    // Timer ticks. A tick that arrives while its timer is switched off is
    // stale and changes nothing.
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    // Back to the menu: the drill stops, the choices and the prompt come
    // back. Each way back differs a little: space also stops the clock, the
    // clock leaves the guide's heading alone, and a guide's return button
    // (which hides its own panel first) also brings back OK and Exit.
    enum class MenuFrom : std::uint8_t { Space, Clock, Guide };
    void backToMenu(MenuFrom from);

    // Whether the next key may sound: a drill is armed or running, or a
    // guide is shown, and the sound choice is not なし.
    bool wantsSound() const;

    KeyStat& stat(std::uint8_t code) { return KeyStats[code - kFirstCode]; }

    // The drill state, named as on the main form.
    std::string_view KeyPool;
    std::uint8_t CurrentKey = 0;
    bool Running = false;
    std::uint32_t QuestionStartTick = 0;
    std::uint32_t ElapsedSeconds = 0;
    std::array<KeyStat, kLastCode - kFirstCode + 1> KeyStats{};
    std::int32_t QuestionCount = 0;
    std::int32_t MissCount = 0;
    std::int32_t SpacePresses = 0;
    // What was typed instead of each asked key (rows as KeyStats), by the
    // typed code; anything beyond ASCII counts under history::kOtherKey.
    // Counts saturate.
    static constexpr int kWrongCodes = 128;
    using WrongCounts = std::array<std::uint16_t, kWrongCodes>;
    // Made with the first drill, so that the menu does not carry it.
    std::vector<WrongCounts> WrongKeys;
    std::uint16_t wrongCount(char asked, char32_t typed) const;
    // For the keyboard check on the results.
    FirstAnswers FirstAnswerCounts{};

    // The romaji drill. QuestionCount counts units asked (answered, or left
    // with keys typed for them when the drill ends), MissCount wrong keys.
    static constexpr std::size_t kNoUnit = SIZE_MAX;
    std::size_t CurrentUnit = kNoUnit;  // never cleared, as CurrentKey
    std::array<KeyStat, romaji::kUnitCount> UnitStats{};
    std::vector<WrongCounts> UnitWrongKeys;  // made at OK, as WrongKeys
    std::int32_t UnitsCorrect = 0;           // answered without a miss
    // What has been typed for the unit asked now.
    std::string_view typedRomaji() const { return {typed_.data(), typedSize_}; }

    // The drill just ended as the history keeps it (without the local time).
    history::DrillRecord makeRecord(history::EndedBy endedBy) const;

private:
    void startDrill();
    void NextQuestion();
    // The next question's character, never the one asked last.
    char draw();
    char drawFromDeck();
    // The weak-keys deck of the layout chosen.
    const KeyCards& cards() const;
    void judge(char32_t key);
    void endBySpace();
    // Label6 with the menu prompt, centred on the screen.
    void showMenuPrompt();
    void ShowResults();
    void showAccuracy(std::string_view accuracy);
    void showCounters(std::int64_t correct);
    void showKeyPanels(std::string_view slowest, std::string_view fastest, bool shown);
    // The keyboard check's line on the results, or none.
    void showLayoutNote();
    void tellListener(history::EndedBy endedBy);
    // The armed screen's note that the drill learns once drills are kept.
    void showWeakNote(std::string_view text);

    // The romaji drill (kana_drill.cpp).
    bool kanaMode() const;
    void armUnits();
    void NextUnit();
    std::size_t drawUnit();
    void judgeUnit(char32_t key);
    void showWrongKey(char32_t key, int top);
    void showRomaji(bool withRest);
    // The target box, widened about its centre when the unit needs it.
    void fitTargetBox();
    // Counts the unit on the screen as asked when keys were typed for it.
    void closeUnit();
    void showUnitResults(std::int32_t correct);
    void addUnits(history::DrillRecord& record) const;

    Screen& screen_;
    Clock& clock_;
    Sound& sound_;
    Random& random_;
    KeyFeedback* feedback_ = nullptr;
    DrillListener* listener_ = nullptr;
    ChoiceListener* choiceListener_ = nullptr;
    // The weak-keys drill: each layout's deck, and what is left of the one
    // being dealt in this drill.
    std::array<KeyCards, 2> cards_{};
    std::vector<char> deck_;
    bool dealing_ = false;
    // Whether the question asked now has had its first answer.
    bool answered_ = false;
    // The romaji drill's deck, what is left of it in this drill, and the
    // keys typed for the unit asked now.
    UnitCards unitCards_{};
    std::vector<std::uint8_t> unitDeck_;
    bool dealingUnits_ = false;
    std::array<char, romaji::kLongestSpelling> typed_{};
    std::size_t typedSize_ = 0;
    bool unitMissed_ = false;
};

// Counts a wrong key in its asked key's (or unit's) row.
void CountWrongKey(PracticeEngine::WrongCounts& counts, char32_t typed);

// The accuracy text: the quotient rounded to hundredths (halfway goes down),
// at most 15 significant digits, trailing zeros and point stripped.
std::string AccuracyText(std::int32_t questions, std::int32_t misses);
// The exam grade for d = questions - misses.
std::string_view GradeFor(std::int32_t d);

}  // namespace fuwa
