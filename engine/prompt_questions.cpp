#include "prompt_questions.h"

#include <algorithm>
#include <climits>

#include "modes.h"
#include "pools.h"

namespace fuwa {

namespace {

// The share of the list, in order of length, a prompt is drawn from at a
// time; the window moves from the shortest to the longest over the minute.
constexpr std::size_t kWindowShare = 5;
constexpr std::uint32_t kDrillMs = 60'000;

std::span<const texts::Prompt> PromptsOf(int mode) {
    const Mode* m = ModeOf(mode);
    if (m == nullptr) return {};
    if (m->asks == Asks::Words) return texts::Words();
    if (m->asks == Asks::Sentences) return texts::Sentences();
    return {};
}

std::int32_t PerMinute(std::int64_t n, std::uint32_t ms) {
    // A drill ended by space within its first second counts as a second.
    const std::int64_t per = n * 60'000 / std::max<std::uint32_t>(ms, 1000);
    return static_cast<std::int32_t>(std::min<std::int64_t>(per, INT32_MAX));
}

}  // namespace

PromptQuestions::PromptQuestions(DrillState& state, Clock& clock, Random& random)
    : Questions(ItemKind::Unit, state, clock, random) {}

bool PromptQuestions::arm(int mode, int layout) {
    const std::span<const texts::Prompt> prompts = PromptsOf(mode);
    if (prompts.data() != prompts_.data() || prompts.size() != prompts_.size()) {
        prompts_ = prompts;
        byLength_.resize(prompts.size());
        for (std::size_t i = 0; i < byLength_.size(); ++i) byLength_[i] = static_cast<std::uint16_t>(i);
        std::stable_sort(byLength_.begin(), byLength_.end(), [&](std::uint16_t a, std::uint16_t b) {
            return texts::Length(prompts_[a].reading) < texts::Length(prompts_[b].reading);
        });
        current_ = SIZE_MAX;
    }
    drill_.arm(PoolItems(mode, layout));
    PromptsCorrect = 0;
    missed_ = false;
    chars_ = keys_ = unitsTimed_ = 0;
    typing_.reset({});
    return !prompts_.empty();
}

void PromptQuestions::start(const Cards& cards) {
    drill_.start(cards);
    state_.QuestionCount = 0;
    startTick_ = endTick_ = clock_.tickMs();
}

std::size_t PromptQuestions::drawPrompt() {
    const std::size_t n = byLength_.size();
    const std::size_t window = std::max<std::size_t>(1, n / kWindowShare);
    const std::uint32_t gone = std::min(clock_.tickMs() - startTick_, kDrillMs);
    const std::size_t from = (n - window) * gone / kDrillMs;
    for (;;) {
        const std::size_t p = byLength_[from + random_.below(static_cast<std::uint32_t>(window))];
        if (p != current_ || window == 1) return p;
    }
}

std::string_view PromptQuestions::next() {
    current_ = drawPrompt();
    typing_.reset(prompts_[current_].reading);
    missed_ = false;
    unitStart_ = clock_.tickMs();
    askCurrent();
    return prompts_[current_].writing;
}

void PromptQuestions::askCurrent() {
    const std::optional<std::size_t> unit = typing_.current().unit;
    drill_.ask(unit ? static_cast<ItemId>(*unit) : ItemDrill::kNone);
}

Verdict PromptQuestions::judge(char32_t key) {
    if (key == U' ') return Verdict::Ends;
    const char c = key < 0x80 ? static_cast<char>(key) : '\0';
    const reading::Verdict verdict = c != '\0' ? typing_.press(c) : reading::Verdict::Miss;
    if (verdict == reading::Verdict::Miss) {
        ++state_.MissCount;
        missed_ = true;
        drill_.countMiss(key);
        return Verdict::Miss;
    }
    ++keys_;
    endTick_ = clock_.tickMs();
    if (verdict == reading::Verdict::Continues) return Verdict::Continues;
    // A unit answered: its time from the one before it.
    if (drill_.current() != ItemDrill::kNone) ++unitsTimed_;
    drill_.countHit(endTick_ - unitStart_);
    unitStart_ = endTick_;
    askCurrent();
    if (verdict == reading::Verdict::UnitDone) return Verdict::Continues;
    chars_ += static_cast<std::int64_t>(typing_.chars());
    if (state_.QuestionCount < INT32_MAX) ++state_.QuestionCount;
    if (!missed_) ++PromptsCorrect;
    return Verdict::Right;
}

Guide PromptQuestions::guide() const { return {true, typing_.typed(), typing_.rest()}; }

void PromptQuestions::close(history::EndedBy) {
    if (current_ == SIZE_MAX) return;
    if (!typing_.typed().empty() || missed_) {
        if (state_.QuestionCount < INT32_MAX) ++state_.QuestionCount;
        chars_ += static_cast<std::int64_t>(typing_.answeredChars());
    }
    endTick_ = clock_.tickMs();
    typing_.reset({});
    missed_ = false;
}

Tally PromptQuestions::tally() const {
    return {state_.QuestionCount - PromptsCorrect, PromptsCorrect, unitsTimed_};
}

std::string_view PromptQuestions::reading() const {
    return current_ < prompts_.size() ? prompts_[current_].reading : std::string_view{};
}

std::optional<Speed> PromptQuestions::speed() const {
    const std::uint32_t ms = endTick_ - startTick_;
    return Speed{PerMinute(chars_, ms), PerMinute(keys_, ms)};
}

}  // namespace fuwa
