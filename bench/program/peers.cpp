// The programs beside it: their first window, memory and idle CPU. One that
// fails gets a row saying so, and the run goes on.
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
            stopApp();
        }
        // its own windows go with it; the next run compares against a clean screen
        sleepMs(500);
    }
}

void Bench::peerRun(Column& peer) {
    Launch l = launchFor(peer.path, "dummy");
    l.cwd = work_ + "/home";
    l.env.emplace_back("HOME", work_ + "/home");
    const StartResult s = startProgram(l, peer.watch);
    peer.f.splash.add(s.splashMs);
    sleepMs(3000);
    readMemoryInto(peer.f.rssMenu, peer.f.anonMenu, peer.f.pssMenu);
    const Load idle = idleFor(opt_.idleS);
    peer.f.cpuIdle.add(idle.cpu);
    peer.f.wakeIdle.add(idle.switches);
    peer.f.threads.add(idle.threads);
    std::printf("  %s: first window %.1f ms, idle %.2f s\n", peer.name.c_str(), s.splashMs, idle.cpu);
    std::fflush(stdout);
    stopApp();
}

}  // namespace program_bench
