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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::char_traits<char>::length(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0) return std::strtol(line.c_str() + n, nullptr, 10);
    return 0;
}

long AnonKiB() { return StatusKiB("RssAnon:"); }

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

// A drill of a learner's five years: drill `n` of twenty a day, modes in
// turn (every sixth an exam), twenty keys of the pool, eight of them missed.
fuwa::history::DrillRecord YearsDrill(int n) {
    static const std::string pool = "1234567890-^\\qwertyuiop@[asdfghjkl;:]zxcvbnm,./";
    fuwa::history::DrillRecord r;
    const int day = n / 20, slot = n % 20;
    std::tm tm{};
    tm.tm_year = 2021 - 1900;
    tm.tm_mday = 1 + day;
    tm.tm_hour = 8 + slot / 3;
    tm.tm_min = slot % 3 * 20;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    char when[32];
    std::strftime(when, sizeof when, fuwa::history::kLocalTimeFormat, &tm);
    r.localTime = when;
    r.mode = n % 6;
    r.layout = n / 7 % 2;
    r.questions = 60;
    r.misses = 8;
    r.spaces = 1;
    r.accuracy = 88.0 + n % 10;
    if (r.mode == 5) {
        r.charsPerMinute = 80 + n % 40;
        r.grade = "三級";
    }
    std::string keys;
    for (std::size_t i = 0; keys.size() < 20; ++i) {
        const char c = pool[(static_cast<std::size_t>(n) * 7 + i * 5) % pool.size()];
        if (keys.find(c) == std::string::npos) keys += c;
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        fuwa::history::KeyRecord k;
        k.key = keys[i];
        k.hits = 3;
        k.totalMs = 3 * (300 + static_cast<std::uint32_t>((n + static_cast<int>(i)) % 200));
        if (i % 5 < 2) {
            k.misses = 1;
            k.wrong[keys[(i + 1) % keys.size()]] = 1;
        }
        r.keys.push_back(k);
    }
    return r;
}

double TimedMs(const std::function<void()>& work) {
    const auto t = Clock::now();
    work();
    return MsSince(t);
}

int Years(const fs::path& folder) {
    const fs::path shm = fs::exists("/dev/shm") ? fs::path("/dev/shm") : folder;
    std::string made = (shm / "fuwa-history-years-XXXXXX").string();
    if (!mkdtemp(made.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path source = fs::path(made) / "history.sqlite3";
    const fs::path file = folder / "years.sqlite3";
    fuwa::history::Store maker(source);
    int written = 0;
    int result = 0;
    for (const int size : {10, 1000, 10000, 36500}) {
        for (; written < size; ++written) {
            fuwa::history::DrillRecord r = YearsDrill(written);
            if (!maker.add(r)) {
                std::fprintf(stderr, "%s\n", maker.message().c_str());
                result = 1;
                break;
            }
        }
        if (result) break;
        std::error_code ec;
        fs::copy_file(source, file, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "cannot copy the file of %d drills: %s\n", size, ec.message().c_str());
            result = 1;
            break;
        }

        fuwa::history::Store store(file);
        const std::string since = "2025-12-01 00:00:00";
        const double overview = TimedMs([&] { store.overview(); });
        const double days = TimedMs([&] { store.periods({fuwa::history::Granularity::Day, "", {}}); });
        const double exams = TimedMs([&] { store.periods({fuwa::history::Granularity::Drill, "", 5}); });
        const double keysAll = TimedMs([&] { store.keys({0, false, ""}); });
        const double keysMonth = TimedMs([&] { store.keys({0, false, since}); });
        const double keysLast = TimedMs([&] { store.keys({0, true, ""}); });
        std::printf(
            "sums over %5d drills: overview %.1f ms, by day %.1f ms, exams by drill %.1f ms, keys of a "
            "layout: "
            "all %.1f ms, a month %.1f ms, the last drill %.1f ms\n",
            size, overview, days, exams, keysAll, keysMonth, keysLast);
    }
    fs::remove_all(made);
    fs::remove(file);
    return result;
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
    if (!problem.empty()) {
        fs::remove_all(folder);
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
    std::fflush(stdout);
    const int result = Years(folder);
    fs::remove_all(folder);
    return result;
}
