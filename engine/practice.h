// The practice engine: the main form's drill state and its handlers. It is
// called by the shell (keys, clicks, timer ticks) and acts only through the
// Screen, Clock, Sound and Random it was given.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "elements.h"
#include "kana_questions.h"
#include "key_questions.h"
#include "modes.h"
#include "path_questions.h"
#include "platform.h"
#include "prompt_questions.h"
#include "record.h"
#include "screen.h"
#include "weak_keys.h"

namespace fuwa {

inline constexpr int kSoundAll = 0, kSoundKeys = 1, kSoundNone = 2;
inline constexpr int kDrillSeconds = 60;
inline constexpr std::string_view kMenuPrompt = "モードを選択してから\r\n\r\nＯＫをクリックしてね！";

// Told of every drill and exam that ends, by space or by the clock, once its
// results are on the screen; never of a drill that is left unfinished.
class DrillListener {
public:
    virtual ~DrillListener() = default;
    // The record's localTime is empty: the engine keeps no calendar.
    virtual void drillEnded(history::DrillRecord record) = 0;
};

// The armed screen's note, by the kind of item, while the history has no deck.
inline constexpr std::string_view kWeakKeysNote = "練習を記録すると、苦手なキーほど多く出題します";
inline constexpr std::string_view kWeakUnitsNote = "練習を記録すると、苦手なかなほど多く出題します";
constexpr std::string_view WeakNoteFor(ItemKind kind) {
    return kind == ItemKind::Key ? kWeakKeysNote : kWeakUnitsNote;
}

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

// Distances on the screen, in pixels, around the target box.
struct Spacing {
    int weakNote;    // from the box to the weak-keys drill's note below it
    int layoutNote;  // from the results' key panels to the keyboard check's line, room allowing
    int boxMargin;   // the box's inner margin beside a question wider than it
    int guideLine;   // from the box to the romaji typed so far
    int wrongKey;    // from the box's top to a wrong key, with no line between
    int underMenu;   // from the mode group to the results' box, when the group reaches it
};
constexpr Spacing kSpacing{24, 12, 8, 4, 140, 8};

// The largest type up to `px`, and no smaller than `least`, in which a text
// `width` by `height` in type `px` fits a room `roomWidth` by `roomHeight`.
int FittingPx(int px, int least, int width, int height, int roomWidth, int roomHeight);

// A text of a prompt broken over two lines where it must be, kept without
// the heap.
struct TwoLines {
    std::array<char, reading::kMaxChars * 3 + 2> bytes{};
    std::size_t size = 0;
    std::string_view view() const { return {bytes.data(), size}; }
};

// The top of a line of the results under the key panels' place (the exam's
// box ends higher), kept above the progress bars, which may come close on a
// small screen.
int UnderKeyPanels(const Screen& s, Element line);

// What of the guide fits a line of `chars` letters (0: all): the end of what
// was typed and the start of the rest.
Guide GuideWindow(const Guide& guide, std::size_t chars);

class PracticeEngine : public DrillState {
public:
    PracticeEngine(Screen& screen, Clock& clock, Sound& sound, Random& random);

    // The guide's share of the key handler; null until the guide is there.
    void setKeyFeedback(KeyFeedback* feedback) { feedback_ = feedback; }
    // Whoever keeps finished drills; null (the default) keeps none.
    void setDrillListener(DrillListener* listener) { listener_ = listener; }
    // Whoever keeps the menu's choices for the next start; null: nobody.
    void setChoiceListener(ChoiceListener* listener) { choiceListener_ = listener; }
    // The history's deck for the drills that deal from it (kDecks); even
    // until told otherwise. One that comes while its drill is armed or under
    // way takes over from the even draw.
    void setCards(const Deck& deck, const Cards& cards);
    // The learner's best characters a minute in a mode that gives its speed,
    // from the history; this run's drills count too.
    void setBest(int mode, std::int32_t charsPerMinute);
    // The target the path's keys must reach (path.h), the default's until
    // given; given before the history is.
    void setPathTarget(const path::Target& target);
    // How many keys the path had unlocked when the learner last used it,
    // kept beside the history: a history read with a stricter target than
    // it was walked by never opens fewer. Given before the history is; an
    // empty history (none kept, recording off) starts from the beginning.
    void setPathKept(std::size_t unlocked) { pathKept_ = unlocked; }
    // What to keep for setPathKept at the next start: the keys unlocked while
    // the path walks on from a history; none otherwise.
    std::size_t pathToKeep() const { return pathFromHistory_ ? paths_.walk().unlocked() : 0; }
    // The history's drills of the path, key by key; this run's drills count
    // too. A key unlocked stays unlocked. Taken up at once by a path drill
    // armed or under way.
    void setPathProgress(std::span<const path::KeyPresses> rows);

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

