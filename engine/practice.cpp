/*
 * Runs a typing drill from the menu to its results: it asks one character at a time, judges and
 * times the keys typed, and stops on a space or when the clock runs out. ActOKExecute arms a
 * drill, a space in FormKeyPress starts it, and a right key takes judge on to NextQuestion. Both
 * endings go through backToMenu, ShowResults and then the listener. Armed has no flag of its own:
 * it is OKButton1 disabled while Running is false. The counters are cleared at OK and not at the
 * end, so the results and the record can still read them. In kana mode the same handlers branch to
 * unit versions of these steps.
 */
#include "practice.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

#include "elements.h"

namespace fuwa {

namespace {

// Japanese JIS rows; the number row and the lower row both end in the key
// that types a backslash, so the all-rows pool holds it twice.
constexpr std::string_view kJaRows[] = {"1234567890-^\\", "qwertyuiop@[", "asdfghjkl;:]", "zxcvbnm,./\\"};
// The rows joined in order, 13 + 12 + 12 + 11 = 48 characters. PoolFor hands out views of these
// literals, so KeyPool owns nothing and stays valid.
constexpr std::string_view kJaAll = "1234567890-^\\qwertyuiop@[asdfghjkl;:]zxcvbnm,./\\";
constexpr std::string_view kEnRows[] = {"`1234567890-=", "qwertyuiop[]", "asdfghjkl;'\\", "zxcvbnm,./"};
constexpr std::string_view kEnAll = "`1234567890-=qwertyuiop[]asdfghjkl;'\\zxcvbnm,./";

constexpr std::string_view kStartPrompt = "開始するときは\r\n\r\nスペース・キー";
constexpr std::string_view kGuidePrompt =
    "キーの位置と使う指を覚えてねッ！\r\n\r\n画面を見ながらキーを打ってねッ！";
constexpr std::string_view kExamTime = "　検定時間は　\r\n\r\n　６０秒です　";
constexpr std::string_view kPracticeTime = "　練習時間は　\r\n\r\n　６０秒です　";

constexpr char32_t kSpace = U' ';
// Between the target box and the weak-keys drill's note below it.
constexpr int kWeakNoteGap = 24;
// Between the results' key panels and the keyboard check's line below them,
// when there is room.
constexpr int kLayoutNoteGap = 12;

// A short text built on the stack, so that no handler needs the heap.
class Text {
public:
    // Copies what still fits and drops the rest, so the text never grows past kCap bytes. The
    // limit counts bytes, not characters; a kana takes three.
    Text& operator<<(std::string_view s) {
        const std::size_t n = s.size() < kCap - size_ ? s.size() : kCap - size_;
        std::memcpy(buf_ + size_, s.data(), n);
        size_ += n;
        return *this;
    }
    // A number is added whole or not at all: when to_chars runs out of room, size_ stays as it was
    // and the partly written bytes do not count.
    Text& operator<<(std::int64_t v) {
        const auto r = std::to_chars(buf_ + size_, buf_ + kCap, v);
        if (r.ec == std::errc{}) size_ = static_cast<std::size_t>(r.ptr - buf_);
        return *this;
    }
    // The view points into this object, so it must be used before the Text goes out of scope.
    std::string_view view() const { return {buf_, size_}; }

private:
    static constexpr std::size_t kCap = 96;
    // Left uninitialised; only the first size_ bytes are ever read.
    char buf_[kCap];
    std::size_t size_ = 0;
};

// One code point as UTF-8; anything that is not a Unicode scalar value shows
// as the replacement character rather than as broken bytes.
struct Utf8Char {
    // Not terminated by a zero; size says how many of the bytes count.
    char bytes[4];
    std::size_t size;
    std::string_view view() const { return {bytes, size}; }
};

// Example: U+3042 takes the three-byte branch. Its top four bits give 0xE0 | 3 = E3, the middle
// six give 0x80 | 1 = 81 and the low six give 0x80 | 2 = 82.
Utf8Char EncodeUtf8(char32_t c) {
    // Must come before the length is chosen: the replacement 0xFFFD then goes through the
    // three-byte branch like any other character.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
    Utf8Char out{};
    if (c < 0x80) {
        out.bytes[0] = static_cast<char>(c);
        out.size = 1;
    } else if (c < 0x800) {
        out.bytes[0] = static_cast<char>(0xC0 | (c >> 6));
        out.bytes[1] = static_cast<char>(0x80 | (c & 0x3F));
        out.size = 2;
    } else if (c < 0x10000) {
        out.bytes[0] = static_cast<char>(0xE0 | (c >> 12));
        out.bytes[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | (c & 0x3F));
        out.size = 3;
    } else {
        out.bytes[0] = static_cast<char>(0xF0 | (c >> 18));
        out.bytes[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out.bytes[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out.bytes[3] = static_cast<char>(0x80 | (c & 0x3F));
        out.size = 4;
    }
    return out;
}

}  // namespace

// Example: on layout 0 with '@' asked, typing '@' raises right[0] and typing '[' raises
// otherLayout[0]. Typing 'p' changes nothing.
void NoteFirstAnswer(FirstAnswers& answers, int layout, char asked, char32_t typed) {
    const bool japanese = layout == 0;
    for (std::size_t i = 0; i < kLayoutPairs.size(); ++i) {
        const LayoutPair p = kLayoutPairs[i];
        const char chosen = japanese ? p.japanese : p.english;
        const char other = japanese ? p.english : p.japanese;
        // Within one layout the five characters are all different, so at most one pair matches and
        // the loop can return after it.
        if (asked != chosen) continue;
        std::uint16_t* n = typed == static_cast<unsigned char>(chosen)  ? &answers.right[i]
                           : typed == static_cast<unsigned char>(other) ? &answers.otherLayout[i]
                                                                        : nullptr;
        // Stops at 65535, since wrapping to 0 would turn a strong sign into none.
        if (n != nullptr && *n < UINT16_MAX) ++*n;
        return;
    }
}

std::string_view KeyboardHint(int mode, int layout, const FirstAnswers& answers) {
    if (PoolFor(mode, layout).empty()) return {};
    int right = 0, other = 0;
    for (std::uint16_t n : answers.right) right += n;
    for (std::uint16_t n : answers.otherLayout) other += n;
    // Example: two answers from the other layout against one right answer give the hint, while
    // three against three do not. A single slip is never enough.
    if (other < 2 || other <= right) return {};
    return layout == 0 ? kSeemsEnglish : kSeemsJapanese;
}

std::string_view PoolFor(int mode, int layout) {
    const bool japanese = layout == 0;
    // Modes 0 to 3 index the row tables directly, so the order of the rows must follow the order
    // of the menu's items.
    if (mode >= 0 && mode <= 3) return japanese ? kJaRows[mode] : kEnRows[mode];
    if (mode == 4 || mode == kModeExam || mode == kModeWeakKeys) return japanese ? kJaAll : kEnAll;
    return {};
}

// Keeps references, not copies: the four objects must outlive the engine.
PracticeEngine::PracticeEngine(Screen& screen, Clock& clock, Sound& sound, Random& random)
    : screen_(screen), clock_(clock), sound_(sound), random_(random) {}

void PracticeEngine::FormCreate(const MenuChoice& start) {
    Screen& s = screen_;
    const int sw = s.screenWidth();
    const int sh = s.screenHeight();

    // The choices are taken or refused together: one index out of range puts all three groups back
    // to their defaults.
    const MenuChoice chosen = IsValidChoice(start) ? start : MenuChoice{};
    s.setItemIndex(el::ModeSelect, chosen.mode);
    s.setItemIndex(el::KeySelect, chosen.layout);
    s.setItemIndex(el::SoundSelect, chosen.sound);

    s.setLeft(el::ModeSelect, 50);
    s.setTop(el::ModeSelect, 110);
    s.setLeft(el::KeySelect, 220);
    s.setTop(el::KeySelect, 110);
    s.setLeft(el::SoundSelect, 220);
    s.setTop(el::SoundSelect, 200);
    s.setLeft(el::Panel8, 50);
    s.setTop(el::Panel8, 350);

    s.hide(el::Panel6);
    s.hide(el::PanelNigate);
    s.hide(el::PanelTokui);

    // Centred works from the size the element has now, so the position has to be set again if the
    // size changes later.
    s.setLeft(el::KP, Centred(sw, s.width(el::KP)));
    s.setTop(el::KP, Centred(sh, s.height(el::KP)));
    s.hide(el::KP);

    s.setLeft(el::Panel1, 50);
    s.setLeft(el::Panel2, 200);

    s.setLeft(el::KeyPanel, Centred(sw, s.width(el::KeyPanel)));
    s.setTop(el::KeyPanel, Centred(sh, s.height(el::KeyPanel)));
    s.setLeft(el::EKeyPanel, Centred(sw, s.width(el::EKeyPanel)));
    s.setTop(el::EKeyPanel, Centred(sh, s.height(el::EKeyPanel)));

    // The truncating division comes before the shift of 100.
    s.setLeft(el::PanelNigate, Centred(sw, s.width(el::PanelNigate)) - 100);
    s.setTop(el::PanelNigate, 350);
    s.setLeft(el::PanelTokui, Centred(sw, s.width(el::PanelTokui)) + 100);
    s.setTop(el::PanelTokui, 350);

    s.setText(el::Label1, "");
    s.setText(el::Label2, "");
    // The text goes in before the label is centred, because the centring reads its width.
    s.setText(el::Label3, kMenuPrompt);
    s.setLeft(el::Label3, Centred(sw, s.width(el::Label3)));
    s.show(el::Label3);

    s.hide(el::Label6);
    s.hide(el::fuwa);

    s.setText(el::Label7, "");
    s.setText(el::Label8, "");
    s.setText(el::Label9, "");
    s.hide(el::Panel8);

    // Both timers start switched off; Timer1 is switched on by the first question and Timer2 by
    // the results.
    s.setTimer(el::Timer1, false);
    s.setTimer(el::Timer2, false);
    s.setInterval(el::Timer1, 30);

    SpacePresses = 0;
}

void PracticeEngine::ActOKExecute() {
    Screen& s = screen_;
    // While a drill is armed or running the button is disabled, and F1 with it.
    if (!s.isEnabled(el::OKButton1)) return;
    // Told before the branches below, so a guide is reported as well as a drill.
    if (choiceListener_ != nullptr) choiceListener_->choiceMade(choice());

    SpacePresses = 0;
    // Clears away the menu and whatever the last results left on the screen.
    for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect, el::Panel8, el::PanelNigate,
                      el::PanelTokui, el::KP, el::Label5, el::Label6})
        s.hide(e);
    if (s.isVisible(el::LayoutNote)) s.hide(el::LayoutNote);

