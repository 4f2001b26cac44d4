// The romaji drill: a kana unit is asked, and answered key by key in any
// spelling an input method takes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "questions.h"
#include "romaji.h"

namespace fuwa {

class KanaQuestions final : public Questions {
public:
    KanaQuestions(DrillState& state, Clock& clock, Random& random);

    // What is shown: the unit, and what has been typed for it with, after a
    // miss, the rest of its usual spelling.
    std::string_view next() override;
    Guide guide() const override;

    // What is counted: units asked, and answered without a miss.
    bool arm(int mode, int layout) override;
    void start(const Cards& cards) override;
    Verdict judge(char32_t key) override;
    Tally tally() const override;
    // Counts the unit on the screen as asked when keys were typed for it.
    void close(history::EndedBy endedBy) override;

    // Units answered without a miss; QuestionCount counts units asked
    // (answered, or left with keys typed for them when the drill ends).
    std::int32_t UnitsCorrect = 0;
    // What has been typed for the unit asked now.
    std::string_view typedRomaji() const { return {typed_.data(), typedSize_}; }

private:
    std::array<char, romaji::kLongestSpelling> typed_{};
    std::size_t typedSize_ = 0;
    bool missed_ = false;
};

}  // namespace fuwa
