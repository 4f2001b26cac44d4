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

void KeyboardGuide::PathButtonClick() { markPath(JapaneseGuide, !pathMarked(JapaneseGuide)); }
void KeyboardGuide::EPathClick() { markPath(EnglishGuide, !pathMarked(EnglishGuide)); }

bool KeyboardGuide::pathMarked(const KeyGuide& g) const { return screen_.isChecked(g.pathButton); }

namespace {

// The colour of a key's frame or caption while marked, `own` for a key unlocked.
Rgb MarkColour(const KeyMapEntry& key, std::size_t unlocked, Rgb own) {
    switch (MarkOf(key.unshifted, unlocked)) {
        case PathMark::Locked: return kLockedKeyColour;
        case PathMark::OffPath: return kOffPathKeyColour;
        case PathMark::Unlocked: break;
    }
    return own;
}

}  // namespace

// Only frames and captions change: the squares keep their own colours, which
// the key flash turns back to. A key is touched only when its frame is not
// as wanted, so that letting the toggle out also puts back a key unlocked
// while it was in.
void KeyboardGuide::markPath(const KeyGuide& g, bool on) {
    screen_.setChecked(g.pathButton, on);
    screen_.setTextColour(g.pathButton, on ? colour::red : colour::aqua);
    screen_.setHint(g.pathButton, on ? kPathHintMarked : kPathHintUnmarked);
    const std::size_t unlocked = engine_.path().walk().unlocked();
    for (std::size_t i = 0; i < g.keys.size(); ++i) {
        const KeyCap& k = g.keys[i];
        const Rgb own = FingerColour(k.Finger);
        const Rgb frame = on ? MarkColour(g.map[i], unlocked, own) : own;
        if (screen_.colour(k.FramePanel) == frame) continue;
        screen_.setColour(k.FramePanel, frame);
        screen_.setTextColour(k.CaptionLabel,
                              on ? MarkColour(g.map[i], unlocked, colour::white) : colour::white);
    }
}

Rgb KeyboardGuide::captionColour(const KeyGuide& g, const KeyMapEntry& key) const {
    return pathMarked(g) ? MarkColour(key, engine_.path().walk().unlocked(), colour::white) : colour::white;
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
    screen_.setTextColour(g.backslashLabel, captionColour(g, g.map[std::size_t(key - g.keys.data())]));
    screen_.setText(g.note, g.noteText);
    screen_.setTextColour(g.note, colour::aqua);
}

void KeyboardGuide::OwariClick() { backToMenu(JapaneseGuide); }
void KeyboardGuide::EOwariClick() { backToMenu(EnglishGuide); }

void KeyboardGuide::backToMenu(const KeyGuide& g) {
    screen_.hide(g.panel);
    if (pathMarked(g)) markPath(g, false);
    engine_.backToMenu(PracticeEngine::MenuFrom::Guide);
}

}  // namespace fuwa