    const int mode = s.itemIndex(el::ModeSelect);
    const int layout = s.itemIndex(el::KeySelect);
    // Holds for the whole drill: draw and drawFromDeck use this view and do not look at the mode
    // again.
    KeyPool = PoolFor(mode, layout);

    if (mode == kModeGuide) {
        s.show(layout == 0 ? el::KeyPanel : el::EKeyPanel);
        s.hide(el::Label3);
        s.hide(el::Panel1);
        s.hide(el::Panel2);
        s.setText(el::Label12, kGuidePrompt);
        s.setLeft(el::Label12, Centred(s.screenWidth(), s.width(el::Label12)));
        s.show(el::Label12);
        // The guide leaves OKButton1 enabled, so a space typed in it cannot start a drill in
        // FormKeyPress.
        return;
    }

    // Only a drill with something to ask is armed; the OK button stays
    // usable otherwise.
    if (!KeyPool.empty()) {
        // Cleared only when a drill is armed, so opening the guide keeps the counts of the last
        // drill.
        KeyStats.fill(KeyStat{});
        // One row for each code from 33 to 126, which makes 94 rows of 128 counts. judge indexes
        // them by CurrentKey - kFirstCode.
        WrongKeys.assign(kLastCode - kFirstCode + 1, WrongCounts{});
        FirstAnswerCounts = {};
        s.setEnabled(el::OKButton1, false);
    }
    if (mode == kModeKana) armUnits();
    // Starts at -1 because judge counts the closing space too. Ten keys and the space give -1 + 11
    // = 10 questions.
    QuestionCount = -1;
    MissCount = 0;

