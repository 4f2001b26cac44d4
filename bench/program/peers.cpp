// The programs beside it: their first window, memory and idle CPU, and the
// bare drill's CPU. One that fails gets a row saying so, and the run goes on.
#include <X11/keysym.h>

#include <cstdio>

#include "proc_readings.h"
#include "program_bench.h"

namespace program_bench {

void Bench::peerRuns(Column& peer) {
    const int runs = std::max(1, opt_.runs);
    std::printf("  %s: %d runs, SDL_AUDIODRIVER=dummy, a fresh HOME\n", peer.name.c_str(), runs);
    std::fflush(stdout);
    for (int run = 1; run <= runs; ++run) {
        try {
            peerRun(peer);
        } catch (const RunFailed& e) {
            peer.failures.push_back("run " + std::to_string(run) + ": " + e.what());
            StopApp();
        }
        // its own windows go with it; the next run compares against a clean screen
        SleepMs(500);
    }
}

void Bench::peerRun(Column& peer) {
    Launch l = launchFor(peer.path, "dummy");
    l.cwd = work_ + "/home";
    l.env.emplace_back("HOME", work_ + "/home");
    const StartResult s = startProgram(l, peer.watch);
    peer.f.splash.add(s.splashMs);
    SleepMs(3000);
    readMemoryInto(peer.f.rssMenu, peer.f.anonMenu, peer.f.pssMenu);
    const Load idle = idleInto(peer.f);
    std::printf("  %s: first window %.1f ms, idle %.2f s\n", peer.name.c_str(), s.splashMs, idle.cpu);
    std::fflush(stdout);
    StopApp();
}

// The bare drill, measured like the program's drill right after it, so that
// both meet the machine in the same mood: its first key starts the bar as
// the space starts a drill, then no key, then the same steady typing.
void Bench::bareDrillRun(Column& bare) {
    Launch l = launchFor(bare.path, "dummy");
    l.cwd = work_ + "/home";
    const StartResult s = startProgram(l, Watch::AnyChange);
    bare.f.splash.add(s.splashMs);
    std::printf("  bare drill:");
    std::fflush(stdout);
    SleepMs(1000);
    readMemoryInto(bare.f.rssMenu, bare.f.anonMenu, bare.f.pssMenu);
    keys_->tap(XK_a);
    const Stroke stroke = *keys_->forChar('a');
    const Load drill = idleFor(opt_.drillS, "drill");
    std::printf(" no key %.2f s", drill.cpu);
    std::fflush(stdout);
    SleepMs(300);
    const Load typing = typeSteadily([&] {
        keys_->down(stroke);
        SleepMs(40);
        keys_->up(stroke);
    });
    bare.f.cpuDrill.add(drill.cpu);
    bare.f.wakeDrill.add(drill.switches);
    bare.f.cpuTyping.add(typing.cpu);
    bare.f.wakeTyping.add(typing.switches);
    std::printf(", typing %.2f %%\n", typing.cpu);
    StopApp();
    SleepMs(500);  // its window goes with it
}

}  // namespace program_bench
