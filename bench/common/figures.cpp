/*
 * Turns raw benchmark readings into figures: durations into fractional milliseconds, samples into
 * percentiles and two /proc files into memory sizes.
 */
#include "figures.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fuwa::bench {

namespace {

// The "Key:  N kB" lines of a /proc file, in MiB.
std::map<std::string, double> KbLines(const std::string& path) {
    std::map<std::string, double> values;
    std::ifstream in(path);
    std::string line, key;
    double kb = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // Lines whose second field is not a number are skipped. The key keeps its colon, hence
        // "Rss:" in the lookups below.
        if (fields >> key >> kb) values[key] = kb / 1024.0;
    }
    return values;
}

}  // namespace

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> samples, double q) {
    if (samples.empty()) return NAN;
    std::sort(samples.begin(), samples.end());
    // Adding 0.5 rounds to the nearest index: with 10 samples, q = 0.95 gives 9.05 and so the last
    // one.
    const auto i = static_cast<std::size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
    return samples[std::min(i, samples.size() - 1)];
}

std::optional<Memory> ReadMemory(pid_t pid) {
    const std::string dir = "/proc/" + std::to_string(pid);
    auto rollup = KbLines(dir + "/smaps_rollup");
    auto status = KbLines(dir + "/status");
    // A file that cannot be opened yields an empty map and ends here too.
    if (!rollup.count("Rss:") || !rollup.count("Pss:") || !status.count("RssAnon:")) return std::nullopt;
    return Memory{rollup["Rss:"], status["RssAnon:"], rollup["Pss:"]};
}

}  // namespace fuwa::bench
