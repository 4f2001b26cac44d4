// What /proc tells of a process: its CPU time and each thread's
// share; and what this machine itself is like now.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace program_bench {

struct Cpu {
    double seconds = 0;             // utime + stime of all threads
    std::map<long, long> switches;  // context switches of each thread alive now
    std::map<long, long> runNs;     // time on a core of each thread (schedstat)
    std::map<long, std::string> names;
    int threads = 0;
};
Cpu ReadCpu(pid_t pid);
// Context switches between two readings, counted thread by thread.
double SwitchesBetween(const Cpu& a, const Cpu& b);
// Each thread's share between two readings, for --threads.
void PrintThreads(const char* what, const Cpu& a, const Cpu& b, double seconds);
// What a bare wake-up costs on this machine, in microseconds of a core.
double WakeCostUs(std::chrono::milliseconds period, std::chrono::seconds span);
std::string LoadAverage();

}  // namespace program_bench
