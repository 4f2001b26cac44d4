// What the benchmarks measure with: milliseconds, percentiles and a
// process's memory as /proc tells it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <vector>

namespace fuwa::bench {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d);

// The value at fraction q of the samples (nearest rank); NaN without any.
double Percentile(std::vector<double> samples, double q);

// MiB. Anonymous memory (RssAnon) is what the process alone holds; PSS
// shares each shared page among the processes that map it.
struct Memory {
    double rss = 0, anonymous = 0, pss = 0;
};
std::optional<Memory> ReadMemory(pid_t pid);

}  // namespace fuwa::bench
