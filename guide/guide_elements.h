// Every element of a keyboard guide, described as data in creation order
// (parents before children), worked out from the key tables.
#pragma once

#include <vector>

#include "elements.h"
#include "keycaps.h"

namespace fuwa {

// The fonts of the guides; a proportional Japanese face of the same kind
// serves if the face is missing.
inline constexpr Font kKeyCaptionFont{kPGothic, 27, true};
inline constexpr Font kGuideButtonFont{kPMincho, 21, true};
inline constexpr Font kNoteFont{kPGothic, 19, true};
inline constexpr Font kPathButtonFont{kPMincho, 15, true};  // its frame is narrow

// The guide panel comes first: it is the main window's own entry
// (elements.h); the rest sits inside it. Panels are flat rectangles without
// bevel; caption labels let the key's square show behind them.
std::vector<ElementInfo> DescribeGuide(const KeyGuide& guide);

// The whole window, each element once: the main elements, then what is
// inside both guides.
std::vector<ElementInfo> DescribeWindow();

}  // namespace fuwa
