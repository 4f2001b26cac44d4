// Start-up: from the start of the process to the splash being painted and to
// the menu being painted, and the resident memory at the menu. The program
// starts itself as a child several times, so that the loading of the
// libraries is counted; the child runs the program's own start-up.
#include <QTimer>
#include <QWindow>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "application.h"
#include "bench_util.h"
#include "program.h"
#include "splash.h"
#include "steady_clock.h"

namespace {

using fuwa::bench::Clock;

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Calls back at the first paint only.
class PaintSeen : public QObject {
public:
    std::function<void()> onFirstPaint;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            if (onFirstPaint) onFirstPaint();
        }
        return false;
    }

private:
    bool seen_ = false;
};

// The child: the program as main() runs it, with hooks that take the times.
int Child(int argc, char** argv, long long t0) {
    using namespace fuwa;
    FuwaApplication app(argc, argv);
    SteadyClock clock;
    SilentSound sound;
    double splashMs = -1, menuMs = -1;
    ProgramHooks hooks;
    hooks.startup.onSplashCreated = [&](TForm3& splash) {
        splash.gauge().onPainted = [&splashMs, &splash, t0] {
            if (splashMs < 0 && splash.windowHandle() && splash.windowHandle()->isExposed())
                splashMs = double(NowNs() - t0) / 1e6;
        };
    };
    PaintSeen seen;
    hooks.onShown = [&](TFuwaForm1& form) {
        seen.onFirstPaint = [&] {
            // the window is flushed once this paint pass is over
            QTimer::singleShot(0, [&] {
                menuMs = double(NowNs() - t0) / 1e6;
                std::printf("%.3f %.3f %ld\n", splashMs, menuMs, bench::StatusKb("VmRSS"));
                std::fflush(stdout);
                app.quit();
            });
        };
        form.screen().widget("Label3")->installEventFilter(&seen);
    };
    return RunProgram(app, clock, sound, {}, hooks);
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* t0 = std::getenv("FUWA_BENCH_T0")) return Child(argc, argv, std::atoll(t0));

    constexpr int kRuns = 5;
    std::vector<double> splash, menu, rss;
    for (int run = 0; run < kRuns; ++run) {
        int out[2];
        if (pipe(out) != 0) return 1;
        const std::string t0 = std::to_string(NowNs());
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("FUWA_BENCH_T0", t0.c_str(), 1);
            execv("/proc/self/exe", argv);
            _exit(127);
        }
        close(out[1]);
        char buf[256] = {};
        ssize_t n = 0, got;
        while ((got = read(out[0], buf + n, sizeof buf - 1 - static_cast<std::size_t>(n))) > 0) n += got;
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        double s = 0, m = 0;
        long kb = 0;
        if (std::sscanf(buf, "%lf %lf %ld", &s, &m, &kb) != 3) {
            std::fprintf(stderr, "startup bench: the child reported nothing (status %d)\n", status);
            return 1;
        }
        splash.push_back(s);
        menu.push_back(m);
        rss.push_back(double(kb));
    }
    std::printf("platform: %s\n",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "(default)");
    std::printf("process start to splash painted: median %.1f ms (of %d runs, min %.1f, max %.1f)\n",
                fuwa::bench::Quantile(splash, 0.5), kRuns, fuwa::bench::Quantile(splash, 0),
                fuwa::bench::Quantile(splash, 1));
    std::printf(
        "process start to menu painted:   median %.1f ms (min %.1f, max %.1f; the splash's own pause is 1010 "
        "ms)\n",
        fuwa::bench::Quantile(menu, 0.5), fuwa::bench::Quantile(menu, 0), fuwa::bench::Quantile(menu, 1));
    std::printf("resident memory at the menu:     median %.1f MiB\n",
                fuwa::bench::Quantile(rss, 0.5) / 1024.0);
    return 0;
}
