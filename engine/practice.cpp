/*
 * Takes a drill from the menu through the questions to the results and moves the screen's elements
 * at each step, while a Questions object decides what is asked and how a key is judged.
 * ActOKExecute picks and arms that object, the next space in FormKeyPress starts the drill, and
 * each later key is judged until a space or Timer3Timer ends it. The state lies in two places: a
 * disabled OK button means armed or running, and Running tells those apart. At either end close
 * comes before ShowResults, which reads the counts close settles, and the record goes to the
 * listener last.
 */
#include "practice.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "elements.h"
#include "results.h"

namespace fuwa {

namespace {

constexpr std::string_view kStartPrompt = "開始するときは\r\n\r\nスペース・キー";
constexpr std::string_view kGuidePrompt =
    "キーの位置と使う指を覚えてねッ！\r\n\r\n画面を見ながらキーを打ってねッ！";
// The sixty seconds are spelled out in both texts, while Timer3Timer ends the drill by
// kDrillSeconds, so the two have to change together.
constexpr std::string_view kExamTime = "　検定時間は　\r\n\r\n　６０秒です　";
constexpr std::string_view kPracticeTime = "　練習時間は　\r\n\r\n　６０秒です　";

constexpr char32_t kSpace = U' ';

}  // namespace

// Each question object gets the engine itself as its state. PathQuestions, for one, counts
// straight into QuestionCount and MissCount, which the results and the record then read.
PracticeEngine::PracticeEngine(Screen& screen, Clock& clock, Sound& sound, Random& random)
    : screen_(screen),
      clock_(clock),
      sound_(sound),
      random_(random),
      keys_(*this, clock, random),
      kana_(*this, clock, random),
      prompts_(*this, clock, random),
      paths_(*this, clock, random) {}

// Sets the screen up for the menu with nothing armed; the timers for the bar and the colours stay
// off until a drill needs them.
void PracticeEngine::FormCreate(const MenuChoice& start) {
    Screen& s = screen_;
    const int sw = s.screenWidth();

    // A start choice that fails the check is dropped whole for the default one, not mended field
    // by field.
    const MenuChoice chosen = IsValidChoice(start) ? start : MenuChoice{};
    s.setItemIndex(el::ModeSelect, chosen.mode);
    s.setItemIndex(el::KeySelect, chosen.layout);
    s.setItemIndex(el::SoundSelect, chosen.sound);

    placeElements();

    s.setText(el::Label1, "");
    s.setText(el::Label2, "");
    // The text goes in before the centring, which reads the element's width. The same order holds
    // wherever a line is centred in this code.
    s.setText(el::Label3, kMenuPrompt);
    s.setLeft(el::Label3, Centred(sw, s.width(el::Label3)));
    s.show(el::Label3);

    s.hide(el::Label6);
    s.hide(el::fuwa);

    s.setText(el::Label7, "");
    s.setText(el::Label8, "");
    s.setText(el::Label9, "");
    s.hide(el::Panel8);

    s.setTimer(el::Timer1, false);
    s.setTimer(el::Timer2, false);
    // Timer1 only moves the bar of the question on the screen; the length of the drill is counted
    // by Timer3.
    s.setInterval(el::Timer1, 30);

    SpacePresses = 0;
}

// Where the menu, the results and the guides go on this screen.
void PracticeEngine::placeElements() {
    Screen& s = screen_;
    const int sw = s.screenWidth();
    const int sh = s.screenHeight();
    s.setLeft(el::ModeSelect, 50);
    s.setTop(el::ModeSelect, 110);
    s.setLeft(el::KeySelect, 220);
    s.setTop(el::KeySelect, 110);
    s.setLeft(el::SoundSelect, 220);
    s.setTop(el::SoundSelect, 200);
    // The panel sits at 350 unless the mode list reaches too far down: a list 300 high, starting
    // at 110, ends at 410 and pushes the panel to 410 plus underMenu.
    s.setLeft(el::Panel8, 50);
    // More modes than the menu was designed for reach down to the box.
    s.setTop(el::Panel8,
             std::max(350, s.top(el::ModeSelect) + s.height(el::ModeSelect) + kSpacing.underMenu));

    s.hide(el::Panel6);
    s.hide(el::PanelNigate);
    s.hide(el::PanelTokui);

    s.setLeft(el::KP, Centred(sw, s.width(el::KP)));
    s.setTop(el::KP, Centred(sh, s.height(el::KP)));
    s.hide(el::KP);

    s.setLeft(el::Panel1, 50);
    s.setLeft(el::Panel2, 200);

    // Both keyboards get their place here, since which of them a guide shows is known only when OK
    // is pressed.
    s.setLeft(el::KeyPanel, Centred(sw, s.width(el::KeyPanel)));
    s.setTop(el::KeyPanel, Centred(sh, s.height(el::KeyPanel)));
    s.setLeft(el::EKeyPanel, Centred(sw, s.width(el::EKeyPanel)));
    s.setTop(el::EKeyPanel, Centred(sh, s.height(el::EKeyPanel)));

    // The truncating division comes before the shift of 100.
    s.setLeft(el::PanelNigate, Centred(sw, s.width(el::PanelNigate)) - 100);
    // UnderKeyPanels measures from PanelNigate alone, so the two panels have to keep the same top.
    s.setTop(el::PanelNigate, 350);
    s.setLeft(el::PanelTokui, Centred(sw, s.width(el::PanelTokui)) + 100);
    s.setTop(el::PanelTokui, 350);
}

// Picks the object by what the mode asks. An unknown mode and the guide fall back to keys_, so the
// caller has an object to arm in every case; PoolItems gives those modes an empty pool.
Questions& PracticeEngine::questionsFor(int mode) {
    const Mode* m = ModeOf(mode);
    if (m == nullptr) return keys_;
    switch (m->asks) {
        case Asks::KanaUnits: return kana_;
        case Asks::Words:
        case Asks::Sentences: return prompts_;
        case Asks::Path: return paths_;
        case Asks::Keys:
        case Asks::Nothing: break;
    }
    return keys_;
}

// Reads the menu, arms the chosen questions and puts up the box with the start prompt. No question
// is drawn yet: that waits for the space that FormKeyPress passes to startDrill.
void PracticeEngine::ActOKExecute() {
    Screen& s = screen_;
    // While a drill is armed or running the button is disabled, and F1 with it.
    if (!s.isEnabled(el::OKButton1)) return;
    // Told before anything is armed, so the listener hears of a guide too, and of a mode that
    // turns out to have nothing to ask.
    if (choiceListener_ != nullptr) choiceListener_->choiceMade(choice());

    // Has to be back at zero for each drill, as startDrill starts the music only when its own
    // press is the first.
    SpacePresses = 0;
    for (Element e : {el::ModeSelect, el::KeySelect, el::SoundSelect, el::Panel8, el::PanelNigate,
                      el::PanelTokui, el::KP, el::Label5, el::Label6})
        s.hide(e);
    for (Element e : {el::LayoutNote, el::Speed, el::PathNote})
        if (s.isVisible(e)) s.hide(e);

    // Kept for the whole drill: the cards, the exam's rules and the record go by these two, not by
    // what the menu's lists hold later.
    mode_ = s.itemIndex(el::ModeSelect);
    layout_ = s.itemIndex(el::KeySelect);
    questions_ = &questionsFor(mode_);
    const bool armed = questions_->arm(mode_, layout_);
    // The guide is no drill: OK stays enabled and Running false, so a key gets no further than its
    // sound and the feedback. The two panels hidden here come back through backToMenu with
    // MenuFrom::Guide.
    if (IsGuide(mode_)) {
        s.show(layout_ == 0 ? el::KeyPanel : el::EKeyPanel);
        s.hide(el::Label3);
        s.hide(el::Panel1);
        s.hide(el::Panel2);
        s.setText(el::Label12, kGuidePrompt);
        s.setLeft(el::Label12, Centred(s.screenWidth(), s.width(el::Label12)));
        s.show(el::Label12);
        return;
    }

    // Only a drill with something to ask is armed; the OK button stays
    // usable otherwise.
    if (armed) s.setEnabled(el::OKButton1, false);
    // One below zero until the questions set it: PathQuestions::start puts it to 0, and
    // ShowResults lifts a count still negative to 0 outside the exam.
    QuestionCount = -1;
    MissCount = 0;

    // A wide question of the last drill may have widened the box, and a
    // prompt made its type smaller.
    for (Element box : {el::Panel6, el::Panel7})
        if (s.width(box) != MainElement(box).width) s.setWidth(box, MainElement(box).width);
    restoreTextHeights();
    // Centred only once the designed width is back; a box still wide from the last drill would end
    // up too far left.
    s.setLeft(el::Panel6, Centred(s.screenWidth(), s.width(el::Panel6)));
    s.setTop(el::Panel6, Centred(s.screenHeight(), s.height(el::Panel6)));
    s.show(el::Panel6);

    s.show(el::Label1);
    s.setText(el::Label1, "");

    s.hide(el::Label12);

    s.setText(el::Label3, kStartPrompt);
    s.setLeft(el::Label3, Centred(s.screenWidth(), s.width(el::Label3)));
    s.show(el::Label3);

    // A drill dealt from the history with nothing recorded yet: an even
    // draw, and the learner is told why, unless the drill has a note of its
    // own (the path's says where the learner stands).
    if (const std::string note = questions_->armedNote(); !note.empty())
        showArmedNote(note);
    else if (DealsFromHistory(mode_) && IsEven(cardsOfDrill(), questions_->drill().pool()))
        showWeakNote(WeakNoteFor(questions_->drill().kind()));
}

// Placed from the box's top and height, so Panel6 has to be in its place before this is called.
void PracticeEngine::showWeakNote(std::string_view text) {
    Screen& s = screen_;
    if (s.text(el::WeakNote) != text) s.setText(el::WeakNote, text);
    s.setLeft(el::WeakNote, Centred(s.screenWidth(), s.width(el::WeakNote)));
    s.setTop(el::WeakNote, s.top(el::Panel6) + s.height(el::Panel6) + kSpacing.weakNote);
    s.show(el::WeakNote);
}

MenuChoice PracticeEngine::choice() const {
    return {screen_.itemIndex(el::ModeSelect), screen_.itemIndex(el::KeySelect),
            screen_.itemIndex(el::SoundSelect)};
}

// Gives a reference to the very deck setCards writes into, chosen by the drill's items and layout.
// A mode that does not deal from the history gets the empty noCards_.
const Cards& PracticeEngine::cardsOfDrill() const {
    if (!DealsFromHistory(mode_)) return noCards_;
    return cards_[DeckIndex(DeckFor(ItemsOf(mode_), layout_))];
}

// The cards are stored whatever the screen shows; the rest concerns only a drill armed or running
// on this same deck. Even cards change nothing for it, so the note that tells of an even draw
// stays. A drill armed but not yet running needs no new deal, as startDrill fetches the cards
// itself.
void PracticeEngine::setCards(const Deck& deck, const Cards& cards) {
    cards_[DeckIndex(deck)] = cards;
    const bool armed = !screen_.isEnabled(el::OKButton1);
    if (!armed || !DealsFromHistory(mode_) || DeckFor(ItemsOf(mode_), layout_) != deck) return;
    if (IsEven(cards, questions_->drill().pool())) return;
    if (screen_.isVisible(el::WeakNote)) screen_.hide(el::WeakNote);
    // Dealt from the next question on.
    if (Running) questions_->drill().deal();
}

// The best only rises: with 120 stored, a 100 leaves it at 120. The mode is the index into best_,
// so the check for a timed one comes first.
void PracticeEngine::setBest(int mode, std::int32_t charsPerMinute) {
    if (IsTimed(mode)) best_[std::size_t(mode)] = std::max(best_[std::size_t(mode)], charsPerMinute);
}

// With the mode list hidden a drill or a guide is up; the menu itself wants no sound.
bool PracticeEngine::wantsSound() const {
    return !screen_.isVisible(el::ModeSelect) && screen_.itemIndex(el::SoundSelect) != kSoundNone;
}

// Returns whether the key was used up here. That is so even for a key that did nothing; the one
// exception is a space during a running exam.
bool PracticeEngine::FormKeyPress(char32_t key) {
    Screen& s = screen_;
    if (key != kSpace && s.itemIndex(el::SoundSelect) != kSoundNone &&
        (Running || s.isVisible(el::EKeyPanel) || s.isVisible(el::KeyPanel)))
        sound_.PlayKeySound();

    // Comes before judge, which may already put the next question on the screen.
    if (feedback_ != nullptr) feedback_->feedback(key);

    if (Running) {
        // The exam cannot be ended early; its space goes on to the window.
        if (key == kSpace && IsExam(mode_)) return false;
        judge(key);
    } else if (key == kSpace && !s.isEnabled(el::OKButton1)) {
        // Not running while OK is disabled means armed. The space that starts the drill is not
        // judged as well, or it would end a practice drill at once.
        startDrill();
    }
    return true;
}

void PracticeEngine::startDrill() {
    Screen& s = screen_;
    // The starting press counts too, and goes into the record's spaces.
    ++SpacePresses;
    if (s.itemIndex(el::SoundSelect) == kSoundAll && SpacePresses == 1) sound_.StartMusic();
    s.setTimer(el::Timer3, true);
    Running = true;
    s.setText(el::Label3, IsExam(mode_) ? kExamTime : kPracticeTime);
    for (Element note : {el::WeakNote, el::PathNote})
        if (s.isVisible(note)) s.hide(note);
    questions_->start(cardsOfDrill());
    // Seeded before NextQuestion draws; done later, the first question would still come from the
    // generator's old state.
    random_.seed(clock_.seedCounter());
    NextQuestion();
}

// Shows one question. next() has to come first, because reading() and guide() then tell of the
// question it drew; a question with a reading is a prompt and is fitted to the screen, any other
// is simply set.
void PracticeEngine::NextQuestion() {
    Screen& s = screen_;
    const std::string_view question = questions_->next();
    if (const std::string_view reading = questions_->reading(); !reading.empty())
        fitPrompt(question, reading);
    else
        s.setText(el::Label1, question);
    // Measures Label1, so the question's text must be in it by now. The reading follows before the
    // guide, which goes under the reading where one is visible.
    fitTargetBox();
    s.setText(el::Label2, "");
    s.hide(el::fuwa);
    if (!questions_->reading().empty()) showReading();
    if (const Guide guide = questions_->guide(); guide.shown) showGuide(guide);
    s.setPosition(el::ProgressBar1, 0);
    QuestionStartTick = clock_.tickMs();
    s.setTimer(el::Timer1, true);
}

// Keeps the frame between the two panels at its designed width. With a designed 220 around 200 and
// a margin of 10, a question 300 wide gives 320 inside and 340 outside, while one of 200 or less
// gives back 200 and 220.
void PracticeEngine::fitTargetBox() {
    Screen& s = screen_;
    const int designed = MainElement(el::Panel7).width;
    const int label = s.width(el::Label1);
    const int inner = label <= designed ? designed : label + 2 * kSpacing.boxMargin;
    const int outer = inner + MainElement(el::Panel6).width - MainElement(el::Panel7).width;
    if (s.width(el::Panel7) != inner) {
        // Widened (or narrowed back) about the screen's centre, where OK put it.
        s.setLeft(el::Panel6, Centred(s.screenWidth(), outer));
        s.setWidth(el::Panel6, outer);
        s.setWidth(el::Panel7, inner);
    }
    // Centred within Panel7, not the screen, and done each time, since a new question changes the
    // label's size even when the box keeps its own.
    s.setLeft(el::Label1, Centred(s.width(el::Panel7), s.width(el::Label1)));
    s.setTop(el::Label1, Centred(s.height(el::Panel7), s.height(el::Label1)));
}

void PracticeEngine::judge(char32_t key) {
    Screen& s = screen_;
    // A right answer and an ending space replace the question and return at once. A miss leaves it
    // standing and goes on below the switch, where the wrong key is shown.
    switch (questions_->judge(key)) {
        case Verdict::Right: NextQuestion(); return;
        case Verdict::Ends: endBySpace(); return;
        case Verdict::Continues:
            s.setText(el::Label2, "");
            s.hide(el::fuwa);
            showGuide(questions_->guide());
            return;
        case Verdict::Miss: break;
    }
    const Guide guide = questions_->guide();
    // Without a guide line nothing stands under the box, so the wrong key goes a fixed distance
    // from the box's top.
    if (!guide.shown) {
        showWrongKey(key, s.top(el::Panel6) + kSpacing.wrongKey);
        return;
    }
    showGuide(guide);
    // Below the romaji line, which takes the place the key drills give it,
    // in a smaller type where a long prompt leaves little room above the bars.
    showWrongKey(key, s.top(el::RomajiRest) + s.height(el::RomajiRest));
    fitWrongKey();
}

// Treats the typed part and the rest as one line, cut to guideChars_ and centred on the box. With
// the box at 100 and 200 wide, 30 typed and 50 to go, the line starts at 160 and the rest at 190.
void PracticeEngine::showGuide(const Guide& whole) {
    Screen& s = screen_;
    const Guide guide = GuideWindow(whole, guideChars_);
    const std::string_view rest = guide.rest;
    s.setText(el::Romaji, guide.typed);
    s.setText(el::RomajiRest, rest);
    // An empty part counts as no width, whatever its label measures, or the other part would stand
    // off centre.
    const int typedWidth = !guide.typed.empty() ? s.width(el::Romaji) : 0;
    const int restWidth = rest.empty() ? 0 : s.width(el::RomajiRest);
    const int left = s.left(el::Panel6) + Centred(s.width(el::Panel6), typedWidth + restWidth);
    // Under the reading where there is one, else under the box.
    const Element above = s.isVisible(el::Reading) ? el::Reading : el::Panel6;
    const int top = s.top(above) + s.height(above) + kSpacing.guideLine;
    s.setLeft(el::Romaji, left);
    s.setTop(el::Romaji, top);
    s.setLeft(el::RomajiRest, left + typedWidth);
    s.setTop(el::RomajiRest, top);
    if (!guide.typed.empty())
        s.show(el::Romaji);
    else if (s.isVisible(el::Romaji))
        s.hide(el::Romaji);
    if (!rest.empty())
        s.show(el::RomajiRest);
    else if (s.isVisible(el::RomajiRest))
        s.hide(el::RomajiRest);
}

void PracticeEngine::showWrongKey(char32_t key, int top) {
    Screen& s = screen_;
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
    // Narrower than the key sound, which FormKeyPress plays for every setting but none: a miss
    // sounds only under these two.
    if (sound == kSoundAll || sound == kSoundKeys) sound_.PlayMissSound();
}

void PracticeEngine::showMenuPrompt() {
    Screen& s = screen_;
    s.setText(el::Label6, kMenuPrompt);
    s.setLeft(el::Label6, Centred(s.screenWidth(), s.width(el::Label6)));
    s.show(el::Label6);
}

// Undoes what ActOKExecute hid or disabled, for the three ways back. Enabling OK and clearing
// Running together return the engine to the state in which a new drill can be armed.
void PracticeEngine::backToMenu(MenuFrom from) {
    Screen& s = screen_;
    Running = false;
    s.setTimer(el::Timer1, false);
    // When the clock ends the drill, Timer3Timer switches its own timer off after the results are
    // up.
    if (from == MenuFrom::Space) s.setTimer(el::Timer3, false);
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
    for (Element e : {el::WeakNote, el::PathNote, el::Romaji, el::RomajiRest, el::Reading})
        if (s.isVisible(e)) s.hide(e);
    if (from != MenuFrom::Clock) s.hide(el::Label12);
    s.hide(el::fuwa);
    showMenuPrompt();
}

void PracticeEngine::endBySpace() {
    Screen& s = screen_;
    // Settles the question still on the screen and, on the path, the key just unlocked;
    // ShowResults reads both.
    questions_->close(history::EndedBy::Space);
    s.setPosition(el::ProgressBar1, 0);
    s.setPosition(el::ProgressBar2, 0);
    backToMenu(MenuFrom::Space);
    ShowResults();
    endDrill(history::EndedBy::Space);
}

void PracticeEngine::Timer1Timer() {
    Screen& s = screen_;
    // A tick that was already under way when the timer was switched off.
    if (!s.timerOn(el::Timer1)) return;
    // A full bar is recognised by its position not moving when set one higher, which relies on
    // setPosition stopping at the bar's end.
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
    // With 60 seconds, the first 59 ticks return here and the 60th ends the drill.
    if (ElapsedSeconds < static_cast<std::uint32_t>(kDrillSeconds)) return;

    // Switched on here because the exam's results do not pass through showKeyPanels, which does it
    // for a drill ended by space.
    s.setTimer(el::Timer2, true);
    backToMenu(MenuFrom::Clock);
    questions_->close(history::EndedBy::Clock);
    ShowResults();
    s.setTimer(el::Timer3, false);
    endDrill(history::EndedBy::Clock);
}

// Without a listener no record is made at all.
void PracticeEngine::endDrill(history::EndedBy endedBy) {
    if (listener_ != nullptr) listener_->drillEnded(makeRecord(endedBy));
}

// Reads the counts as close and ShowResults left them, so it has to run after both.
history::DrillRecord PracticeEngine::makeRecord(history::EndedBy endedBy) const {
    history::DrillRecord r;
    r.mode = mode_;
    r.layout = layout_;
    r.endedBy = endedBy;
    // The exam's count lacks the press that a practice drill's end adds; the
    // record counts presses alike for both (see ShowResults).
    const bool exam = IsExam(mode_);
    // Added in 64 bits, so a full counter cannot overflow; the clamp brings it back into range. An
    // exam with nothing counted goes from -1 to 0.
    const std::int64_t questions = std::int64_t{QuestionCount} + (exam ? 1 : 0);
    r.questions = static_cast<std::int32_t>(std::clamp<std::int64_t>(questions, 0, INT32_MAX));
    r.misses = MissCount;
    r.spaces = SpacePresses;
    const std::string accuracy = AccuracyText(r.questions, questions_->tally().misses);
    // The figure is read back from the text the results use, so both agree. If the text is no
    // number, the field keeps its default.
    std::from_chars(accuracy.data(), accuracy.data() + accuracy.size(), r.accuracy);
    if (exam) {
        const std::int64_t d = std::int64_t{QuestionCount} - MissCount;
        r.charsPerMinute = static_cast<std::int32_t>(d + 1);
        r.grade = GradeFor(static_cast<std::int32_t>(d));
    }
    // Comes after the exam's own figure, so a speed the questions measured themselves takes its
    // place.
    if (const std::optional<Speed> speed = questions_->speed()) {
        r.charsPerMinute = speed->charsPerMinute;
        r.keysPerMinute = speed->keysPerMinute;
    }
    r.items = questions_->drill().records();
    return r;
}

void PracticeEngine::ShowResults() {
    Screen& s = screen_;
    sound_.StopMusic();
    // startDrill does not reset the seconds, so without this the next drill would end early.
    ElapsedSeconds = 0;
    s.setPosition(el::ProgressBar1, 0);
    s.setPosition(el::ProgressBar2, 0);
    showLayoutNote();
    // Leaves before the correction below: the exam reckons with QuestionCount as it stands.
    if (IsExam(mode_)) return showExam();

    // Has to precede tally(), since the path's subtracts the correct answers from this count and
    // would give a negative number of misses.
    if (QuestionCount < 0) QuestionCount = 0;
    const Tally tally = questions_->tally();
    showAccuracy(AccuracyText(QuestionCount, tally.misses));
    showCounters(tally.correct);
    const Extremes e = questions_->drill().extremes();
    // The slowest and the fastest are named from three timed answers on.
    showKeyPanels(e.slowest, e.fastest, tally.timed > 2);
    if (const std::optional<Speed> speed = questions_->speed()) showSpeed(*speed);
    if (const std::string_view line = questions_->resultLine(); !line.empty()) showResultLine(line);
}

void PracticeEngine::showExam() {
    Screen& s = screen_;
    // With 99 counted and 5 misses d is 94: the screen says 95 characters, but the grade goes by
    // 94. makeRecord reckons the same way, so a change here belongs there too.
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
}

void PracticeEngine::showAccuracy(std::string_view accuracy) {
    Screen& s = screen_;
    Text line;
    line << "正解率    " << accuracy << "％";
    s.setText(el::Label5, line.view());
    s.setLeft(el::Label5, Centred(s.width(el::FuwaForm1), s.width(el::Label5)));
    s.show(el::Label5);
}

// The three numbers need not add up: on the path a question with three wrong keys adds 3 to the
// misses but takes only 1 from the correct answers.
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
        // The designed place holds until centring needs one further left. In a panel 100 wide with
        // a designed left of 30, a label 40 wide stays at 30 and one 80 wide moves to 10.
        const int left = std::min(MainElement(label).left, Centred(s.width(panel), s.width(label)));
        if (s.left(label) != left) s.setLeft(label, left);
    }
    if (shown) {
        s.show(el::Nigate);
        s.show(el::Tokui);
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
    const std::string_view hint = questions_->keyboardHint();
    if (hint.empty()) {
        if (s.isVisible(el::LayoutNote)) s.hide(el::LayoutNote);
        return;
    }
    s.setText(el::LayoutNote, hint);
    s.setLeft(el::LayoutNote, Centred(s.screenWidth(), s.width(el::LayoutNote)));
    s.setTop(el::LayoutNote, UnderKeyPanels(s, el::LayoutNote));
    s.show(el::LayoutNote);
}

