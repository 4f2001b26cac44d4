#include "steady_clock.h"

#include <chrono>

namespace fuwa {

// Milliseconds of a clock that never jumps; the low 32 bits wrap like the
// tick the engine expects.
std::uint32_t SteadyClock::tickMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::uint32_t SteadyClock::seedCounter() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<nanoseconds>(high_resolution_clock::now().time_since_epoch()).count());
}

}  // namespace fuwa
