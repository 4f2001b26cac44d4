#include "kana_questions.h"

#include <climits>

#include "pools.h"

namespace fuwa {

KanaQuestions::KanaQuestions(DrillState& state, Clock& clock, Random& random)
    : Questions(ItemKind::Unit, state, clock, random) {}

bool KanaQuestions::arm(int mode, int layout) {
    drill_.arm(PoolItems(mode, layout));
    UnitsCorrect = 0;
    typedSize_ = 0;
    missed_ = false;
    return true;
}

// Units are counted as they are answered, not key by key.
void KanaQuestions::start(const Cards& cards) {
    drill_.start(cards);
    state_.QuestionCount = 0;
}

std::string_view KanaQuestions::next() {
    const ItemId unit = drill_.draw(random_);
    typedSize_ = 0;
    missed_ = false;
    return ItemName(ItemKind::Unit, unit);
}

Verdict KanaQuestions::judge(char32_t key) {
    if (key == U' ') return Verdict::Ends;
    const char c = key < 0x80 ? static_cast<char>(key) : '\0';
    const romaji::Verdict verdict =
        c != '\0' ? romaji::Judge(drill_.current(), typedRomaji(), c) : romaji::Verdict::Miss;
    if (verdict == romaji::Verdict::Complete) {
        drill_.countHit(clock_.tickMs() - state_.QuestionStartTick);
        if (state_.QuestionCount < INT32_MAX) ++state_.QuestionCount;
        if (!missed_) ++UnitsCorrect;
        return Verdict::Right;
    }
    if (verdict == romaji::Verdict::Continues) {
        typed_[typedSize_++] = c;
        return Verdict::Continues;
    }
    ++state_.MissCount;
    missed_ = true;
    drill_.countMiss(key);
    return Verdict::Miss;
}

// What has been typed, and after a miss the rest of the usual spelling, so
// that the learner can go on.
Guide KanaQuestions::guide() const {
    return {true, typedRomaji(),
            missed_ ? romaji::Remainder(drill_.current(), typedRomaji()) : std::string_view{}};
}

void KanaQuestions::close(history::EndedBy) {
    if (drill_.current() != ItemDrill::kNone && (typedSize_ > 0 || missed_) &&
        state_.QuestionCount < INT32_MAX)
        ++state_.QuestionCount;
    typedSize_ = 0;
    missed_ = false;
}

Tally KanaQuestions::tally() const {
    return {state_.QuestionCount - UnitsCorrect, UnitsCorrect, UnitsCorrect};
}

}  // namespace fuwa