    // A two-kana unit of the last romaji drill may have widened the box.
    for (Element box : {el::Panel6, el::Panel7})
        if (s.width(box) != MainElement(box).width) s.setWidth(box, MainElement(box).width);
    s.setLeft(el::Panel6, Centred(s.screenWidth(), s.width(el::Panel6)));
    s.setTop(el::Panel6, Centred(s.screenHeight(), s.height(el::Panel6)));
    s.show(el::Panel6);

    s.show(el::Label1);
    s.setText(el::Label1, "");

    s.hide(el::Label12);

    s.setText(el::Label3, kStartPrompt);
    s.setLeft(el::Label3, Centred(s.screenWidth(), s.width(el::Label3)));
    s.show(el::Label3);

    // Weak keys or kana with nothing recorded yet: an even draw, and the
    // learner is told why.
    if (mode == kModeWeakKeys && IsEven(cards(), KeyPool)) showWeakNote(kWeakKeysNote);
    if (mode == kModeKana && IsEven(unitCards_)) showWeakNote(kWeakUnitsNote);
}

void PracticeEngine::showWeakNote(std::string_view text) {
    Screen& s = screen_;
    if (s.text(el::WeakNote) != text) s.setText(el::WeakNote, text);
    s.setLeft(el::WeakNote, Centred(s.screenWidth(), s.width(el::WeakNote)));
    // Hangs below the target box, so it follows any change in the box's place or height.
    s.setTop(el::WeakNote, s.top(el::Panel6) + s.height(el::Panel6) + kWeakNoteGap);
    s.show(el::WeakNote);
}

MenuChoice PracticeEngine::choice() const {
    return {screen_.itemIndex(el::ModeSelect), screen_.itemIndex(el::KeySelect),
            screen_.itemIndex(el::SoundSelect)};
}

void PracticeEngine::setKeyCards(int layout, const KeyCards& cards) {
    // Stored whatever is on the screen; the rest only matters to a weak-keys drill on this same
    // layout that is already armed or running.
    cards_[layout == 0 ? 0 : 1] = cards;
    Screen& s = screen_;
    // A disabled OK button covers both armed and running. An armed drill needs no more than the
    // note hidden, because startDrill sets dealing_ itself from the stored cards.
    const bool shown = s.itemIndex(el::ModeSelect) == kModeWeakKeys && !s.isEnabled(el::OKButton1) &&
                       (layout == 0) == (s.itemIndex(el::KeySelect) == 0);
    if (!shown || IsEven(cards, KeyPool)) return;
    if (s.isVisible(el::WeakNote)) s.hide(el::WeakNote);
    // Dealt from the next question on.
    if (Running) dealing_ = true;
}

const KeyCards& PracticeEngine::cards() const {
    return cards_[screen_.itemIndex(el::KeySelect) == 0 ? 0 : 1];
}

bool PracticeEngine::wantsSound() const {
    // The mode group stands for the menu here: ActOKExecute hides it and backToMenu shows it
    // again.
    return !screen_.isVisible(el::ModeSelect) && screen_.itemIndex(el::SoundSelect) != kSoundNone;
}

bool PracticeEngine::FormKeyPress(char32_t key) {
    Screen& s = screen_;
    // The space is left out because it starts and ends drills instead of answering. An armed drill
    // that has not started is silent too.
    if (key != kSpace && s.itemIndex(el::SoundSelect) != kSoundNone &&
        (Running || s.isVisible(el::EKeyPanel) || s.isVisible(el::KeyPanel)))
        sound_.PlayKeySound();

    // Runs before judge, which may already move CurrentKey on to the next question.
    if (feedback_ != nullptr) feedback_->feedback(key);

    if (Running) {
        // The exam cannot be ended early; its space goes on to the window.
        if (key == kSpace && s.itemIndex(el::ModeSelect) == kModeExam) return false;
        judge(key);
    } else if (key == kSpace && !s.isEnabled(el::OKButton1)) {
        // Reached only with Running false and OK disabled, which is the armed state. In the menu
        // OK is enabled and the space does nothing.
        startDrill();
    }
    return true;
}

void PracticeEngine::startDrill() {
    Screen& s = screen_;
    ++SpacePresses;
    // ActOKExecute set the count to 0, so the press that starts the drill makes it 1 and the music
    // starts once.
    if (s.itemIndex(el::SoundSelect) == kSoundAll && SpacePresses == 1) sound_.StartMusic();
    s.setTimer(el::Timer3, true);
    Running = true;
    s.setText(el::Label3, s.itemIndex(el::ModeSelect) == kModeExam ? kExamTime : kPracticeTime);
    if (s.isVisible(el::WeakNote)) s.hide(el::WeakNote);
    // The last drill may have left cards behind. Emptying the deck makes the first draw fill it
    // from the current cards.
    deck_.clear();
    dealing_ = s.itemIndex(el::ModeSelect) == kModeWeakKeys && !IsEven(cards(), KeyPool);
    unitDeck_.clear();
    // QuestionCount is set to 0 below this for kana, replacing the -1 that suits counting by key
    // press.
    dealingUnits_ = kanaMode() && !IsEven(unitCards_);
    // Units are counted as they are answered, not key by key.
    if (kanaMode()) QuestionCount = 0;
    // Must come before NextQuestion, so that the first character already depends on the new seed.
    random_.seed(clock_.seedCounter());
    NextQuestion();
}

// In the even draw every place in the pool is equally likely, so a character held twice comes up
// twice as often: the backslash has 2 chances in 48 in the full Japanese pool.
char PracticeEngine::draw() {
    if (dealing_) return drawFromDeck();
    const auto n = static_cast<std::uint32_t>(KeyPool.size());
    char c;
    // Draws again while the result repeats the last question. This ends only because a pool holds
    // at least two different characters. CurrentKey is 0 before the first question and excludes
    // nothing.
    do {
        c = KeyPool[random_.below(n)];
    } while (static_cast<std::uint8_t>(c) == CurrentKey);
    return c;
}

char PracticeEngine::drawFromDeck() {
    const auto last = static_cast<char>(CurrentKey);
    // An empty deck counts as spent as well, so the first question of a drill takes this path.
    if (IsSpent(deck_, last)) {
        const KeyCards& counts = cards();
        // New cards go on top of any left of the last key, so those are not lost. A key whose
        // count is 3 gets three cards.
        for (std::size_t i = 0; i < KeyPool.size(); ++i) {
            const char c = KeyPool[i];
            // A key twice in the pool is dealt once.
            if (KeyPool.find(c) != i) continue;
            // Rows start at code 33, so 'a', code 97, is row 64.
            const auto row = static_cast<std::size_t>(static_cast<unsigned char>(c) - kFirstCode);
            deck_.insert(deck_.end(), counts[row], c);
        }
        // Still spent after the refill means that no other key has a card. TakeCard must not be
        // called then, since its loop waits for a different card.
        if (IsSpent(deck_, last)) return deck_.empty() ? KeyPool[0] : last;
    }
    return TakeCard(deck_, last, random_);
}

void PracticeEngine::NextQuestion() {
    if (kanaMode()) {
        NextUnit();
        return;
    }
    Screen& s = screen_;
    const char c = draw();
    // Set before anything else happens, as judge, stat and the next draw all go by it.
    CurrentKey = static_cast<std::uint8_t>(c);

    s.setText(el::Label1, std::string_view(&c, 1));
    s.setLeft(el::Label1, Centred(s.width(el::Panel7), s.width(el::Label1)));
    s.setTop(el::Label1, Centred(s.height(el::Panel7), s.height(el::Label1)));
    s.setText(el::Label2, "");
    s.hide(el::fuwa);
    // Back to empty before Timer1 is switched on below; the timer may have been resting at a full
    // bar.
    s.setPosition(el::ProgressBar1, 0);
    answered_ = false;
    // Taken after the character is on the screen, so the time to draw and place it is not charged
    // to the learner.
    QuestionStartTick = clock_.tickMs();
    s.setTimer(el::Timer1, true);
}

void PracticeEngine::judge(char32_t key) {
    if (kanaMode()) {
        judgeUnit(key);
        return;
    }
    Screen& s = screen_;
    // Counts presses, not questions: right keys, wrong keys and the closing space each add one.
    ++QuestionCount;

    // A space ends the drill; it answers nothing.
    if (!answered_ && key != kSpace) {
        // Only the first key per question tells about the keyboard; later tries may already be
        // corrections.
        answered_ = true;
        NoteFirstAnswer(FirstAnswerCounts, s.itemIndex(el::KeySelect), static_cast<char>(CurrentKey), key);
    }

    // The range check keeps stat inside KeyStats. A space, code 32, falls below it and goes on to
    // end the drill.
    if (key == CurrentKey && key >= kFirstCode && key <= kLastCode) {
        KeyStat& st = stat(CurrentKey);
        // The start tick is not reset by a miss, so the time includes wrong tries. Across a wrap,
        // from 4294967290 to 20, the difference is still 26.
        st.TotalMs += clock_.tickMs() - QuestionStartTick;  // modulo 2^32
        ++st.Hits;
        NextQuestion();
        return;
    }
    if (key == kSpace) {
        endBySpace();
        return;
    }

    // The question stays the same after a miss, so one character can collect several misses before
    // it is answered.
    ++MissCount;
    if (CurrentKey >= kFirstCode && CurrentKey <= kLastCode) {
        ++stat(CurrentKey).Misses;
        if (!WrongKeys.empty()) CountWrongKey(WrongKeys[CurrentKey - kFirstCode], key);
    }
    showWrongKey(key, s.top(el::Panel6) + 140);
}

// Below the target box, with the mascot beside it, and the miss sound.
void PracticeEngine::showWrongKey(char32_t key, int top) {
    Screen& s = screen_;
    // Kept in a local because the view passed on points into it.
    const Utf8Char typed = EncodeUtf8(key);
    s.setText(el::Label2, typed.view());
    const int left = Centred(s.width(el::FuwaForm1), s.width(el::Label2));
    s.setLeft(el::Label2, left);
    s.setTop(el::Label2, top);
    s.show(el::Label2);
    s.setLeft(el::fuwa, left + s.width(el::Label2) + 50);
    s.setTop(el::fuwa, top + 70);
    s.show(el::fuwa);
    const int sound = s.itemIndex(el::SoundSelect);
    if (sound == kSoundAll || sound == kSoundKeys) sound_.PlayMissSound();
}

void PracticeEngine::showMenuPrompt() {
    Screen& s = screen_;
    s.setText(el::Label6, kMenuPrompt);
    s.setLeft(el::Label6, Centred(s.screenWidth(), s.width(el::Label6)));
    s.show(el::Label6);
}

void PracticeEngine::backToMenu(MenuFrom from) {
    Screen& s = screen_;
    Running = false;
    s.setTimer(el::Timer1, false);
    // When the clock ends the drill, Timer3Timer switches its own timer off after the results.
    if (from == MenuFrom::Space) s.setTimer(el::Timer3, false);
    // Ends the armed state: with OK enabled, a further space starts nothing.
    s.setEnabled(el::OKButton1, true);
    s.show(el::ModeSelect);
    s.show(el::KeySelect);
    s.show(el::SoundSelect);
    s.hide(el::Panel6);
    if (from == MenuFrom::Guide) {
        s.show(el::Panel1);
        s.show(el::Panel2);
    }
    s.hide(el::Label2);
    s.hide(el::Label3);
    if (s.isVisible(el::WeakNote)) s.hide(el::WeakNote);
    for (Element e : {el::Romaji, el::RomajiRest})
        if (s.isVisible(e)) s.hide(e);
    if (from != MenuFrom::Clock) s.hide(el::Label12);
    s.hide(el::fuwa);
    showMenuPrompt();
}

void PracticeEngine::endBySpace() {
    Screen& s = screen_;
    // Done while the drill's state is still untouched, so that the unit being typed is in the
    // count the results show.
    if (kanaMode()) closeUnit();
    s.setPosition(el::ProgressBar1, 0);
    s.setPosition(el::ProgressBar2, 0);
    backToMenu(MenuFrom::Space);
    // Follows backToMenu, which hides the drill's elements and would otherwise be working on a
    // screen that already shows results.
    ShowResults();
    tellListener(history::EndedBy::Space);
}

void PracticeEngine::Timer1Timer() {
    Screen& s = screen_;
    // A tick that was already under way when the timer was switched off.
    if (!s.timerOn(el::Timer1)) return;
    // Kept to see whether the step below moved the bar; an unchanged position means it is at its
    // end.
    const int before = s.position(el::ProgressBar1);
    s.setPosition(el::ProgressBar1, before + 1);
    // A full bar stays full until the next question switches the timer on
    // again; until then its ticks need not wake the program.
    if (s.position(el::ProgressBar1) == before) s.restTimer(el::Timer1);
}

void PracticeEngine::Timer3Timer() {
    Screen& s = screen_;
    if (!s.timerOn(el::Timer3)) return;
    ++ElapsedSeconds;
    s.setPosition(el::ProgressBar2, s.position(el::ProgressBar2) + 1);
    // The first 59 ticks return here and the 60th ends the drill. ShowResults puts the count back
    // to 0 for the next one.
    if (ElapsedSeconds < static_cast<std::uint32_t>(kDrillSeconds)) return;

    s.setTimer(el::Timer2, true);
    // Clears Running first, so no more keys are judged while the results are made.
    backToMenu(MenuFrom::Clock);
    // The space that ends a practice drill is counted as a press; a drill
    // ended by the clock gets the same count without it.
    if (kanaMode())
        closeUnit();
    else if (s.itemIndex(el::ModeSelect) != kModeExam)
        ++QuestionCount;
    ShowResults();
    s.setTimer(el::Timer3, false);
    tellListener(history::EndedBy::Clock);
}

void CountWrongKey(PracticeEngine::WrongCounts& counts, char32_t typed) {
    std::uint16_t& n =
        counts[typed < PracticeEngine::kWrongCodes ? typed : static_cast<unsigned char>(history::kOtherKey)];
    if (n < UINT16_MAX) ++n;
}

std::uint16_t PracticeEngine::wrongCount(char asked, char32_t typed) const {
    // Goes through unsigned char so that a byte above 127 cannot turn negative. Before the first
    // drill WrongKeys is empty and the answer is 0 for any key.
    const int row = static_cast<unsigned char>(asked) - kFirstCode;
    if (row < 0 || static_cast<std::size_t>(row) >= WrongKeys.size()) return 0;
    if (typed >= kWrongCodes) typed = static_cast<unsigned char>(history::kOtherKey);
    return WrongKeys[static_cast<std::size_t>(row)][typed];
}

void PracticeEngine::tellListener(history::EndedBy endedBy) {
    if (listener_ != nullptr) listener_->drillEnded(makeRecord(endedBy));
}

history::DrillRecord PracticeEngine::makeRecord(history::EndedBy endedBy) const {
    const Screen& s = screen_;
    history::DrillRecord r;
    r.mode = s.itemIndex(el::ModeSelect);
    r.layout = s.itemIndex(el::KeySelect);
    r.endedBy = endedBy;
    // The exam's count lacks the press that a practice drill's end adds; the
    // record counts presses alike for both (see ShowResults).
    const bool exam = r.mode == kModeExam;
    // Widened to 64 bits so that adding 1 cannot overflow. An exam without a single key gives -1 +
    // 1 = 0.
    const std::int64_t questions = std::int64_t{QuestionCount} + (exam ? 1 : 0);
    r.questions = static_cast<std::int32_t>(std::clamp<std::int64_t>(questions, 0, INT32_MAX));
    r.misses = MissCount;
    r.spaces = SpacePresses;
    if (r.mode == kModeKana) {
        addUnits(r);
        return r;
    }
    // Read back from the displayed text, so the record holds the same rounded figure that the
    // learner saw.
    const std::string accuracy = AccuracyText(r.questions, r.misses);
    std::from_chars(accuracy.data(), accuracy.data() + accuracy.size(), r.accuracy);
    if (exam) {
        const std::int64_t d = std::int64_t{QuestionCount} - MissCount;
        // Same figure as on the exam's results: with 10 keys and 2 misses QuestionCount is 9, d is
        // 7 and the count of characters is 8. The grade goes by d itself.
        r.charsPerMinute = static_cast<std::int32_t>(d + 1);
        r.grade = GradeFor(static_cast<std::int32_t>(d));
    }
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const auto row = static_cast<std::size_t>(code - kFirstCode);
        const KeyStat& st = KeyStats[row];
        // Keys that were neither hit nor missed get no entry, so a record may have an empty list.
        if (st.Hits == 0 && st.Misses == 0) continue;
        history::KeyRecord k;
        k.key = static_cast<char>(code);
        k.hits = st.Hits;
        k.totalMs = st.TotalMs;
        k.misses = st.Misses;
        for (int typed = 0; typed < kWrongCodes; ++typed)
            if (const std::uint16_t n = wrongCount(static_cast<char>(code), static_cast<char32_t>(typed)))
                k.wrong[static_cast<char>(typed)] = n;
        r.keys.push_back(std::move(k));
    }
    return r;
}

