// What the engine asks of the outside besides the screen: the clock, the
// sounds and the random generator. The shell hands in the real ones; tests
// hand in fakes and can replay any drill from its seeds.
#pragma once

#include <cstdint>

namespace fuwa {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since some fixed point; wraps at 2^32, so take differences
    // modulo 2^32.
    virtual std::uint32_t tickMs() = 0;
    // The low 32 bits of a fast-moving counter, used only to seed the generator.
    virtual std::uint32_t seedCounter() = 0;
};

// The sound operations the drill and the key handler call. Each starts its
// sound and returns at once; none reports failure.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void PlayKeySound() = 0;
    virtual void PlayMissSound() = 0;
    virtual void StartMusic() = 0;
    virtual void StopMusic() = 0;
};

class SilentSound final : public Sound {
public:
    void PlayKeySound() override {}
    void PlayMissSound() override {}
    void StartMusic() override {}
    void StopMusic() override {}
};

// One generator for the whole program: reseeded at every drill start and every
// colour-cycling tick. PCG32 (O'Neill), small and fully determined by its seed.
class Random {
public:
    void seed(std::uint32_t s) {
        state_ = 0;
        next();
        state_ += s;
        next();
    }

    // Uniform in 0..n-1 without modulo bias (rejects the short tail); n > 0.
    std::uint32_t below(std::uint32_t n) {
        const std::uint32_t threshold = (0u - n) % n;
        for (;;) {
            const std::uint32_t r = next();
            if (r >= threshold) return r % n;
        }
    }

private:
    std::uint32_t next() {
        const std::uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + kIncrement;
        const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
        const auto rot = static_cast<std::uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    }

    static constexpr std::uint64_t kIncrement = 1442695040888963407ULL;
    std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

// The keyboard guide's share of the key handler, run before the drill steps.
// The guide fills it; until then nothing happens there.
class KeyFeedback {
public:
    virtual ~KeyFeedback() = default;
    virtual void feedback(char32_t key) = 0;
};

}  // namespace fuwa
