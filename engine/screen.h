// The narrow surface through which the engine and the guide reach the window.
// Elements are named as in the screen designer; the shell maps each name to a
// widget, and tests use a recording fake. Nothing here knows about Qt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fuwa {

// An element's name, kept as a distinct type so that a stray string cannot be
// passed where an element is meant. Constants for every element the logic
// touches live in elements.h; the guide's key elements live in its tables.
struct Element {
    std::string_view name;
    friend constexpr bool operator==(Element a, Element b) { return a.name == b.name; }
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend constexpr bool operator==(Rgb a, Rgb b) = default;
    // The 24-bit inverse, as the colour cycling pairs its two panels.
    constexpr Rgb complement() const {
        return {std::uint8_t(255 - r), std::uint8_t(255 - g), std::uint8_t(255 - b)};
    }
};

namespace colour {
inline constexpr Rgb black{0, 0, 0};
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb red{255, 0, 0};
inline constexpr Rgb lime{0, 255, 0};
inline constexpr Rgb aqua{0, 255, 255};
inline constexpr Rgb maroon{128, 0, 0};
inline constexpr Rgb fuchsia{255, 0, 255};
inline constexpr Rgb yellow{255, 255, 0};
inline constexpr Rgb blue{0, 0, 255};
inline constexpr Rgb green{0, 128, 0};
inline constexpr Rgb olive{128, 128, 0};
}  // namespace colour

class Screen {
public:
    virtual ~Screen() = default;

    // Visibility is the element's own flag, not whether its parents are shown.
    virtual void show(Element e) = 0;
    virtual void hide(Element e) = 0;
    virtual bool isVisible(Element e) const = 0;

    // Texts are UTF-8. Labels resize to their text at once, so width() read
    // right after setText() is the new width. "&" marks a mnemonic, "&&" is one "&".
    virtual void setText(Element e, std::string_view utf8) = 0;
    virtual std::string text(Element e) const = 0;

    virtual int left(Element e) const = 0;
    virtual int top(Element e) const = 0;
    virtual int width(Element e) const = 0;
    virtual int height(Element e) const = 0;
    virtual void setLeft(Element e, int x) = 0;
    virtual void setTop(Element e, int y) = 0;
    // Panels only: labels size themselves.
    virtual void setWidth(Element e, int width) = 0;
    // A label's characters this many pixels high (its design's height until
    // set); the label takes the size of its text in them.
    virtual void setTextHeight(Element label, int px) = 0;

    virtual void setColour(Element e, Rgb c) = 0;  // a panel's fill
    virtual Rgb colour(Element e) const = 0;
    virtual void setTextColour(Element e, Rgb c) = 0;
    virtual Rgb textColour(Element e) const = 0;
    virtual void setHint(Element e, std::string_view utf8) = 0;  // "short|long"

    virtual void setEnabled(Element e, bool on) = 0;
    virtual bool isEnabled(Element e) const = 0;

    // Whether a toggle (a panel of Role::Toggle) stands pressed in. Nothing
    // is drawn by it: assistive technology reads it, and it is told at once.
    virtual void setChecked(Element toggle, bool on) = 0;
    virtual bool isChecked(Element toggle) const = 0;

    // Progress bars hold their position inside their range.
    virtual void setPosition(Element bar, int pos) = 0;
    virtual int position(Element bar) const = 0;

    // Switching a running timer on again keeps its period.
    virtual void setTimer(Element timer, bool on) = 0;
    virtual bool timerOn(Element timer) const = 0;
    virtual void setInterval(Element timer, int ms) = 0;
    // The timer stays on but skips its ticks, which would change nothing,
    // until it is switched on again; then it ticks in its old rhythm.
    virtual void restTimer(Element timer) = 0;

    virtual int itemIndex(Element radioGroup) const = 0;
    // Only ever one of the group's items.
    virtual void setItemIndex(Element radioGroup, int index) = 0;

    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;

    // For the guide's key flash: let queued events run (and repaint), then
    // block the interface thread.
    virtual void processPendingEvents() = 0;
    virtual void sleepMs(int ms) = 0;
};

// (container - element) / 2, truncating toward zero.
constexpr int Centred(int container, int element) { return (container - element) / 2; }

}  // namespace fuwa
