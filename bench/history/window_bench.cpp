// The history window with a thousand records: from the start of a process,
// through loading the window's module (and with it Qt Charts) and reading the
// file, to the window painted; and the memory then. Each run is a child of
// its own, as `fuwarin --history` would be. Prints figures; not a test.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "history_module.h"
#include "store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRecords = 1000;
constexpr int kRuns = 5;

long StatusKb(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    std::fclose(f);
    return kb;
}

long long NowNs() {
    // The monotonic clock, which parent and child share.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Quits once the window has been painted, and tells when. Every widget of a
// window is painted in one pass, so the timer runs after the whole window.
class Painted : public QObject {
public:
    bool done = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done) {
            auto* widget = qobject_cast<QWidget*>(o);
            if (widget && widget->isVisible()) {
                // Runs after this paint pass has finished.
                QTimer::singleShot(0, [this] {
                    if (done) return;
                    done = true;
                    std::printf("%lld %ld\n", NowNs(), StatusKb("VmRSS"));
                    // A picture of the window, to look at: FUWA_HISTORY_SHOT=file.png.
                    if (const char* shot = std::getenv("FUWA_HISTORY_SHOT"))
                        for (QWidget* w : QApplication::topLevelWidgets())
                            if (w->isVisible()) w->grab().save(QString::fromLocal8Bit(shot));
                    std::fflush(stdout);
                    QApplication::exit(0);
                });
            }
        }
        return false;
    }
};

int Child(int argc, char** argv, const fs::path& module) {
    QApplication app(argc, argv);
    Painted painted;
    app.installEventFilter(&painted);
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto run =
        handle ? reinterpret_cast<fuwa::RunHistoryFn>(dlsym(handle, fuwa::kRunHistorySymbol)) : nullptr;
    if (!run) {
        std::fprintf(stderr, "cannot load %s: %s\n", module.c_str(), dlerror());
        return 1;
    }
    return run();
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path module = self.parent_path() / fuwa::kHistoryModuleName;
    if (argc > 1 && std::string(argv[1]) == "--child") return Child(argc, argv, module);

    // A data folder of our own with a thousand drills in it.
    char folder[] = "/tmp/fuwa-history-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    setenv("XDG_DATA_HOME", folder, 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        fuwa::history::Store store(fuwa::history::Store::DefaultPath());
        const auto w0 = Clock::now();
        for (int i = 0; i < kRecords; ++i) {
            fuwa::history::DrillRecord r;
            char when[32];
            std::snprintf(when, sizeof when, "2025-%02d-%02d %02d:%02d:00", 1 + i / 100 % 12, 1 + i % 28,
                          i % 24, i % 60);
            r.localTime = when;
            r.mode = i % 6;
            r.layout = i % 2;
            r.questions = 80 + i % 40;
            r.misses = i % 7;
            r.accuracy = 90.0 + i % 10;
            if (r.mode == 5) r.charsPerMinute = 30 + i % 70, r.grade = "五級";
            for (char c : std::string("asdfghjkl;qwertyuiop")) {
                fuwa::history::KeyRecord k;
                k.key = c;
                k.hits = 4;
                k.totalMs = 4 * (300 + std::uint32_t(c) * 3 + std::uint32_t(i % 50));
                k.misses = i % 3 ? 0 : 1;
                if (k.misses) k.wrong[char(c + 1)] = 1;
                r.keys.push_back(k);
            }
            if (!store.add(r)) {
                std::fprintf(stderr, "cannot write the records: %s\n", store.message().c_str());
                return 1;
            }
        }
        std::printf("history bench: %d records written in %.0f ms (%s)\n", kRecords,
                    std::chrono::duration<double, std::milli>(Clock::now() - w0).count(),
                    fuwa::history::Store::DefaultPath().c_str());
    }

    std::vector<double> ms;
    std::vector<long> rss;
    for (int run = 0; run < kRuns; ++run) {
        int out[2];
        if (pipe(out) != 0) return 1;
        const long long t0 = NowNs();
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            execl(self.c_str(), self.c_str(), "--child", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char buf[128] = {};
        const ssize_t n = read(out[0], buf, sizeof buf - 1);
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        long long t1 = 0;
        long kb = 0;
        if (n <= 0 || std::sscanf(buf, "%lld %ld", &t1, &kb) != 2) {
            std::fprintf(stderr, "run %d gave no figure\n", run + 1);
            continue;
        }
        const double t = double(t1 - t0) / 1e6;
        ms.push_back(t);
        rss.push_back(kb);
        std::printf("run %d: painted after %.1f ms, resident %ld kB\n", run + 1, t, kb);
    }
    fs::remove_all(folder);
    if (ms.empty()) return 1;
    std::sort(ms.begin(), ms.end());
    std::sort(rss.begin(), rss.end());
    std::printf(
        "history window, %d records, platform %s: process start to painted median %.1f ms, "
        "max %.1f ms; resident median %ld kB\n",
        kRecords, std::getenv("QT_QPA_PLATFORM"), ms[ms.size() / 2], ms.back(), rss[rss.size() / 2]);
    return 0;
}
