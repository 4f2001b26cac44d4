#include "keyboard_guide.h"

#include <array>
#include <utility>

namespace fuwa {

KeyboardGuide::KeyboardGuide(Screen& screen, PracticeEngine& engine) : screen_(screen), engine_(engine) {}

Face KeyboardGuide::faceOf(const KeyGuide& guide) const {
    return screen_.textColour(guide.shiftButton) == colour::aqua ? Face::Unshifted : Face::Shifted;
}

void KeyboardGuide::feedback(char32_t key) {
    if (screen_.isVisible(EnglishGuide.panel)) light(EnglishGuide, key);
    if (screen_.isVisible(JapaneseGuide.panel)) light(JapaneseGuide, key);
}

void KeyboardGuide::light(const KeyGuide& guide, char32_t key) {
    const LitKeys lit = KeysLitBy(guide.map, faceOf(guide), key);
    if (lit.empty()) return;
    // Keys lit together share their return colour (checked on the tables).
    std::array<Element, kMaxLitKeys> squares{};
    for (std::size_t i = 0; i < lit.count; ++i) squares[i] = lit.keys[i]->innerPanel;
    FlashKey(std::span<const Element>(squares.data(), lit.count), lit.keys[0]->returnColour);
}

void KeyboardGuide::FlashKey(std::span<const Element> squares, Rgb back) {
    for (Element e : squares) {
        screen_.setColour(e, colour::red);
        hold(e, back);
    }
    if (flashing_) return;

    // Turns the squares back even if a handler run meanwhile throws.
    struct Restore {
        KeyboardGuide& g;
        ~Restore() {
            g.flashing_ = false;
            const std::size_t n = std::exchange(g.heldCount_, 0);
            for (std::size_t i = 0; i < n; ++i) g.screen_.setColour(g.held_[i].square, g.held_[i].back);
        }
    } restore{*this};
    flashing_ = true;
    screen_.processPendingEvents();
    screen_.sleepMs(kFlashMs);
}

void KeyboardGuide::hold(Element square, Rgb back) {
    for (std::size_t i = 0; i < heldCount_; ++i)
        if (held_[i].square == square) return;
    if (heldCount_ < held_.size())
        held_[heldCount_++] = {square, back};
    else
        screen_.setColour(square, back);  // cannot happen: every square fits
}

void KeyboardGuide::ShiftButtonClick() { toggle(JapaneseGuide); }
void KeyboardGuide::EShiftClick() { toggle(EnglishGuide); }

void KeyboardGuide::toggle(const KeyGuide& g) {
    ShiftState ^= 1u;
    const bool shifted = ShiftState != 0;

    if (shifted) {
        screen_.hide(g.note);
        screen_.setTextColour(g.shiftButton, colour::red);
        screen_.setHint(g.shiftButton, kShiftHintShifted);
    } else {
        screen_.show(g.note);
        screen_.setTextColour(g.shiftButton, colour::aqua);
        screen_.setHint(g.shiftButton, kShiftHintUnshifted);
    }
    for (const KeyCap& k : g.keys) {
        screen_.setText(k.CaptionLabel, shifted ? k.ShiftCaption : k.Caption);
        if (k.ShiftLeft) screen_.setLeft(k.CaptionLabel, shifted ? *k.ShiftLeft : k.CaptionLeft);
    }
    for (const KeyCap& k : g.keys) {
        if (!k.ShiftHint) continue;
        const std::string_view hint = shifted ? *k.ShiftHint : *k.UnshiftHint;
        screen_.setHint(k.CaptionLabel, hint);
        screen_.setHint(k.InnerPanel, hint);
    }
}

void KeyboardGuide::Label13MouseDown(MouseButton b) { pressNote(JapaneseGuide, b); }
void KeyboardGuide::Label13MouseUp(MouseButton b) { releaseNote(JapaneseGuide, b); }
void KeyboardGuide::Label14MouseDown(MouseButton b) { pressNote(EnglishGuide, b); }
void KeyboardGuide::Label14MouseUp(MouseButton b) { releaseNote(EnglishGuide, b); }

void KeyboardGuide::pressNote(const KeyGuide& g, MouseButton button) {
    if (button != MouseButton::Left) return;
    screen_.setLeft(g.backslashLabel, kBackslashPressedLeft);
    screen_.setText(g.backslashLabel, kBackslashPressedCaption);
    screen_.setTextColour(g.backslashLabel, colour::fuchsia);
    screen_.setText(g.note, kNotePressedText);
    screen_.setTextColour(g.note, colour::fuchsia);
}

void KeyboardGuide::releaseNote(const KeyGuide& g, MouseButton button) {
    if (button != MouseButton::Left) return;
    const KeyCap* key = FindKey(g, g.backslashLabel);
    screen_.setLeft(g.backslashLabel, key->CaptionLeft);
    screen_.setText(g.backslashLabel, key->Caption);
    screen_.setTextColour(g.backslashLabel, colour::white);
    screen_.setText(g.note, g.noteText);
    screen_.setTextColour(g.note, colour::aqua);
}

void KeyboardGuide::OwariClick() { backToMenu(JapaneseGuide); }
void KeyboardGuide::EOwariClick() { backToMenu(EnglishGuide); }

void KeyboardGuide::backToMenu(const KeyGuide& g) {
    screen_.hide(g.panel);
    engine_.backToMenu(PracticeEngine::MenuFrom::Guide);
}

}  // namespace fuwa
