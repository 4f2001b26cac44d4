// Prints what keeping the history costs the drill program: writing the first
// drill (which makes the file), writing one drill (a transaction synced to
// the disk, on the writer thread in the program), exporting a thousand
// drills, and the anonymous memory the store adds. The file lies in a fresh
// folder under TMPDIR (default /tmp), so the figures are those of that disk.
//
// Usage: fuwa_history_bench [WRITES]   (default 200)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long AnonKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::strtol(line.c_str() + 8, nullptr, 10);
    return 0;
}

// A drill of the all-rows practice as a steady typist leaves it: every key
// of the pool asked, a few missed.
fuwa::history::DrillRecord Drill(int n) {
    fuwa::history::DrillRecord r;
    r.localTime = "2026-12-17 09:00:00";
    r.mode = 4;
    r.questions = 160;
    r.misses = 8;
    r.spaces = 1;
    r.accuracy = 95.0;
    const std::string pool = "1234567890-^\\qwertyuiop@[asdfghjkl;:]zxcvbnm,./";
    for (std::size_t i = 0; i < pool.size(); ++i) {
        fuwa::history::KeyRecord k;
        k.key = pool[i];
        k.hits = 3 + static_cast<std::uint32_t>((i + static_cast<std::size_t>(n)) % 3);
        k.totalMs = k.hits * 420;
        if (i % 6 == 0) {
            k.misses = 1;
            k.wrong[pool[(i + 1) % pool.size()]] = 1;
        }
        r.keys.push_back(k);
    }
    return r;
}

struct Summary {
    double median, p95, max;
};
Summary Summarise(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 95 / 100], v.back()};
}

}  // namespace

int main(int argc, char** argv) {
    const int writes = argc > 1 ? std::max(20, std::atoi(argv[1])) : 200;
    std::string folder = (fs::temp_directory_path() / "fuwa-history-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path file = fs::path(folder) / "history.sqlite3";

    const long anonBefore = AnonKiB();
    fuwa::history::Store store(file);
    // As the program's writer does with each drill.
    auto record = [&](int n) {
        fuwa::history::DrillRecord r = Drill(n);
        if (store.recording()) store.add(r);
        return store.message();
    };
    auto t = Clock::now();
    if (const std::string problem = record(0); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    const double firstMs = MsSince(t);
    const long anonAfter = AnonKiB();

    std::vector<double> each;
    for (int n = 1; n <= writes; ++n) {
        t = Clock::now();
        if (const std::string problem = record(n); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        each.push_back(MsSince(t));
    }
    for (int n = writes + 1; n < 1000; ++n) record(n);
    t = Clock::now();
    const std::string problem = fuwa::history::ExportCsv(store, "/dev/null");
    const double exportMs = MsSince(t);
    const auto size = fs::file_size(file);
    fs::remove_all(folder);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }

    const Summary s = Summarise(each);
    std::printf("history store in %s\n", folder.c_str());
    std::printf("first drill written (makes the file)            %8.2f ms\n", firstMs);
    std::printf("anonymous memory the store and one write add    %8.2f MiB\n",
                (anonAfter - anonBefore) / 1024.0);
    std::printf("one drill written, %d writes: median %.2f ms, p95 %.2f ms, max %.2f ms\n", writes, s.median,
                s.p95, s.max);
    std::printf("export of 1000 drills as CSV                    %8.2f ms (file %.2f MiB)\n", exportMs,
                static_cast<double>(size) / (1024.0 * 1024.0));
    return 0;
}
