// The keys of an on-screen keyboard as places and characters only, for
// drawings outside the guide (the history's heat map). Read from the guide's
// own tables, so a key moves in one place.
#pragma once

#include <string_view>
#include <vector>

namespace fuwa {

struct KeyPlace {
    char key;                  // the character it types unshifted
    std::string_view caption;  // its unshifted face, as the guide shows it
    int left, top, size;       // its frame, inside the keyboard panel
    bool home;
};

// The keys of a layout (0 Japanese JIS, anything else English US), row by
// row from the left. Two Japanese keys type the backslash.
std::vector<KeyPlace> KeyboardKeys(int layout);

// Width and height of the area the keys of a layout cover, from (0, 0).
struct KeyboardExtent {
    int width, height;
};
KeyboardExtent KeyboardSize(int layout);

}  // namespace fuwa
