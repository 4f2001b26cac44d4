// A drill with the tune on the bench's PulseAudio server: the program's CPU
// left alone and while typing, and the underruns PulseAudio reports for its
// stream all the while. Once with the tune played from its rendering (every
// start but the first) and once rendered live by FluidSynth (a first start
// whose drill begins before the rendering is written, made lasting here by
// a cache folder that cannot be made).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "program_bench.h"

namespace program_bench {

using namespace std::chrono_literals;

namespace {

// What the server logged since `from` bytes into its log, and where it ends.
std::string LogSince(const std::string& path, std::size_t& from) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    from += text.size();
    return text;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

void Bench::tuneRuns(const std::string& pulseLog) {
    const int runs = std::max(1, opt_.runs);
    std::printf(
        "  a drill with the tune on PulseAudio, %d runs each, from its rendering and rendered live: %.0f s "
        "with no key, %.0f s typing\n",
        runs, opt_.drillS, opt_.typingS);
    std::fflush(stdout);
    for (int i = 0; i < runs; ++i)
        for (Column* c : order(i))
            for (bool live : {false, true}) tuneRun(*c, live, pulseLog);
}

void Bench::tuneRun(Column& c, bool live, const std::string& pulseLog) {
    Figures& f = c.f;
    Launch l = launchFor(c.path, "pulseaudio");
    l.setEnv("PULSE_SERVER", pulse_);
    if (live) {
        // a file where the cache folder would be: the rendering fails, and the tune plays live
        const std::string blocked = work_ + "/no-cache";
        std::ofstream(blocked) << "\n";
        l.setEnv("XDG_CACHE_HOME", blocked);
    }
    startProgram(l, Watch::Program);
    // A stream that closes runs dry first, which the server notes as an
    // underrun: the device the program opened at start-up has to have
    // closed (3 s after its last sound) before the drill opens its own,
    // which then plays all through what is read of the log.
    std::size_t at = 0;
    for (const auto deadline = Clock::now() + 20s;; SleepMs(100)) {
        std::size_t end = 0;
        const std::string all = LogSince(pulseLog, end);
        if (Count(all, "Freeing input ") >= Count(all, "Created input ")) {
            at = end;
            break;
        }
        if (Clock::now() > deadline) throw RunFailed("the program's audio device never closed at the menu");
    }
    arm();
    startDrill();
    const Load drill = idleFor(opt_.drillS, live ? "drill, tune live" : "drill, tune");
    const Load typing = typeSteadily([&] { typeKnown(); });
    const std::string log = LogSince(pulseLog, at);
    endDrill();
    StopApp();
    if (Count(log, "Created input ") != 1 || Count(log, "Freeing input ") != 0)
        throw RunFailed("the tune's stream did not play all through the drill");
    const int i = live ? 1 : 0;
    f.tuneCpu[i].add(drill.cpu);
    f.tuneWake[i].add(drill.switches);
    f.tuneTyping[i].add(typing.cpu);
    f.tuneUnderruns[i].add(Count(log, "Implicit underrun of"));
    // "Final latency 11.61 ms = ...": the stream's whole latency as the server set it
    const std::size_t latency = log.rfind("Final latency ");
    if (latency != std::string::npos) f.tuneLatency[i].add(std::atof(log.c_str() + latency + 14));
    std::printf("  tune %s, %s: drill %.2f s, typing %.2f %%, %d underruns\n", live ? "live" : "rendered",
                c.name.c_str(), drill.cpu, typing.cpu, Count(log, "Implicit underrun of"));
    std::fflush(stdout);
}

}  // namespace program_bench
