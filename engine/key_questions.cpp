#include "key_questions.h"

#include "modes.h"
#include "pools.h"

namespace fuwa {

KeyQuestions::KeyQuestions(DrillState& state, Clock& clock, Random& random)
    : Questions(ItemKind::Key, state, clock, random) {}

bool KeyQuestions::arm(int mode, int layout) {
    mode_ = mode;
    layout_ = layout;
    KeyPool = PoolFor(mode, layout);
    if (KeyPool.empty()) return false;
    drill_.arm(PoolItems(mode, layout));
    FirstAnswerCounts = {};
    return true;
}

void KeyQuestions::start(const Cards& cards) { drill_.start(cards); }

std::string_view KeyQuestions::next() {
    shown_ = KeyOf(drill_.draw(random_));
    CurrentKey = static_cast<std::uint8_t>(shown_);
    answered_ = false;
    return {&shown_, 1};
}

Verdict KeyQuestions::judge(char32_t key) {
    ++state_.QuestionCount;
    // A space ends the drill; it answers nothing.
    if (!answered_ && key != U' ') {
        answered_ = true;
        NoteFirstAnswer(FirstAnswerCounts, layout_, static_cast<char>(CurrentKey), key);
    }
    if (key == CurrentKey && IsDrilledKey(key)) {
        drill_.countHit(clock_.tickMs() - state_.QuestionStartTick);
        return Verdict::Right;
    }
    if (key == U' ') return Verdict::Ends;
    ++state_.MissCount;
    drill_.countMiss(key);
    return Verdict::Miss;
}

// The space that ends a practice drill is counted as a press; a drill ended
// by the clock gets the same count without it.
void KeyQuestions::close(history::EndedBy endedBy) {
    if (endedBy == history::EndedBy::Clock && !IsExam(mode_)) ++state_.QuestionCount;
}

Tally KeyQuestions::tally() const {
    const std::int64_t correct = std::int64_t{state_.QuestionCount} - state_.MissCount;
    return {state_.MissCount, correct, correct};
}

std::string_view KeyQuestions::keyboardHint() const {
    return KeyboardHint(mode_, layout_, FirstAnswerCounts);
}

std::uint16_t KeyQuestions::wrongCount(char asked, char32_t typed) const {
    if (!IsDrilledKey(static_cast<unsigned char>(asked))) return 0;
    return drill_.wrongCount(KeyItem(asked), typed);
}

}  // namespace fuwa
