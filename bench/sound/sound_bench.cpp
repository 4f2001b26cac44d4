// Prints what the sound back-end costs: the delay from PlayKeySound to the
// click's first samples being mixed into the output stream, the time of the
// calls the drill makes, and the resident memory the mixer and the soundfont
// add. Runs on SDL's dummy driver unless SDL_AUDIODRIVER names another one.
//
// The latency is taken inside the mixer's post-mix hook, which sees each
// buffer the moment it is filled and handed to the driver: the first buffer
// carrying non-silent samples after the call marks the click's start. That is
// the part this program controls (waiting for the next buffer, at most one
// buffer of 512 frames, 11.6 ms at 44.1 kHz); a real device adds its own
// queue after that.
//
// `sound_bench render FILE` instead writes two renderings of the tune to FILE.
#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "figures.h"
#include "sdl_sound.h"

namespace {

using namespace std::chrono_literals;

using fuwa::bench::Clock;
using fuwa::bench::Ms;
using fuwa::bench::Percentile;

double ResidentMb() {
    const auto m = fuwa::bench::ReadMemory(getpid());
    return m ? m->rss : 0;
}

std::atomic<std::int64_t> gArmedAt{0};  // steady-clock ticks when PlayKeySound was called; 0 = idle
std::atomic<std::int64_t> gHeardAt{0};  // when the first loud buffer after that passed

void PostMix(void*, Uint8* stream, int len) {
    if (gArmedAt.load() == 0 || gHeardAt.load() != 0) return;
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        if (samples[i] != 0) {
            gHeardAt.store(Clock::now().time_since_epoch().count());
            return;
        }
    }
}

struct Summary {
    double mean, median, p95, max;
};

Summary Summarise(const std::vector<double>& v) {
    double sum = 0;
    for (const double x : v) sum += x;
    return {sum / static_cast<double>(v.size()), Percentile(v, 0.5), Percentile(v, 0.95), Percentile(v, 1)};
}

void Print(const char* what, const Summary& s) {
    std::printf("  %-34s mean %6.2f  median %6.2f  p95 %6.2f  max %6.2f ms\n", what, s.mean, s.median, s.p95,
                s.max);
}

}  // namespace

// Writes the tune, played once through and then once more from its start, to
// a raw file (16-bit stereo) as fast as the disk driver goes, to compare
// renderings before and after a change to the synthesizer's set-up.
int Render(const std::filesystem::path& programDir, const char* out) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out, 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    auto sound = std::make_unique<fuwa::SdlSound>(programDir);
    if (const std::string error = sound->OpenMusic(); !error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    for (int pass = 0; pass < 2; ++pass) {
        sound->StartMusic();
        while (sound->musicPlaying()) std::this_thread::sleep_for(5ms);
    }
    std::printf("resident after rendering: %.1f MB\n", ResidentMb());
    return 0;
}