    // Each kind of drill's questions, and the one chosen at the last OK.
    KeyQuestions& keys() { return keys_; }
    const KeyQuestions& keys() const { return keys_; }
    KanaQuestions& kana() { return kana_; }
    const KanaQuestions& kana() const { return kana_; }
    PromptQuestions& prompts() { return prompts_; }
    const PromptQuestions& prompts() const { return prompts_; }
    PathQuestions& path() { return paths_; }
    const PathQuestions& path() const { return paths_; }

    // The drill just ended as the history keeps it (without the local time).
    history::DrillRecord makeRecord(history::EndedBy endedBy) const;

private:
    void placeElements();
    Questions& questionsFor(int mode);
    // The deck the drill chosen at OK deals from; empty cards (even) for a
    // mode that does not deal from the history.
    const Cards& cardsOfDrill() const;
    void startDrill();
    void NextQuestion();
    void judge(char32_t key);
    void endBySpace();
    void endDrill(history::EndedBy endedBy);
    // Label6 with the menu prompt, centred on the screen.
    void showMenuPrompt();
    void ShowResults();
    void showExam();
    void showAccuracy(std::string_view accuracy);
    void showCounters(std::int64_t correct);
    void showKeyPanels(std::string_view slowest, std::string_view fastest, bool shown);
    // The keyboard check's line on the results, or none.
    void showLayoutNote();
    // The armed screen's note that the drill learns once drills are kept.
    void showWeakNote(std::string_view text);
    void showWrongKey(char32_t key, int top);
    // The line under the box of a drill that shows one.
    void showGuide(const Guide& guide);
    // The target box, widened about its centre when the question needs it.
    void fitTargetBox();
    // A prompt in the box, and its reading under it, each in the largest type
    // that fits the screen, on two lines where one would be too small
    // (prompt_screen.cpp).
    void fitPrompt(std::string_view writing, std::string_view reading);
    void showReading();
    void restoreTextHeights();
    void showSpeed(const Speed& speed);
    void fitWrongKey();
    // A drill's note on the armed screen, and its line on the results
    // (path_screen.cpp).
    void showArmedNote(std::string_view note);
    void showResultLine(std::string_view line);
    // The note's text in its design's type, then at `top` in the largest
    // type that keeps it whole between the screen's sides and above `bottom`.
    void setPathNote(std::string_view text);
    void fitPathNote(int top, int bottom);

    Screen& screen_;
    Clock& clock_;
    Sound& sound_;
    Random& random_;
    KeyFeedback* feedback_ = nullptr;
    DrillListener* listener_ = nullptr;
    ChoiceListener* choiceListener_ = nullptr;
    KeyQuestions keys_;
    KanaQuestions kana_;
    PromptQuestions prompts_;
    PathQuestions paths_;
    path::Target pathTarget_;
    std::size_t pathKept_ = 0;
    bool pathFromHistory_ = false;
    Questions* questions_ = &keys_;
    // The mode and layout chosen at the last OK.
    int mode_ = kModeStart, layout_ = 0;
    std::array<Cards, kDecks.size()> cards_{};
    // A prompt's texts as shown, on one line or two, and how many romaji
    // letters the guide's line has room for (0: as many as there are).
    TwoLines promptText_, readingText_;
    std::size_t guideChars_ = 0;
    bool prompted_ = false;        // a prompt has changed the type since the last OK
    bool pathNoteShrunk_ = false;  // the path's note is in a smaller type than designed
    // The best characters a minute of each mode, 0 for none yet.
    std::array<std::int32_t, kModes.size()> best_{};
    const Cards noCards_{};
};

}  // namespace fuwa
