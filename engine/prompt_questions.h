// The drills of words and short sentences: a prompt is shown as it is
// written, with its reading, and answered by typing the whole reading in
// romaji in any spelling an input method takes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "questions.h"
#include "reading.h"
#include "texts.h"

namespace fuwa {

class PromptQuestions final : public Questions {
public:
    PromptQuestions(DrillState& state, Clock& clock, Random& random);

    // What is shown: the prompt as written, its reading, and what has been
    // typed of it with the rest in the spelling the learner is taking, or
    // else in their own.
    std::string_view reading() const override;
    std::string_view next() override;
    Guide guide() const override;

    // What is counted.
    bool arm(int mode, int layout) override;
    void start(const Cards& cards) override;
    Verdict judge(char32_t key) override;
    // Counts the prompt on the screen as asked when keys were typed for it.
    void close(history::EndedBy endedBy) override;
    Tally tally() const override;
    std::optional<Speed> speed() const override;

    // Prompts answered without a miss; QuestionCount counts prompts asked.
    std::int32_t PromptsCorrect = 0;
    // The learner's spellings, which the guide shows first.
    const reading::Choices& choices() const { return typing_.choices(); }
    void setChoices(const reading::Choices& choices) { typing_.setChoices(choices); }

private:
    // The prompt for the time gone in the drill: short ones first, longer
    // ones as the minute goes on.
    std::size_t drawPrompt();
    // The unit being typed now is the one a key's statistics go to.
    void askCurrent();

    std::span<const texts::Prompt> prompts_;
    // The prompts' places in order of their readings' lengths.
    std::vector<std::uint16_t> byLength_;
    std::size_t current_ = SIZE_MAX;
    reading::Typing typing_;
    bool missed_ = false;
    std::uint32_t startTick_ = 0, endTick_ = 0, unitStart_ = 0;
    // What the drill has answered: the readings' characters and the keys
    // typed towards them.
    std::int64_t chars_ = 0, keys_ = 0;
    std::int64_t unitsTimed_ = 0;
};

}  // namespace fuwa