int main(int argc, char** argv) {
    const std::filesystem::path programDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    if (argc == 3 && std::string(argv[1]) == "render") return Render(programDir, argv[2]);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const double rssStart = ResidentMb();
    const auto t0 = Clock::now();
    auto sound = std::make_unique<fuwa::SdlSound>(programDir);
    const auto t1 = Clock::now();
    if (!sound->hasDevice()) return 1;
    const double rssMixer = ResidentMb();
    const std::string error = sound->OpenMusic();
    const auto t2 = Clock::now();
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const double rssFont = ResidentMb();
    sound->StartMusic();
    std::this_thread::sleep_for(3s);
    const double rssPlaying = ResidentMb();

    std::printf("driver %s, %d Hz, %d-frame buffer (%.1f ms)\n", SDL_GetCurrentAudioDriver(),
                fuwa::SdlSound::kRate, fuwa::SdlSound::kBufferFrames,
                1000.0 * fuwa::SdlSound::kBufferFrames / fuwa::SdlSound::kRate);
    std::printf("\nstart-up\n  open mixer and load effects %.1f ms, OpenMusic %.1f ms\n", Ms(t1 - t0),
                Ms(t2 - t1));

    // Rewinds: what a drill end costs (StopMusic after the tune played) and a drill start.
    std::vector<double> stops, starts, idleStops;
    for (int i = 0; i < 20; ++i) {
        auto a = Clock::now();
        sound->StopMusic();
        stops.push_back(Ms(Clock::now() - a));
        a = Clock::now();
        sound->StopMusic();  // a second drill end with the tune not started
        idleStops.push_back(Ms(Clock::now() - a));
        a = Clock::now();
        sound->StartMusic();
        starts.push_back(Ms(Clock::now() - a));
        std::this_thread::sleep_for(150ms);
    }
    sound->StopMusic();
    const double rssAfterRewinds = ResidentMb();
    std::printf("\ncalls the drill makes (20 each)\n");
    Print("StopMusic after the tune played", Summarise(stops));
    Print("StopMusic with the tune at rest", Summarise(idleStops));
    Print("StartMusic", Summarise(starts));

    // Latency of the click.
    Mix_SetPostMix(PostMix, nullptr);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> phase(0, 12000);
    // One click at a random phase of the mixer's period: how long the call
    // took and when its first samples reached the stream; false if never.
    auto click = [&](Clock::duration wait, std::vector<double>& call, std::vector<double>& heard) {
        std::this_thread::sleep_for(std::chrono::microseconds(phase(rng)));
        gHeardAt.store(0);
        const auto called = Clock::now();
        gArmedAt.store(called.time_since_epoch().count());
        sound->PlayKeySound();
        call.push_back(Ms(Clock::now() - called));
        const auto deadline = called + wait;
        while (gHeardAt.load() == 0 && Clock::now() < deadline) std::this_thread::sleep_for(100us);
        const std::int64_t at = gHeardAt.load();
        gArmedAt.store(0);
        if (at == 0) return false;
        heard.push_back(Ms(Clock::duration(at) - called.time_since_epoch()));
        return true;
    };
    auto report = [&](const char* title, const char* callLabel, const std::vector<double>& call,
                      const std::vector<double>& heard) {
        std::printf("\n%s\n", title);
        Print(callLabel, Summarise(call));
        Print("call to first samples in stream", Summarise(heard));
        std::printf("  over 12 ms: %ld of %zu\n",
                    std::count_if(heard.begin(), heard.end(), [](double v) { return v > 12.0; }),
                    heard.size());
    };
    std::vector<double> latency, callTime;
    for (int i = 0; i < 300; ++i) {
        std::this_thread::sleep_for(60ms);  // the previous click has ended
        if (!click(200ms, callTime, latency)) {
            std::fprintf(stderr, "click %d never reached the stream\n", i);
            return 1;
        }
    }
    Mix_SetPostMix(nullptr, nullptr);
    report("key click (300 presses at random phases)", "PlayKeySound call itself", callTime, latency);

    // The first click after the device was closed for being idle: the call
    // opens it again.
    std::vector<double> wakeCall, wakeLatency;
    for (int i = 0; i < 100; ++i) {
        std::this_thread::sleep_for(60ms);
        if (!sound->sleep()) {
            std::fprintf(stderr, "the device would not close\n");
            return 1;
        }
        Mix_SetPostMix(PostMix, nullptr);  // kept by the mixer while the device is closed
        if (!click(500ms, wakeCall, wakeLatency)) {
            std::fprintf(stderr, "click %d after waking never reached the stream\n", i);
            return 1;
        }
    }
    Mix_SetPostMix(nullptr, nullptr);
    report("first click after the idle device was closed (100 presses)",
           "PlayKeySound call (opens the device)", wakeCall, wakeLatency);

    std::printf("\nresident memory (MB)\n");
    std::printf("  before %.1f; mixer and effects +%.1f; soundfont and tune +%.1f; playing +%.1f\n", rssStart,
                rssMixer - rssStart, rssFont - rssMixer, rssPlaying - rssFont);
    std::printf("  added in all while playing: %.1f; after 20 rewinds: %.1f\n", rssPlaying - rssStart,
                rssAfterRewinds - rssStart);
    sound.reset();
    std::printf("  after closing: %.1f\n", ResidentMb() - rssStart);
    return 0;
}
