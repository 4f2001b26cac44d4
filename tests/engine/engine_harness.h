// Everything an engine test needs: the recording screen, a clock the test
// sets, a sound that writes its calls into the screen's log (so that the order
// of sounds and screen operations can be checked together) and helpers that
// drive the engine the way a user would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "elements.h"
#include "fake_clock.h"
#include "fake_screen.h"
#include "platform.h"
#include "pools.h"
#include "practice.h"
#include "results.h"

namespace fuwa::test {

class RecordingSound final : public Sound {
public:
    explicit RecordingSound(FakeScreen& screen) : screen_(screen) {}
    std::vector<std::string> calls;
    int count(std::string_view name) const {
        int n = 0;
        for (const auto& c : calls) n += c == name;
        return n;
    }
    void PlayKeySound() override { note("PlayKeySound"); }
    void PlayMissSound() override { note("PlayMissSound"); }
    void StartMusic() override { note("StartMusic"); }
    void StopMusic() override { note("StopMusic"); }

private:
    void note(std::string_view name) {
        calls.emplace_back(name);
        if (screen_.recording) screen_.log.push_back("sound " + std::string(name));
    }
    FakeScreen& screen_;
};

class RecordingFeedback final : public KeyFeedback {
public:
    explicit RecordingFeedback(FakeScreen& screen) : screen_(screen) {}
    void feedback(char32_t key) override {
        if (screen_.recording) screen_.log.push_back("feedback " + std::to_string(key));
    }

private:
    FakeScreen& screen_;
};

// A drill driven from the menu, as the shell would feed it.
struct Harness {
    FakeScreen screen;
    FakeClock clock;
    RecordingSound sound{screen};
    Random random;
    PracticeEngine engine{screen, clock, sound, random};

    explicit Harness(bool startUp = true) {
        if (startUp) engine.FormCreate();
        screen.clearLog();
    }

    void choose(int mode, int layout = 0, int soundChoice = kSoundAll) {
        screen.select(el::ModeSelect, mode);
        screen.select(el::KeySelect, layout);
        screen.select(el::SoundSelect, soundChoice);
    }
    bool press(char32_t key) { return engine.FormKeyPress(key); }
    void ok() { engine.ActOKExecute(); }
    // OK and the starting space.
    void start(int mode, int layout = 0, int soundChoice = kSoundAll) {
        choose(mode, layout, soundChoice);
        ok();
        press(U' ');
    }
    char current() const { return static_cast<char>(engine.keys().CurrentKey); }
    // A key of the pool other than the one asked for.
    char wrong() const {
        for (char c : engine.keys().KeyPool)
            if (c != current()) return c;
        return '?';
    }
    void hit(std::uint32_t afterMs = 0) {
        clock.tick += afterMs;
        press(static_cast<unsigned char>(current()));
    }
    void miss() { press(static_cast<unsigned char>(wrong())); }
    // Ticks of the drill clock until it ends the drill.
    void runOut() {
        for (int i = 0; i < kDrillSeconds && engine.Running; ++i) engine.Timer3Timer();
    }

    std::string text(Element e) const { return screen.text(e); }
    bool visible(Element e) const { return screen.isVisible(e); }
    bool on(Element timer) const { return screen.timerOn(timer); }
    bool okEnabled() const { return screen.isEnabled(el::OKButton1); }
};

// A drill dealt from the history, armed with nothing recorded: the start
// prompt, and the note that the drill learns once drills are kept.
inline void ExpectArmedWithNote(Harness& h, int mode, std::string_view note) {
    h.choose(mode);
    h.ok();
    EXPECT_FALSE(h.okEnabled());
    EXPECT_EQ(h.text(el::Label3), "開始するときは\r\n\r\nスペース・キー");
    EXPECT_TRUE(h.visible(el::WeakNote));
    EXPECT_EQ(h.text(el::WeakNote), note);
}

// The entries appear in the log in this order (others may lie between).
inline ::testing::AssertionResult InOrder(const std::vector<std::string>& log,
                                          std::initializer_list<std::string_view> entries) {
    std::size_t at = 0;
    for (std::string_view want : entries) {
        while (at < log.size() && log[at] != want) ++at;
        if (at == log.size()) {
            std::string all;
            for (const auto& l : log) all += "\n  " + l;
            return ::testing::AssertionFailure() << "\"" << want << "\" missing or out of order in:" << all;
        }
        ++at;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace fuwa::test
