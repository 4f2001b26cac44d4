// Prints what keeping the history costs the drill program: loading the store
// module when the first drill ends, writing one drill (a transaction synced
// to the disk, on the writer thread in the program), exporting a thousand
// drills, and the resident memory the module adds. The file lies in a fresh
// folder under TMPDIR (default /tmp), so the figures are those of that disk.
//
// Usage: fuwa_history_bench [WRITES]   (default 200)
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "store_module.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long RssKiB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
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
    const fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path module = self / fuwa::history::kStoreModuleName;
    std::string folder = (fs::temp_directory_path() / "fuwa-history-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path file = fs::path(folder) / "history.sqlite3";

    const long rssBefore = RssKiB();
    auto t = Clock::now();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto open =
        handle
            ? reinterpret_cast<fuwa::history::OpenHistoryFn>(dlsym(handle, fuwa::history::kOpenHistorySymbol))
            : nullptr;
    if (!open) {
        std::fprintf(stderr, "cannot load %s: %s\n", module.c_str(), dlerror());
        return 1;
    }
    const double loadMs = MsSince(t);
    std::unique_ptr<fuwa::history::HistoryFile> history(open(file.c_str()));
    t = Clock::now();
    if (const std::string problem = history->record(Drill(0)); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    const double firstMs = MsSince(t);
    const long rssAfter = RssKiB();

    std::vector<double> each;
    for (int n = 1; n <= writes; ++n) {
        t = Clock::now();
        if (const std::string problem = history->record(Drill(n)); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        each.push_back(MsSince(t));
    }
    for (int n = writes + 1; n < 1000; ++n) history->record(Drill(n));
    t = Clock::now();
    const std::string problem = history->exportCsv("/dev/null");
    const double exportMs = MsSince(t);
    const auto size = fs::file_size(file);
    fs::remove_all(folder);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }

    const Summary s = Summarise(each);
    std::printf("history store in %s\n", folder.c_str());
    std::printf("load the module (dlopen, SQLite with it)        %8.2f ms\n", loadMs);
    std::printf("first drill written (makes the file)            %8.2f ms\n", firstMs);
    std::printf("resident memory the module and one write add    %8.2f MiB\n",
                (rssAfter - rssBefore) / 1024.0);
    std::printf("one drill written, %d writes: median %.2f ms, p95 %.2f ms, max %.2f ms\n", writes, s.median,
                s.p95, s.max);
    std::printf("export of 1000 drills as CSV                    %8.2f ms (file %.2f MiB)\n", exportMs,
                static_cast<double>(size) / (1024.0 * 1024.0));
    return 0;
}