void PracticeEngine::ShowResults() {
    Screen& s = screen_;
    sound_.StopMusic();
    ElapsedSeconds = 0;
    s.setPosition(el::ProgressBar1, 0);
    s.setPosition(el::ProgressBar2, 0);
    // Placed before the branches, so kana, exam and practice results all pass through it.
    showLayoutNote();

    if (kanaMode()) {
        showUnitResults(UnitsCorrect);
        return;
    }
    if (s.itemIndex(el::ModeSelect) == kModeExam) {
        const std::int64_t d = std::int64_t{QuestionCount} - MissCount;
        const std::string_view grade = GradeFor(static_cast<std::int32_t>(d));
        const int inner = s.width(el::kentei);
        s.setLeft(el::Label11, Centred(inner, s.width(el::Label11)));
        Text count;
        count << "１分間 " << (d + 1) << " 文字";
        s.setText(el::mojisuu, count.view());
        s.setLeft(el::mojisuu, Centred(inner, s.width(el::mojisuu)));
        s.setText(el::kyu, grade);
        s.setLeft(el::kyu, Centred(inner, s.width(el::kyu)));
        s.show(el::KP);
        return;
    }

    // Called before QuestionCount is raised to 0; AccuracyText gives "0" for zero and negative
    // counts alike.
    showAccuracy(AccuracyText(QuestionCount, MissCount));
    if (QuestionCount <= 0) QuestionCount = 0;
    const std::int64_t d = std::int64_t{QuestionCount} - MissCount;
    showCounters(d);

    // Lowest code wins a tie; the space stands for "no such key".
    std::uint32_t slowestAvg = 0, fastestAvg = 5000;
    char slowest = ' ', fastest = ' ';
    for (int code = kFirstCode; code <= kLastCode; ++code) {
        const KeyStat& st = KeyStats[static_cast<std::size_t>(code - kFirstCode)];
        if (st.Hits == 0) continue;
        // Whole milliseconds: 1801 ms over 4 hits gives 450. The check for zero hits above keeps
        // this from dividing by zero.
        const std::uint32_t avg = st.TotalMs / st.Hits;
        if (avg > slowestAvg) slowestAvg = avg, slowest = static_cast<char>(code);
        // The search starts at 5000, so a key that averages five seconds or more is not named
        // fastest.
        if (avg < fastestAvg) fastestAvg = avg, fastest = static_cast<char>(code);
    }
    // The names are shown from three right answers on; with fewer the panels appear without them.
    showKeyPanels(std::string_view(&slowest, 1), std::string_view(&fastest, 1), d > 2);
}

