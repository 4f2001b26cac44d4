// How each element of the main window looks: font, colours, hint and pointer.
// Places, sizes and texts come from the element table the engine shares.
#pragma once

#include <optional>
#include <string_view>

#include "screen.h"

namespace fuwa {

struct Look {
    Element name;
    std::string_view face;  // empty: the window's default font
    int pixelHeight = 0;
    bool bold = false;
    bool italic = false;
    std::optional<Rgb> fill;  // a panel's colour; a label's background
    std::optional<Rgb> text;  // font colour
    std::string_view hint;    // "short|long"
    bool button = false;      // a panel used as a button: hand pointer
};

// The look of a main-window element, or null when it has none of its own.
const Look* LookFor(std::string_view name);

// The window's default font and the colours the system would give.
inline constexpr int kDefaultPixelHeight = 12;
inline constexpr Rgb kButtonFace{240, 240, 240};
inline constexpr Rgb kWindowText{0, 0, 0};

// The short text of a hint: what comes before "|".
std::string_view ShortHint(std::string_view hint);

}  // namespace fuwa
