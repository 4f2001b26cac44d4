// The programs beside it: their first window, memory and idle CPU.
#include <cstdio>

#include "proc_readings.h"
#include "program_bench.h"

namespace program_bench {

void Bench::peerRuns(Peer& peer) {
    for (int run = 0; run < std::max(1, opt_.runs); ++run) {
        Launch l = launchFor(peer.path, "dummy");
        l.cwd = work_ + "/home";
        l.env.emplace_back("HOME", work_ + "/home");
        const StartResult s = startProgram(l, peer.watch);
        peer.window.add(s.splashMs);
        sleepMs(3000);
        if (auto m = readMemory(g_app)) {
            peer.rss.add(m->rss);
            peer.anon.add(m->anonymous);
        }
        const Load idle = idleFor(opt_.idleS);
        peer.idle.add(idle.cpu);
        peer.wake.add(idle.switches);
        std::printf("  %s run %d: first window %.1f ms, idle %.2f s\n", peer.name.c_str(), run + 1,
                    s.splashMs, idle.cpu);
        std::fflush(stdout);
        stopApp();
        // its own windows go with it; the next run compares against a clean screen
        sleepMs(500);
    }
}

}  // namespace program_bench
