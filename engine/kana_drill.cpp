// The romaji drill: a kana unit is asked, and answered key by key in any
// spelling an input method takes. It shares the row drills' screens, clock,
// sounds and results; only what is asked and how a key is judged differ.
#include <algorithm>
#include <charconv>
#include <climits>

#include "practice.h"

namespace fuwa {

namespace {

// The box's inner margin beside a unit wider than the box.
constexpr int kBoxMargin = 8;
// Between the target box and the romaji typed so far.
constexpr int kRomajiGap = 4;

}  // namespace

bool IsEven(const UnitCards& cards) {
    return std::all_of(cards.begin(), cards.end(), [&](std::uint16_t n) { return n == cards[0]; });
}

bool PracticeEngine::kanaMode() const { return screen_.itemIndex(el::ModeSelect) == kModeKana; }

void PracticeEngine::setUnitCards(const UnitCards& cards) {
    unitCards_ = cards;
    Screen& s = screen_;
    if (!kanaMode() || s.isEnabled(el::OKButton1) || IsEven(cards)) return;
    if (s.isVisible(el::WeakNote)) s.hide(el::WeakNote);
    if (Running) dealingUnits_ = true;
}

void PracticeEngine::armUnits() {
    UnitStats.fill(KeyStat{});
    UnitWrongKeys.assign(romaji::kUnitCount, WrongCounts{});
    UnitsCorrect = 0;
    typedSize_ = 0;
    unitMissed_ = false;
    screen_.setEnabled(el::OKButton1, false);
}

// As the weak keys are dealt: without putting back, never the unit just asked.
std::size_t PracticeEngine::drawUnit() {
    if (!dealingUnits_) {
        std::size_t u;
        do {
            u = random_.below(static_cast<std::uint32_t>(romaji::kUnitCount));
        } while (u == CurrentUnit);
        return u;
    }
    const auto last = static_cast<std::uint8_t>(CurrentUnit);
    if (IsSpent(unitDeck_, last)) {
        for (std::size_t u = 0; u < romaji::kUnitCount; ++u)
            unitDeck_.insert(unitDeck_.end(), unitCards_[u], static_cast<std::uint8_t>(u));
        // No cards but the last unit's: any other unit.
        if (IsSpent(unitDeck_, last)) return CurrentUnit == 0 ? 1 : 0;
    }
    return TakeCard(unitDeck_, last, random_);
}

void PracticeEngine::NextUnit() {
    Screen& s = screen_;
    CurrentUnit = drawUnit();
    typedSize_ = 0;
    unitMissed_ = false;
    s.setText(el::Label1, romaji::Units()[CurrentUnit].kana);
    fitTargetBox();
    s.setText(el::Label2, "");
    s.hide(el::fuwa);
    showRomaji(false);
    s.setPosition(el::ProgressBar1, 0);
    QuestionStartTick = clock_.tickMs();
    s.setTimer(el::Timer1, true);
}

void PracticeEngine::fitTargetBox() {
    Screen& s = screen_;
    const int designed = MainElement(el::Panel7).width;
    const int label = s.width(el::Label1);
    const int inner = label <= designed ? designed : label + 2 * kBoxMargin;
    const int outer = inner + MainElement(el::Panel6).width - MainElement(el::Panel7).width;
    if (s.width(el::Panel7) != inner) {
        // Widened (or narrowed back) about the screen's centre, where OK put it.
        s.setLeft(el::Panel6, Centred(s.screenWidth(), outer));
        s.setWidth(el::Panel6, outer);
        s.setWidth(el::Panel7, inner);
    }
    s.setLeft(el::Label1, Centred(s.width(el::Panel7), s.width(el::Label1)));
    s.setTop(el::Label1, Centred(s.height(el::Panel7), s.height(el::Label1)));
}

// What has been typed under the box, and after a miss the rest of the usual
// spelling beside it, so that the learner can go on.
void PracticeEngine::showRomaji(bool withRest) {
    Screen& s = screen_;
    const std::string_view rest =
        withRest ? romaji::Remainder(CurrentUnit, typedRomaji()) : std::string_view{};
    s.setText(el::Romaji, typedRomaji());
    s.setText(el::RomajiRest, rest);
    const int typedWidth = typedSize_ > 0 ? s.width(el::Romaji) : 0;
    const int restWidth = rest.empty() ? 0 : s.width(el::RomajiRest);
    const int left = s.left(el::Panel6) + Centred(s.width(el::Panel6), typedWidth + restWidth);
    const int top = s.top(el::Panel6) + s.height(el::Panel6) + kRomajiGap;
    s.setLeft(el::Romaji, left);
    s.setTop(el::Romaji, top);
    s.setLeft(el::RomajiRest, left + typedWidth);
    s.setTop(el::RomajiRest, top);
    if (typedSize_ > 0)
        s.show(el::Romaji);
    else if (s.isVisible(el::Romaji))
        s.hide(el::Romaji);
    if (!rest.empty())
        s.show(el::RomajiRest);
    else if (s.isVisible(el::RomajiRest))
        s.hide(el::RomajiRest);
}

void PracticeEngine::judgeUnit(char32_t key) {
    Screen& s = screen_;
    if (key == U' ') {
        endBySpace();
        return;
    }
    const char c = key < 0x80 ? static_cast<char>(key) : '\0';
    const romaji::Verdict verdict =
        c != '\0' ? romaji::Judge(CurrentUnit, typedRomaji(), c) : romaji::Verdict::Miss;
    if (verdict == romaji::Verdict::Complete) {
        KeyStat& st = UnitStats[CurrentUnit];
        st.TotalMs += clock_.tickMs() - QuestionStartTick;  // modulo 2^32
        ++st.Hits;
        if (QuestionCount < INT32_MAX) ++QuestionCount;
        if (!unitMissed_) ++UnitsCorrect;
        NextQuestion();
        return;
    }
    if (verdict == romaji::Verdict::Continues) {
        typed_[typedSize_++] = c;
        s.setText(el::Label2, "");
        s.hide(el::fuwa);
        showRomaji(unitMissed_);
        return;
    }
    ++MissCount;
    unitMissed_ = true;
    ++UnitStats[CurrentUnit].Misses;
    CountWrongKey(UnitWrongKeys[CurrentUnit], key);
    showRomaji(true);
    // Below the romaji line, which takes the place the row drills give it.
    showWrongKey(key, s.top(el::RomajiRest) + s.height(el::RomajiRest));
}

void PracticeEngine::closeUnit() {
    if (CurrentUnit != kNoUnit && (typedSize_ > 0 || unitMissed_) && QuestionCount < INT32_MAX)
        ++QuestionCount;
    typedSize_ = 0;
    unitMissed_ = false;
}

void PracticeEngine::showUnitResults(std::int32_t correct) {
    if (QuestionCount < 0) QuestionCount = 0;
    showAccuracy(AccuracyText(QuestionCount, QuestionCount - correct));
    showCounters(correct);
    // As for keys: the first unit wins a tie, a blank stands for none.
    std::uint32_t slowestAvg = 0, fastestAvg = 5000;
    std::string_view slowest = " ", fastest = " ";
    for (std::size_t u = 0; u < romaji::kUnitCount; ++u) {
        const KeyStat& st = UnitStats[u];
        if (st.Hits == 0) continue;
        const std::uint32_t avg = st.TotalMs / st.Hits;
        if (avg > slowestAvg) slowestAvg = avg, slowest = romaji::Units()[u].kana;
        if (avg < fastestAvg) fastestAvg = avg, fastest = romaji::Units()[u].kana;
    }
    showKeyPanels(slowest, fastest, correct > 2);
}

void PracticeEngine::addUnits(history::DrillRecord& r) const {
    const std::string accuracy = AccuracyText(QuestionCount, QuestionCount - UnitsCorrect);
    std::from_chars(accuracy.data(), accuracy.data() + accuracy.size(), r.accuracy);
    for (std::size_t u = 0; u < romaji::kUnitCount; ++u) {
        const KeyStat& st = UnitStats[u];
        if (st.Hits == 0 && st.Misses == 0) continue;
        history::UnitRecord unit;
        unit.unit = romaji::Units()[u].kana;
        unit.hits = st.Hits;
        unit.totalMs = st.TotalMs;
        unit.misses = st.Misses;
        if (u < UnitWrongKeys.size())
            for (int typed = 0; typed < kWrongCodes; ++typed)
                if (const std::uint16_t n = UnitWrongKeys[u][static_cast<std::size_t>(typed)])
                    unit.wrong[static_cast<char>(typed)] = n;
        r.units.push_back(std::move(unit));
    }
    std::sort(r.units.begin(), r.units.end(),
              [](const history::UnitRecord& a, const history::UnitRecord& b) { return a.unit < b.unit; });
}

}  // namespace fuwa
