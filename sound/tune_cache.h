// The tune, rendered once by the same synthesizer with the same settings, is
// kept as raw 16-bit stereo in the user's cache folder. While a rendering
// that matches the tune, the soundfont and the settings is there, the
// synthesizer and its samples (most of the program's private memory, and
// almost all of its CPU during a drill) are never loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "live_tune.h"

#include <sys/types.h>

namespace fuwa {

// Everything the rendering depends on; a change to any of it renders anew.
std::uint64_t CacheKey(const std::vector<std::uint8_t>& tune, const std::filesystem::path& font, int rate);
std::filesystem::path CacheFile(const std::filesystem::path& dir, std::uint64_t key);

// A finished rendering, mapped read-only, so that playing it costs the
// audio thread a copy from memory and no system call.
class CachedTune {
public:
    CachedTune() = default;
    ~CachedTune() { close(); }
    CachedTune(const CachedTune&) = delete;
    CachedTune& operator=(const CachedTune&) = delete;

    // The complete rendering for `key` at `rate` in `file`; false, with
    // nothing open, if there is none or it is damaged or cut short.
    bool open(const std::filesystem::path& file, std::uint64_t key, int rate);
    void close();
    bool isOpen() const { return pcm_ != nullptr; }

    // Back to the first frame; not while the audio thread plays it.
    void rewind() { at_ = 0; }
    // The next `frames` of 16-bit stereo into `out`, fewer at the end (the
    // rest is left as it was); true once the last frame has been copied.
    bool copy(std::int16_t* out, int frames);

private:
    void* map_ = nullptr;
    std::size_t mapBytes_ = 0;
    const std::uint8_t* pcm_ = nullptr;  // the first frame, in the mapping
    std::uint64_t frames_ = 0;
    std::uint64_t at_ = 0;  // frames copied; the audio thread's while it plays
};

// Writes the first rendering in a child process, through a part file, so
// that a rendering cut short is never taken for a whole one. The synthesizer
// is loaded there, so the program itself never holds one on a first start
// unless the tune must play before it is written: what FluidSynth allocates,
// and keeps once any synthesizer has been made, leaves with the child.
// Nothing is reported if the rendering fails: the tune is played live.
class CacheRenderer {
public:
    CacheRenderer() = default;
    ~CacheRenderer() { stop(); }
    CacheRenderer(const CacheRenderer&) = delete;
    CacheRenderer& operator=(const CacheRenderer&) = delete;

    // Opens the tune in a child as LiveTune::open would, and returns its
    // fault; the child goes on to render only if there was none. Empty if
    // the child gave no answer (none could be started, or it hung while
    // loading): then the caller opens the tune itself. Unless one has run
    // since the last stop(). On a thread that lasts as long as the program:
    // the child ends with it.
    std::optional<LiveTune::Fault> start(std::vector<std::uint8_t> tune, const std::filesystem::path& font,
                                         int rate, std::uint64_t key, std::filesystem::path file);
    // Stops one under way and forgets one written.
    void stop();
    // Until it has ended; true if it wrote the rendering and that was not
    // taken yet.
    bool wait();
    // True once, after the rendering was written.
    bool take();
    // Under way, or written and not taken yet.
    bool pending();

private:
    // Collects the child's end if it has come (or waits for it).
    void reap(bool block);

    pid_t child_ = -1;  // under way
    bool started_ = false;
    bool written_ = false;
    std::filesystem::path part_;  // the child's part file
};

}  // namespace fuwa
