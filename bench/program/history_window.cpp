// The history window (`fuwarin --history`) and the export
// (`fuwarin --export-history`) over history files from a few days to five
// years of drills.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "proc_readings.h"
#include "program_bench.h"
#include "years.h"

namespace program_bench {

using namespace std::chrono_literals;

namespace {

std::string HistoryFile(const std::string& work, int drills) {
    return work + "/history-" + std::to_string(drills) + ".sqlite3";
}

}  // namespace

void Bench::writeHistory() {
    std::printf("  history window: --history over");
    std::vector<int> sizes;
    for (const int drills : kHistoryDrills) {
        std::printf(" %d", drills);
        sizes.push_back(drills);
    }
    std::printf(" drills, %d runs each\n", std::max(1, opt_.runs));
    std::fflush(stdout);
    const std::string problem =
        fuwa::bench::WriteYears(sizes, [&](int drills) { return HistoryFile(work_, drills); });
    if (!problem.empty()) Fail("cannot write the drills: " + problem);
}

// `fuwarin --history` over one of those files: from the start of the process to
// the last change on the screen (its charts may paint after the window), and
// its memory once the screen has been still for half a second.
void Bench::historyRun(Column& c, std::size_t size) {
    waitGone();
    // A copy each run: the window may write to the file it opens.
    Launch l = launchFor(c.path, "dummy");
    l.args = {"--history"};
    const std::filesystem::path data = l.envOf("XDG_DATA_HOME") + "/fuwarin/history.sqlite3";
    std::filesystem::create_directories(data.parent_path());
    std::filesystem::copy_file(HistoryFile(work_, kHistoryDrills[size]), data,
                               std::filesystem::copy_options::overwrite_existing);
    screen_->grab(0, 0);
    std::vector<char> last = screen_->copy();
    const auto t0 = Clock::now();
    g_app = Spawn(l, work_ + "/app.log");
    std::optional<Clock::time_point> changed;
    for (const auto deadline = t0 + 30s; Clock::now() < deadline; SleepMs(2)) {
        if (!Alive(g_app)) {
            g_app = 0;
            std::ifstream log(work_ + "/app.log");
            Fail("the history window ended:\n" +
                 std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()));
        }
        screen_->grab(0, 0);
        const auto now = Clock::now();
        if (!screen_->same(last)) {
            last = screen_->copy();
            changed = now;
        } else if (changed && now - *changed > 500ms) {
            break;
        }
    }
    if (!changed) Fail("the history window never showed");
    c.f.historyMs[size].add(Ms(*changed - t0));
    readMemoryInto(c.f.historyRss[size], c.f.historyAnon[size], c.f.historyPss[size]);
    StopApp();
    SleepMs(500);

    // The same file written out as CSV, as a script would: its time and the
    // most memory it held.
    Launch e = l;  // over the same folders
    e.args = {"--export-history", work_ + "/export.csv"};
    const auto e0 = Clock::now();
    const pid_t pid = Spawn(e, work_ + "/export.log");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // An older program refuses a file of a newer version: a row says so.
        std::ifstream log(work_ + "/export.log");
        std::string said;
        std::getline(log, said);
        const std::string why =
            "--export-history over " + std::to_string(kHistoryDrills[size]) + " drills failed: " + said;
        if (std::find(c.failures.begin(), c.failures.end(), why) == c.failures.end())
            c.failures.push_back(why);
        return;
    }
    c.f.exportMs[size].add(Ms(Clock::now() - e0));
    c.f.exportPeak[size].add(double(usage.ru_maxrss) / 1024.0);
    std::filesystem::remove(work_ + "/export.csv");
}

}  // namespace program_bench
