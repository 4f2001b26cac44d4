// What the two keyboard guides do: the shift toggle, the marks of the
// step-by-step drill's keys, the key flash, the press-and-hold backslash
// notes and the return buttons. The shell hands in the clicks and mouse
// events; typed characters arrive through KeyFeedback, which the shell
// registers with PracticeEngine::setKeyFeedback.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "keycaps.h"
#include "path.h"
#include "platform.h"
#include "practice.h"
#include "screen.h"

namespace fuwa {

enum class MouseButton : std::uint8_t { Left, Right, Middle, Other };

inline constexpr int kFlashMs = 200;

// How a key shows while the path's keys are marked: in its finger's colour
// once unlocked, grey while locked, darker still when the path never asks it.
enum class PathMark : std::uint8_t { Unlocked, Locked, OffPath };
constexpr PathMark MarkOf(char key, std::size_t unlocked) {
    const std::size_t place = path::PlaceOf(key);
    if (place == path::kKeyCount) return PathMark::OffPath;
    return place < unlocked ? PathMark::Unlocked : PathMark::Locked;
}

class KeyboardGuide final : public KeyFeedback {
public:
    KeyboardGuide(Screen& screen, PracticeEngine& engine);

    // Shared by both shift buttons; each click flips it and applies the face
    // it then names to the clicked guide only. 1 = shifted.
    std::uint8_t ShiftState = 0;

    // The face a guide shows, as recorded by its shift button's text colour.
    Face faceOf(const KeyGuide& guide) const;

    // The guide's steps of the key handler: the English guide, then the
    // Japanese one, each only while its panel is visible.
    void feedback(char32_t key) override;

    void ShiftButtonClick();
    void EShiftClick();

    // Marks on the clicked guide the keys the path has unlocked, as the
    // engine's path stands now, or puts every key's own colours back. Each
    // guide has its own toggle, which records the state; closing the guide
    // lets it out.
    void PathButtonClick();
    void EPathClick();
    bool pathMarked(const KeyGuide& guide) const;

    // Red, let pending events run, hold, then back to `back`, in the order given.
    // A key that arrives while the events run joins the running flash: it turns
    // red at once and goes back with the others after the one pause, so flashes
    // never nest and pauses never pile up, however fast keys come.
    void FlashKey(std::span<const Element> squares, Rgb back);

    // How deep FlashKey is running right now: 0 or 1.
    int flashDepth() const { return flashing_ ? 1 : 0; }

    void Label13MouseDown(MouseButton button);
    void Label13MouseUp(MouseButton button);
    void Label14MouseDown(MouseButton button);
    void Label14MouseUp(MouseButton button);

    void OwariClick();
    void EOwariClick();

private:
    void toggle(const KeyGuide& guide);
    void markPath(const KeyGuide& guide, bool on);
    // A key's caption colour as the guide stands now.
    Rgb captionColour(const KeyGuide& guide, const KeyMapEntry& key) const;
    void light(const KeyGuide& guide, char32_t key);
    void pressNote(const KeyGuide& guide, MouseButton button);
    void releaseNote(const KeyGuide& guide, MouseButton button);
    void backToMenu(const KeyGuide& guide);

    void hold(Element square, Rgb back);

    Screen& screen_;
    PracticeEngine& engine_;

    // The squares the running flash turns back, in the order they turned red;
    // each at most once, so every square of both guides fits.
    struct Held {
        Element square;
        Rgb back;
    };
    std::array<Held, JapaneseKeyMap.size() + EnglishKeyMap.size()> held_{};
    std::size_t heldCount_ = 0;
    bool flashing_ = false;
};

}  // namespace fuwa