void PracticeEngine::showAccuracy(std::string_view accuracy) {
    Screen& s = screen_;
    Text line;
    line << "正解率    " << accuracy << "％";
    s.setText(el::Label5, line.view());
    s.setLeft(el::Label5, Centred(s.width(el::FuwaForm1), s.width(el::Label5)));
    s.show(el::Label5);
}

void PracticeEngine::showCounters(std::int64_t correct) {
    Screen& s = screen_;
    Text questions, right, misses;
    questions << "出題数　" << std::int64_t{QuestionCount};
    right << "正解数　" << correct;
    misses << "間違数　" << std::int64_t{MissCount};
    s.setText(el::Label7, questions.view());
    s.setText(el::Label8, right.view());
    s.setText(el::Label9, misses.view());
    s.show(el::Panel8);
}

// The slowest and fastest key (or unit), shown in their panels when there
// were enough right answers to tell.
void PracticeEngine::showKeyPanels(std::string_view slowest, std::string_view fastest, bool shown) {
    Screen& s = screen_;
    s.show(el::PanelNigate);
    s.show(el::PanelTokui);
    s.setText(el::Nigate, slowest);
    s.setText(el::Tokui, fastest);
    // A unit of two kana is wider than a key: centred in its panel.
    for (auto [label, panel] : {std::pair{el::Nigate, el::Panel11}, std::pair{el::Tokui, el::Panel13}}) {
        // The smaller value wins, so a short text keeps its designed place and only a wide one
        // moves left.
        const int left = std::min(MainElement(label).left, Centred(s.width(panel), s.width(label)));
        if (s.left(label) != left) s.setLeft(label, left);
    }
    if (shown) {
        s.show(el::Nigate);
        s.show(el::Tokui);
        // Starts the colour changes that Timer2Timer makes on these two panels.
        s.setTimer(el::Timer2, true);
    } else {
        s.hide(el::Nigate);
        s.hide(el::Tokui);
    }
}

