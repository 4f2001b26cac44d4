// Wires a guide to a real practice engine on the fake screen, which holds
// both guides as the shell builds them.
#pragma once

#include <gtest/gtest.h>

#include "fake_clock.h"
#include "fake_screen.h"
#include "guide_elements.h"
#include "keyboard_guide.h"
#include "platform.h"
#include "practice.h"

namespace fuwa::test {

class GuideFixture : public testing::Test {
protected:
    GuideFixture() {
        engine.setKeyFeedback(&guide);
        screen.clearLog();
    }

    // The guide mode and OK, as the menu does it.
    void open(const KeyGuide& g) {
        screen.select(el::ModeSelect, mode::Guide);
        screen.select(el::KeySelect, &g == &JapaneseGuide ? 0 : 1);
        engine.ActOKExecute();
    }
    void clickShift(const KeyGuide& g) {
        if (&g == &JapaneseGuide)
            guide.ShiftButtonClick();
        else
            guide.EShiftClick();
    }
    void clickPath(const KeyGuide& g) {
        if (&g == &JapaneseGuide)
            guide.PathButtonClick();
        else
            guide.EPathClick();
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
