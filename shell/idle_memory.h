// What the program gives back once it has been idle for a while.
#pragma once

#include <cstddef>

namespace fuwa {

// Unmaps the pages of font files the process has read (the drawn glyphs stay
// cached; a new one maps its page again from the system's file cache) and
// returns freed heap to the system. Returns the bytes of font pages dropped.
std::size_t ReleaseIdleMemory();

}  // namespace fuwa
