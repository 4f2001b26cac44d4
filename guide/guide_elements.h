// Every element of a keyboard guide, described as data in creation order
// (parents before children), worked out from the key tables. The shell builds
// its widgets from this list and the tests seed their fake screen from it, so
// both start from the same look.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "elements.h"
#include "keycaps.h"
#include "screen.h"

namespace fuwa {

enum class FontRole : std::uint8_t {
    None,        // no text
    KeyCaption,  // a key's character
    Button,      // the shift and return buttons
    Note,        // the backslash note
};

struct FontSpec {
    std::string_view face;  // a proportional Japanese face of the same kind serves if missing
    int pixelHeight;        // character height in pixels
    bool bold;
};

constexpr FontSpec FontFor(FontRole role) {
    switch (role) {
        case FontRole::KeyCaption: return {"ＭＳ Ｐゴシック", 27, true};
        case FontRole::Button: return {"ＭＳ Ｐ明朝", 21, true};
        case FontRole::Note: return {"ＭＳ Ｐゴシック", 19, true};
        case FontRole::None: break;
    }
    return {"", 0, false};
}

struct GuideElement {
    Element name;
    Kind kind;        // Kind::Panel (a flat rectangle, no bevel) or Kind::Label
    Element parent;
    int left, top;    // inside the parent
    int width, height;  // 0 for labels, which size themselves to their text
    Rgb fill;         // a panel's colour, or an opaque label's background
    bool transparent;  // a label that lets its parent's colour show behind the text
    Rgb textColour;
    std::string_view text;  // "&&" draws one "&"; panels centre their caption
    std::string_view hint;
    bool showHint;    // hint display on; off elements show no tooltip at all
    FontRole font;
    bool handCursor;  // true for the elements that act as buttons
    bool visible;     // at start-up
};

// The guide panel comes first. It is also one of the main window's elements
// (elements.h, same name, size and design place): build it once, then give it
// this entry's colour and visibility. Every other entry belongs to the guide
// alone. Caption labels centre their text vertically.
std::vector<GuideElement> DescribeGuide(const KeyGuide& guide);

}  // namespace fuwa