int UnderKeyPanels(const Screen& s, Element line) {
    const int panels = s.top(el::PanelNigate) + s.height(el::PanelNigate);
    const int bars = std::min(s.top(el::ProgressBar1), s.top(el::ProgressBar2));
    const int room = (bars - panels - s.height(line)) / 2;
    return panels + std::clamp(room, 1, kSpacing.layoutNote);
}

void PracticeEngine::Timer2Timer() {
    Screen& s = screen_;
    if (!s.timerOn(el::Timer2)) return;
    // Seeded afresh at each tick; each part of the colour then falls between 0 and 254.
    random_.seed(clock_.seedCounter());
    const auto r = static_cast<std::uint8_t>(random_.below(255));
    const auto g = static_cast<std::uint8_t>(random_.below(255));
    const auto b = static_cast<std::uint8_t>(random_.below(255));
    // The menu is back: the results recolour as it is now set.
    if (IsExam(s.itemIndex(el::ModeSelect))) {
        s.setColour(el::KP, Rgb{r, g, b});
    } else {
        s.setColour(el::PanelNigate, Rgb{r, g, b});
        // Read back from the first panel, so that one has to be coloured before this.
        s.setColour(el::PanelTokui, s.colour(el::PanelNigate).complement());
    }
}

}  // namespace fuwa
