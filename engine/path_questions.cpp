#include "path_questions.h"

#include <algorithm>
#include <climits>

#include "pools.h"
#include "romaji.h"
#include "texts.h"

namespace fuwa {

namespace {

// The marks whose keys are on the path; asked on their own while no word
// has their key.
constexpr std::string_view kMarks[] = {"ー", "、", "。"};

// For every sound that can be typed with `keys`, its first spelling that is,
// where that is not its usual one. ん and small っ are left to what follows
// them: n, and the next consonant doubled.
reading::Choices SpellingsWith(path::Keys keys) {
    reading::Choices choices;
    const auto sounds = romaji::Sounds();
    const std::string_view n = "ん", tsu = "っ";
    for (std::size_t sound = 0; sound < sounds.size(); ++sound) {
        if (sounds[sound].kana == n || sounds[sound].kana.starts_with(tsu)) continue;
        for (std::string_view spelling : romaji::SoundSpellings(sound))
            if ((path::KeysOf(spelling) & ~keys) == 0) {
                choices.set(sounds[sound].kana, spelling);
                break;
            }
    }
    return choices;
}

// A key's share of the questions: ten times as much for one with nothing to
// go by as for one that has reached the target.
std::uint32_t CardsFor(const path::Standing& standing) {
    return 10 + 90 * static_cast<std::uint32_t>(100 - standing.percent) / 100;
}

}  // namespace

PathQuestions::PathQuestions(DrillState& state, Clock& clock, Random& random)
    : Questions(ItemKind::Key, state, clock, random) {}

void PathQuestions::setHistory(std::span<const path::KeyPresses> rows, const path::Target& target,
                               std::size_t atLeast) {
    path::Walk walk(target);
    walk.addHistory(rows);
    walk.keepUnlocked(std::max(walk_.unlocked(), atLeast));
    walk_ = std::move(walk);
    if (armed_) build();
}

bool PathQuestions::arm(int mode, int layout) {
    drill_.arm(PoolItems(mode, layout));
    QuestionsCorrect = 0;
    missed_ = false;
    keysTimed_ = 0;
    newKey_ = '\0';
    newKeyLineSize_ = 0;
    typing_.reset({});
    armed_ = true;
    build();
    return !asked_.empty();
}

void PathQuestions::build() {
    const path::Progress progress = walk_.progress();
    unlocked_ = path::FirstOf(progress.unlocked);
    spellings_ = SpellingsWith(unlocked_);
    for (std::size_t place = 0; place < path::kKeyCount; ++place)
        cards_[place] = place < progress.unlocked ? CardsFor(progress.keys[place]) : 0;
    asked_.clear();
    reading::Typing typing({}, spellings_);
    // A question whose spelling in the guide has only unlocked keys, and one
    // of `wanted`.
    const auto add = [&](std::string_view shown, std::string_view typed, bool word, path::Keys wanted) {
        if (!typing.reset(typed)) return;
        const path::Keys keys = path::KeysOf(typing.rest());
        if ((keys & ~unlocked_) == 0 && (keys & wanted) != 0) asked_.push_back({shown, typed, keys, word});
    };
    for (const texts::Prompt& word : texts::Words()) add(word.writing, word.reading, true, unlocked_);
    words_ = asked_.size() >= kEnoughWords;
    if (!words_) asked_.clear();
    // Single kana and marks: all of them at first; among words, those with a
    // key no word has, so that every key unlocked is asked.
    path::Keys held = 0;
    for (const Question& q : asked_) held |= q.keys;
    const path::Keys wanted = unlocked_ & ~held;
    for (const romaji::Unit& unit : romaji::Units()) add(unit.kana, unit.kana, false, wanted);
    for (std::string_view mark : kMarks) add(mark, mark, false, wanted);
    held_ = 0;
    for (const Question& q : asked_) held_ |= q.keys;
    last_ = SIZE_MAX;
}

void PathQuestions::start(const Cards&) {
    static const Cards kNoCards;
    drill_.start(kNoCards);
    state_.QuestionCount = 0;
}

// A key by its cards, then any question with it, never the one asked last
// while another has the key.
std::size_t PathQuestions::draw() {
    std::uint32_t total = 0;
    for (std::size_t place = 0; place < path::kKeyCount; ++place)
        if (held_ & path::KeyBit(place)) total += cards_[place];
    std::uint32_t card = random_.below(total);
    std::size_t key = 0;
    for (; key < path::kKeyCount; ++key) {
        if (!(held_ & path::KeyBit(key))) continue;
        if (card < cards_[key]) break;
        card -= cards_[key];
    }
    const auto fits = [&](std::size_t i) { return (asked_[i].keys & path::KeyBit(key)) && i != last_; };
    std::uint32_t fitting = 0;
    for (std::size_t i = 0; i < asked_.size(); ++i) fitting += fits(i);
    if (fitting == 0) return last_;
    std::uint32_t pick = random_.below(fitting);
    for (std::size_t i = 0; i < asked_.size(); ++i)
        if (fits(i) && pick-- == 0) return i;
    return last_;
}

std::string_view PathQuestions::next() {
    last_ = draw();
    now_ = asked_[last_];
    // The guide starts from the path's spellings, whatever the learner took
    // for the question before.
    typing_.setChoices(spellings_);
    typing_.reset(now_.typed);
    missed_ = false;
    keyTick_ = clock_.tickMs();
    drill_.ask(ItemDrill::kNone);
    return now_.shown;
}

Verdict PathQuestions::judge(char32_t key) {
    if (key == U' ') return Verdict::Ends;
    const std::string_view rest = typing_.rest();
    const char wanted = rest.empty() ? '\0' : rest.front();
    const char c = key < 0x80 ? static_cast<char>(key) : '\0';
    const reading::Verdict verdict = c != '\0' ? typing_.press(c) : reading::Verdict::Miss;
    if (verdict == reading::Verdict::Miss) {
        ++state_.MissCount;
        missed_ = true;
        // A wrong key counts against the one the guide wanted.
        drill_.ask(IsDrilledKey(static_cast<unsigned char>(wanted)) ? KeyItem(wanted) : ItemDrill::kNone);
        drill_.countMiss(key);
        return Verdict::Miss;
    }
    // A right key is timed from the key before it, or from the question.
    const std::uint32_t now = clock_.tickMs();
    drill_.ask(KeyItem(c));
    drill_.countHit(now - keyTick_);
    keyTick_ = now;
    ++keysTimed_;
    if (verdict == reading::Verdict::Continues) return Verdict::Continues;
    keepGuideUnlocked();
    if (verdict == reading::Verdict::UnitDone) return Verdict::Continues;
    if (state_.QuestionCount < INT32_MAX) ++state_.QuestionCount;
    if (!missed_) ++QuestionsCorrect;
    return Verdict::Right;
}

void PathQuestions::keepGuideUnlocked() {
    if ((path::KeysOf(typing_.rest()) & ~unlocked_) != 0) typing_.setChoices(spellings_);
}

Guide PathQuestions::guide() const { return {true, typing_.typed(), typing_.rest()}; }

void PathQuestions::close(history::EndedBy) {
    if ((!typing_.typed().empty() || missed_) && state_.QuestionCount < INT32_MAX) ++state_.QuestionCount;
    typing_.reset({});
    missed_ = false;
    armed_ = false;
    std::array<path::KeyPresses, path::kKeyCount> pressed{};
    for (std::size_t place = 0; place < path::kKeyCount; ++place) {
        const char k = path::kOrder[place];
        const KeyStat& st = drill_.stat(KeyItem(k));
        pressed[place] = {0, k, st.Hits, st.TotalMs, st.Misses};
    }
    const std::size_t before = walk_.unlocked();
    walk_.addDrill(pressed);
    newKey_ = walk_.unlocked() > before ? path::kOrder[before] : '\0';
    newKeyLineSize_ = 0;
    if (newKey_ != '\0') {
        std::copy(kNewKeyLine.begin(), kNewKeyLine.end(), newKeyLine_.begin());
        newKeyLine_[kNewKeyLine.size()] = newKey_;
        newKeyLineSize_ = newKeyLine_.size();
    }
}

std::string PathQuestions::armedNote() const { return path::Describe(walk_.progress(), walk_.target()); }

Tally PathQuestions::tally() const {
    return {state_.QuestionCount - QuestionsCorrect, QuestionsCorrect, keysTimed_};
}

std::string_view PathQuestions::reading() const { return now_.word ? now_.typed : std::string_view{}; }

}  // namespace fuwa
