// Our own sound files as the build writes them beside the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "midi_check.h"
#include "sound_fixture.h"

namespace fuwa::test {
namespace {

// Checks the built sound files themselves. The two effects are parsed straight from their bytes
// into a Wave, so their format, loudness and length are judged without the player. The tune is
// instead played through SdlSound into captured output, and its length, peak and gaps are measured
// on those samples. A file that cannot be read leaves a Wave of zeros, which the format checks
// then fail.
struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::int16_t> samples;
    // Samples of all channels are interleaved, so the count is divided by channels as well as
    // rate: 4410 stereo samples at 44100 are 0.05 s.
    double seconds() const { return static_cast<double>(samples.size()) / channels / rate; }
    int peak() const {
        int p = 0;
        for (const std::int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
        return p;
    }
};

Wave readWave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Wave w;
    const auto u16 = [&](std::size_t at) {
        // Little-endian. The casts to unsigned keep a byte of 0x80 or more from being
        // sign-extended into the high bits.
        return static_cast<int>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
    };
    const auto u32 = [&](std::size_t at) {
        return static_cast<std::size_t>(u16(at)) | static_cast<std::size_t>(u16(at + 2)) << 16;
    };
    // A missing file reads as empty, and the size test must come first so that memcmp stays inside
    // the buffer.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return w;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::size_t len = u32(at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            w.format = u16(at + 8);
            w.channels = u16(at + 10);
            w.rate = static_cast<int>(u32(at + 12));
            w.bits = u16(at + 22);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0 && at + 8 + len <= b.size()) {
            w.samples.resize(len / 2);
            std::memcpy(w.samples.data(), b.data() + at + 8, len / 2 * 2);
        }
        // RIFF chunks are padded to an even length that len leaves out: a chunk of 5 bytes moves
        // on by 14.
        at += 8 + len + (len & 1);
    }
    return w;
}

TEST(Assets, EffectsAreShortDistinctPcmWaves) {
    const Wave key = readWave(builtAssetDir() / "key.wav");
    const Wave miss = readWave(builtAssetDir() / "miss.wav");
    for (const Wave* w : {&key, &miss}) {
        EXPECT_EQ(w->format, 1);  // PCM
        EXPECT_EQ(w->bits, 16);
        EXPECT_EQ(w->rate, SdlSound::kRate);  // the mixer's rate: loaded without conversion
        EXPECT_EQ(w->channels, 2);
        EXPECT_GT(w->peak(), 3000) << "too faint to hear";
        EXPECT_LT(w->peak(), 20000) << "not soft";
    }
    EXPECT_GT(key.seconds(), 0.01);
    EXPECT_LE(key.seconds(), 0.05) << "a click must be over before the next key";
    EXPECT_GE(miss.seconds(), 0.15);
    EXPECT_LE(miss.seconds(), 0.4);
    // The click starts at once: leading silence would add to the key's latency.
    std::size_t firstLoud = 0;
    while (firstLoud < key.samples.size() && std::abs(key.samples[firstLoud]) < 100) ++firstLoud;
    // Halving turns interleaved stereo samples into frames, and a thousandth of the rate is the
    // frames in 1 ms.
    EXPECT_LT(firstLoud / 2, static_cast<std::size_t>(SdlSound::kRate / 1000))
        << "more than 1 ms of silence first";
}

// Rendered through the real soundfont as fast as the disk driver goes: about
// a minute of sound, loud enough, never clipped.
using TuneAsset = SoundTest;

TEST_F(TuneAsset, PlaysAboutAMinute) {
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    programDir = builtAssetDir();
    open();
    openMusicOrFail();
    sound->StartMusic();
    ASSERT_TRUE(waitFor([&] { return !sound->musicPlaying(); }, 120000)) << "did not end";
    const auto left = finish();

    // With nothing loud, first stays at or above last, so silence fails the assertion below.
    std::size_t first = left.size(), last = 0;
    int peak = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        const int v = std::abs(static_cast<int>(left[i]));
        peak = std::max(peak, v);
        if (v > 100) {
            first = std::min(first, i);
            last = i;
        }
    }
    ASSERT_LT(first, last);
    const double seconds = static_cast<double>(last - first) / static_cast<double>(kRate);
    EXPECT_GT(seconds, 55.0);
    EXPECT_LT(seconds, 65.0);
    EXPECT_GT(peak, 4000);
    EXPECT_LT(peak, 32000) << "clipped";
    // No long gap inside the tune: it is one piece.
    std::size_t quiet = 0, longestQuiet = 0;
    for (std::size_t i = first; i <= last; ++i) {
        // Counts the current run of near-silent samples; one sample above 100 starts it again from
        // zero.
        quiet = std::abs(static_cast<int>(left[i])) > 100 ? 0 : quiet + 1;
        longestQuiet = std::max(longestQuiet, quiet);
    }
    EXPECT_LT(longestQuiet, kRate / 2);
}

}  // namespace
}  // namespace fuwa::test
