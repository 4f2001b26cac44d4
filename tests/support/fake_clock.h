// A clock the test sets by hand: the tick moves only when the test moves it,
// and the seed it hands out fixes every draw of a drill.
#pragma once

#include <cstdint>

#include "platform.h"

namespace fuwa::test {

class FakeClock final : public Clock {
public:
    explicit FakeClock(std::uint32_t startTick = 1000, std::uint32_t startSeed = 12345)
        : tick(startTick), seed(startSeed) {}
    std::uint32_t tick;
    std::uint32_t seed;
    std::uint32_t tickMs() override { return tick; }
    std::uint32_t seedCounter() override { return seed; }
};

}  // namespace fuwa::test
