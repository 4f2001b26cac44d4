// Seeds the fake screen with both guides, exactly as the shell builds them,
// and wires a guide to a real practice engine.
#pragma once

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "fake_screen.h"
#include "guide_elements.h"
#include "keyboard_guide.h"
#include "platform.h"
#include "practice.h"

namespace fuwa::test {

inline void SeedGuide(FakeScreen& screen, const KeyGuide& guide) {
    for (const GuideElement& e : DescribeGuide(guide)) {
        const std::string_view name = e.name.name;
        FakeScreen::State& s = screen.has(name) ? screen.state(name)
                                                : screen.add(name, e.kind, e.parent.name, e.left,
                                                             e.top, e.width, e.height);
        s.colour = e.fill;
        s.textColour = e.textColour;
        s.text = std::string(e.text);
        s.hint = std::string(e.hint);
        s.visible = e.visible;
    }
}

class GuideFixture : public testing::Test {
protected:
    GuideFixture() {
        SeedGuide(screen, JapaneseGuide);
        SeedGuide(screen, EnglishGuide);
        engine.setKeyFeedback(&guide);
        screen.clearLog();
    }

    // Mode 6 and OK, as the menu does it.
    void open(const KeyGuide& g) {
        screen.select(el::ModeSelect, kModeGuide);
        screen.select(el::KeySelect, &g == &JapaneseGuide ? 0 : 1);
        engine.ActOKExecute();
    }
    void clickShift(const KeyGuide& g) {
        if (&g == &JapaneseGuide)
            guide.ShiftButtonClick();
        else
            guide.EShiftClick();
    }
    void clickReturn(const KeyGuide& g) {
        if (&g == &JapaneseGuide)
            guide.OwariClick();
        else
            guide.EOwariClick();
    }

    FakeScreen screen;
    FakeClock clock;
    SilentSound sound;
    Random random;
    PracticeEngine engine{screen, clock, sound, random};
    KeyboardGuide guide{screen, engine};
};

}  // namespace fuwa::test
