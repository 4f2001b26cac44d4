// The millisecond tick from the monotonic clock, and a fast counter for seeds.
#pragma once

#include "platform.h"

namespace fuwa {

class SteadyClock final : public Clock {
public:
    std::uint32_t tickMs() override;
    std::uint32_t seedCounter() override;
};

}  // namespace fuwa
