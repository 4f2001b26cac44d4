// What the program gives back once it has been idle for a while.
#pragma once

namespace fuwa {

// Returns the heap that start-up or a drill freed to the system.
void ReleaseIdleMemory();

}  // namespace fuwa
