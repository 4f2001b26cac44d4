// The path's drill: real kana typed with the keys unlocked so far, single
// kana at first and words once there are enough of them, the key furthest
// from the target asked most. Every key press is counted against its key,
// which is what the path is walked by.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "path.h"
#include "questions.h"
#include "reading.h"

namespace fuwa {

// The results' line when the drill unlocked a key, before the key.
inline constexpr std::string_view kNewKeyLine = "新しいキー：";

class PathQuestions final : public Questions {
public:
    // The words the unlocked keys must type before the drill asks words
    // instead of single kana.
    static constexpr std::size_t kEnoughWords = 20;

    PathQuestions(DrillState& state, Clock& clock, Random& random);

    // The history's drills of the path and the target, in place of what came
    // before; a key unlocked so far stays unlocked, and so do the first
    // `atLeast` keys. An armed drill asks by them from the next question.
    void setHistory(std::span<const path::KeyPresses> rows, const path::Target& target = {},
                    std::size_t atLeast = 0);
    const path::Walk& walk() const { return walk_; }

    bool arm(int mode, int layout) override;
    // The path deals by its own rule, not from the weak keys' deck.
    void start(const Cards& cards) override;
    // A kana as it is, or a word as it is written.
    std::string_view next() override;
    Verdict judge(char32_t key) override;
    // What has been typed, and the rest in the path's spelling: one typed
    // with unlocked keys only, unless the learner has begun another.
    Guide guide() const override;
    // Counts the question on the screen as asked when keys were typed for
    // it, and walks the path on by this drill.
    void close(history::EndedBy endedBy) override;
    Tally tally() const override;
    // A word's reading; none for a single kana.
    std::string_view reading() const override;

    // Where the learner stands on the path (path::Describe).
    std::string armedNote() const override;
    // "新しいキー：k" when the drill just ended unlocked k.
    std::string_view resultLine() const override { return {newKeyLine_.data(), newKeyLineSize_}; }

    // Whether the drill armed last asks words rather than single kana.
    bool asksWords() const { return words_; }
    // The key the drill just ended unlocked; none when it unlocked none.
    char newKey() const { return newKey_; }
    // Questions answered without a miss; QuestionCount counts those asked.
    std::int32_t QuestionsCorrect = 0;

private:
    struct Question {
        std::string_view shown, typed;  // typed: its kana, which a word shows under it
        path::Keys keys = 0;            // the keys of its spelling in the guide
        bool word = false;
    };
    // The questions the keys unlocked can type, and each key's share of them.
    void build();
    std::size_t draw();
    // Back to the path's spellings when the learner's own would show a
    // locked key.
    void keepGuideUnlocked();

    path::Walk walk_;
    path::Keys unlocked_ = 0, held_ = 0;  // held: the keys some question has
    std::array<std::uint32_t, path::kKeyCount> cards_{};
    reading::Choices spellings_;  // a spelling typed with unlocked keys, for every sound that has one
    std::vector<Question> asked_;
    Question now_;
    std::size_t last_ = SIZE_MAX;
    reading::Typing typing_;
    bool armed_ = false, words_ = false, missed_ = false;
    std::uint32_t keyTick_ = 0;
    std::int64_t keysTimed_ = 0;
    char newKey_ = '\0';
    std::array<char, kNewKeyLine.size() + 1> newKeyLine_{};
    std::size_t newKeyLineSize_ = 0;
};

}  // namespace fuwa
