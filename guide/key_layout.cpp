/*
 * Joins three tables of a guide, its keys, its character map and its rows, into a flat list of key
 * frames placed in keyboard-panel coordinates. The extent is then measured from that same list, so
 * both follow any change to the tables.
 */
#include "key_layout.h"

#include <algorithm>

#include "keycaps.h"

namespace fuwa {

std::vector<KeyPlace> KeyboardKeys(int layout) {
    const KeyGuide& g = layout == 0 ? JapaneseGuide : EnglishGuide;
    std::vector<KeyPlace> keys;
    keys.reserve(g.keys.size());
    for (const KeyCap& k : g.keys) {
        const auto m = std::find_if(g.map.begin(), g.map.end(),
                                    [&](const KeyMapEntry& e) { return e.innerPanel == k.InnerPanel; });
        const GuideRow* row = FindRow(g, k.Row);
        // A key lacking a map entry or a row is left out.
        if (m == g.map.end() || row == nullptr) continue;
        // Frame places are relative to the row, so the row's offset is added: the Japanese "f"
        // lies at 55 + 185 = 240, 130 + 5 = 135.
        const Box frame = FramePlace(g, k);
        keys.push_back({m->unshifted, k.Caption, row->place.left + frame.left, row->place.top + frame.top,
                        frame.width, k.Home});
    }
    return keys;
}

KeyboardExtent KeyboardSize(int layout) {
    KeyboardExtent e{0, 0};
    for (const KeyPlace& k : KeyboardKeys(layout)) {
        e.width = std::max(e.width, k.left + k.size);
        e.height = std::max(e.height, k.top + k.size);
    }
    return e;
}

}  // namespace fuwa
