// Prints what keeping the history costs the drill program: writing the first
// drill (which makes the file), writing one drill (a transaction synced to
// the disk, on the writer thread in the program), exporting a thousand
// drills, and the anonymous memory the store adds. The file lies in a fresh
// folder under TMPDIR (default /tmp), so the figures are those of that disk.
//
// Then a history that lasts years: files of 10 to 36,500 drills as a learner
// leaves them (twenty drills a day, twenty keys each, eight missed), made by
// the store on /dev/shm where a synced write costs nothing and copied under
// TMPDIR, and the sums the window needs are timed on each. The export of
// such files by the real program is in bench/program.
//
// Usage: fuwa_history_bench [WRITES]   (default 200)
//        fuwa_history_bench --years-only
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "figures.h"
#include "modes.h"
#include "store.h"
#include "years.h"

namespace {

namespace fs = std::filesystem;
using fuwa::bench::Clock;
using fuwa::bench::Ms;
using fuwa::history::ItemSpan;

double MsSince(Clock::time_point t) { return Ms(Clock::now() - t); }

double AnonMiB() {
    const auto m = fuwa::bench::ReadMemory(getpid());
    return m ? m->anonymous : 0;
}

double TimedMs(const std::function<void()>& work) {
    const auto t = Clock::now();
    work();
    return MsSince(t);
}

int Years(const fs::path& folder) {
    const std::vector<int> sizes = {10, 1000, 10000, 36500};
    auto fileOf = [&](int size) { return folder / ("years-" + std::to_string(size) + ".sqlite3"); };
    if (const std::string problem = fuwa::bench::WriteYears(sizes, fileOf); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    for (const int size : sizes) {
        fuwa::history::Store store(fileOf(size));
        const std::string since = "2025-12-01 00:00:00";
        const double overview = TimedMs([&] { store.overview(); });
        const double days = TimedMs([&] { store.periods({fuwa::history::Granularity::Day, "", {}}); });
        const fuwa::history::PeriodFilter examDrills{fuwa::history::Granularity::Drill, "", fuwa::mode::Exam};
        const double exams = TimedMs([&] { store.periods(examDrills); });
        const double keysAll = TimedMs([&] { store.sums(ItemSpan::Keys(0)); });
        const double keysMonth = TimedMs([&] { store.sums(ItemSpan::Keys(0, since)); });
        const double keysLast = TimedMs([&] { store.sums(ItemSpan::LastDrillKeys(0)); });
        // What a drill that gives its speed reads when it is chosen.
        const double bests = TimedMs([&] { store.bests(); });
        std::printf(
            "sums over %5d drills: overview %.1f ms, by day %.1f ms, exams by drill %.1f ms, keys of a "
            "layout: "
            "all %.1f ms, a month %.1f ms, the last drill %.1f ms; the bests of the timed modes %.1f ms\n",
            size, overview, days, exams, keysAll, keysMonth, keysLast, bests);
        fs::remove(fileOf(size));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool yearsOnly = argc > 1 && std::string(argv[1]) == "--years-only";
    const int writes = argc > 1 && !yearsOnly ? std::max(20, std::atoi(argv[1])) : 200;
    std::string folder = (fs::temp_directory_path() / "fuwa-history-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    if (yearsOnly) {
        const int result = Years(folder);
        fs::remove_all(folder);
        return result;
    }
    const fs::path file = fs::path(folder) / "history.sqlite3";

    const double anonBefore = AnonMiB();
    fuwa::history::Store store(file);
    // As the program's writer does with each drill.
    auto record = [&](int n) {
        fuwa::history::DrillRecord r = fuwa::bench::YearsDrill(n);
        if (store.recording()) store.add(r);
        return store.message();
    };
    auto t = Clock::now();
    if (const std::string problem = record(0); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    const double firstMs = MsSince(t);
    const double anonAfter = AnonMiB();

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
    if (!problem.empty()) {
        fs::remove_all(folder);
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }

    using fuwa::bench::Percentile;
    std::printf("history store in %s\n", folder.c_str());
    std::printf("first drill written (makes the file)            %8.2f ms\n", firstMs);
    std::printf("anonymous memory the store and one write add    %8.2f MiB\n", anonAfter - anonBefore);
    std::printf("one drill written, %d writes: median %.2f ms, p95 %.2f ms, max %.2f ms\n", writes,
                Percentile(each, 0.5), Percentile(each, 0.95), Percentile(each, 1));
    std::printf("export of 1000 drills as CSV                    %8.2f ms (file %.2f MiB)\n", exportMs,
                static_cast<double>(size) / (1024.0 * 1024.0));
    std::fflush(stdout);
    const int result = Years(folder);
    fs::remove_all(folder);
    return result;
}
