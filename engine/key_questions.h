// The drills of keys: the row drills, the exam and the weak keys. A key is
// asked and answered by itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "keyboard_check.h"
#include "questions.h"

namespace fuwa {

class KeyQuestions final : public Questions {
public:
    // Takes the pool of any mode, the guide's empty one too; clears the
    // counts only of a mode that asks keys.
    KeyQuestions(DrillState& state, Clock& clock, Random& random);

    bool arm(int mode, int layout) override;
    void start(const Cards& cards) override;
    std::string_view next() override;
    Verdict judge(char32_t key) override;
    void close(history::EndedBy endedBy) override;
    Tally tally() const override;
    std::string_view keyboardHint() const override;

    // The drill state, named as on the main form.
    std::string_view KeyPool;
    std::uint8_t CurrentKey = 0;
    // For the keyboard check on the results.
    FirstAnswers FirstAnswerCounts{};

    // Per character code from kFirstKeyCode.
    std::span<KeyStat> KeyStats() { return drill_.stats(); }
    std::span<const KeyStat> KeyStats() const { return drill_.stats(); }
    KeyStat& stat(std::uint8_t code) { return drill_.stat(KeyItem(static_cast<char>(code))); }
    std::uint16_t wrongCount(char asked, char32_t typed) const;

private:
    int mode_ = 0, layout_ = 0;
    char shown_ = 0;
    // Whether the question asked now has had its first answer.
    bool answered_ = false;
};

}  // namespace fuwa
