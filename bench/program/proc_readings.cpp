#include "proc_readings.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "processes.h"

namespace program_bench {

// Context switches between two readings, thread by thread: a thread that
// ended in between (the audio thread, when the device closes) takes its
// count with it and must not make the sum go down.
double SwitchesBetween(const Cpu& a, const Cpu& b) {
    long n = 0;
    for (const auto& [tid, count] : b.switches) {
        const auto before = a.switches.find(tid);
        n += count - (before == a.switches.end() ? 0 : before->second);
    }
    return static_cast<double>(n);
}

Cpu ReadCpu(pid_t pid) {
    Cpu c;
    const std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream stat(dir + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return c;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    std::vector<std::string> f;
    while (rest >> field) f.push_back(field);
    // after the name: state is field 3; utime and stime are fields 14 and 15
    if (f.size() > 13) {
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        c.seconds = (std::stod(f[11]) + std::stod(f[12])) / tick;
    }
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = dir + "/task/" + e->d_name;
            std::ifstream status(task + "/status");
            std::string line;
            ++c.threads;
            const long tid = std::atol(e->d_name);
            std::ifstream(task + "/schedstat") >> c.runNs[tid];
            std::getline(std::ifstream(task + "/comm") >> std::ws, c.names[tid]);
            while (std::getline(status, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    c.switches[tid] += std::stol(line.substr(line.find(':') + 1));
        }
        closedir(tasks);
    }
    return c;
}

void PrintThreads(const char* what, const Cpu& a, const Cpu& b, double seconds) {
    std::printf("\n    %s, per thread:", what);
    // A thread may end between the readings of its files: count what is there.
    auto get = [](const std::map<long, long>& m, long tid) {
        const auto it = m.find(tid);
        return it == m.end() ? 0L : it->second;
    };
    for (const auto& [tid, ns] : b.runNs) {
        const long run = ns - get(a.runNs, tid);
        const long sw = get(b.switches, tid) - get(a.switches, tid);
        if (run <= 0 && sw <= 0) continue;
        std::printf("\n      %-16s %7.2f ms/s %7.1f switches/s", b.names.at(tid).c_str(), run / 1e6 / seconds,
                    sw / seconds);
    }
    std::printf("\n   ");
}

// What a bare wake-up costs on this machine: a thread that only sleeps a
// period and wakes, as SDL's audio thread does for each 512-frame buffer.
// Virtual machines differ widely here, and the CPU rows follow it.
double WakeCostUs(std::chrono::milliseconds period, std::chrono::seconds span) {
    double us = NAN;
    std::thread([&] {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        int wakes = 0;
        for (const auto end = Clock::now() + span; Clock::now() < end; ++wakes)
            std::this_thread::sleep_for(period);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        us = ((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3) / std::max(1, wakes);
    }).join();
    return us;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

}  // namespace program_bench