// Centred below the key panels' place (the exam's box ends higher), and
// above the progress bars, which may come close on a small screen.
void PracticeEngine::showLayoutNote() {
    Screen& s = screen_;
    const std::string_view hint =
        KeyboardHint(s.itemIndex(el::ModeSelect), s.itemIndex(el::KeySelect), FirstAnswerCounts);
    if (hint.empty()) {
        if (s.isVisible(el::LayoutNote)) s.hide(el::LayoutNote);
        return;
    }
    s.setText(el::LayoutNote, hint);
    s.setLeft(el::LayoutNote, Centred(s.screenWidth(), s.width(el::LayoutNote)));
    const int panels = s.top(el::PanelNigate) + s.height(el::PanelNigate);
    const int bars = std::min(s.top(el::ProgressBar1), s.top(el::ProgressBar2));
    // Half the free space, held between 1 and 12 below. Free space of 10 gives 5, 40 gives 20 and
    // is cut to 12, and a negative one still leaves a gap of 1.
    const int room = (bars - panels - s.height(el::LayoutNote)) / 2;
    s.setTop(el::LayoutNote, panels + std::clamp(room, 1, kLayoutNoteGap));
    s.show(el::LayoutNote);
}

void PracticeEngine::Timer2Timer() {
    Screen& s = screen_;
    if (!s.timerOn(el::Timer2)) return;
    random_.seed(clock_.seedCounter());
    // Each part is 0 to 254. Three separate statements fix the order of the draws, so one seed
    // gives one colour.
    const auto r = static_cast<std::uint8_t>(random_.below(255));
    const auto g = static_cast<std::uint8_t>(random_.below(255));
    const auto b = static_cast<std::uint8_t>(random_.below(255));
    if (s.itemIndex(el::ModeSelect) == kModeExam) {
        s.setColour(el::KP, Rgb{r, g, b});
    } else {
        s.setColour(el::PanelNigate, Rgb{r, g, b});
        // Reads the colour just set on the other panel, so it must come second for the two to stay
        // complementary.
        s.setColour(el::PanelTokui, s.colour(el::PanelNigate).complement());
    }
}

std::string AccuracyText(std::int32_t questions, std::int32_t misses) {
    // Also keeps the division below from a zero divisor, and the result from going negative when
    // there are more misses than questions.
    if (misses >= questions || questions <= 0) return "0";
    // Dividing by the double nearest 0.01 (a little above it) leaves exact
    // halves exactly on .5, where the true quotient lies just below; so
    // halves go down. Every other quotient is at least 1/(2*questions) away
    // from a half, far beyond the rounding error of a double.
    constexpr double kHundredth = 0.01;
    // Example: 3 questions with 1 miss give 200 / 3 = 66.666..., which is 6666.67 steps. Less 0.5
    // and rounded up that is 6667, so the text is 66.67. An exact half such as 100 / 800 = 0.125
    // gives ceil(12.0) = 12 and the text 0.12.
    const double quotient =
        static_cast<double>((std::int64_t{questions} - misses) * 100) / static_cast<double>(questions);
    // + 0.0 turns the -0 that ceil gives for tiny quotients into 0.
    const double steps = std::ceil(quotient / kHundredth - 0.5) + 0.0;
    const double rounded = steps * kHundredth;

    char buf[32];
    // Fifteen digits hide the binary remainder of multiplying by 0.01, so 66.67 does not come out
    // with a long tail.
    const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::general, 15);
    std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    // Zeros go only when there is a point, or 100 would shrink to 1.
    if (text.find('.') != std::string_view::npos) {
        while (text.ends_with('0')) text.remove_suffix(1);
        if (text.ends_with('.')) text.remove_suffix(1);
    }
    return std::string(text);
}

// The limits are exclusive and tested from the top down: 81 is the lowest d for the first grade,
// and 80 gives the second. Anything up to 20, negative values included, falls through to the last
// line.
std::string_view GradeFor(std::int32_t d) {
    if (d > 80) return "一級";
    if (d > 70) return "二級";
    if (d > 60) return "三級";
    if (d > 50) return "四級";
    if (d > 40) return "五級";
    if (d > 30) return "六級";
    if (d > 20) return "七級";
    return "級外";
}

}  // namespace fuwa
