// Measures the real program from outside, the way a user runs it: the built
// (or an installed) binary on a private Xvfb of 1024 x 768 with no window
// manager, its sounds and tune where it finds them. Keys go in through XTest;
// the screen is read back with MIT-SHM; memory and CPU come from /proc.
//
// Printed: start-up to splash and to menu, resident and anonymous memory at
// the menu and after the latency keys, CPU at the idle menu, in a drill with
// no key and while typing 5 keys a second, key-to-framebuffer latency, and
// the click's delay after its key with SDL's disk audio driver. Beside it, for
// the rows that apply: a bare Qt label program built with this benchmark (the
// floor any Qt Widgets program starts from on this machine), if installed,
// TIPP10, and for the two drill rows a bare Qt and SDL drill (the floor of
// a drill's CPU), measured right after each run of the program.
#pragma once

#include <X11/Xlib.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "processes.h"
#include "series.h"
#include "x_screen.h"

namespace program_bench {

struct Options {
    std::string program;
    std::string label;      // the bare Qt program; empty: left out
    std::string bareDrill;  // the bare Qt and SDL drill; empty: left out
    bool history = true;
    std::string tipp10;
    bool noTipp10 = false;
    int runs = 3, starts = 5, keys = 200, clicks = 100;
    double idleS = 20, drillS = 10, typingS = 10, typingRate = 5;
    std::string audio = "dummy";
    bool verbose = false;
    bool threads = false;
};

// Places on the screen (1024 x 768): the splash is centred, its panel green;
// the menu's OK button has a lime frame at 50,30; the drill's target box is
// framed fuchsia at 442,314 with the character inside; a wrong key is shown
// below it with the mascot.
constexpr int kSplashX = 316 + 10, kSplashY = 272 + 200;
constexpr int kMenuX = 50, kMenuY = 30;
constexpr int kBoxFrameX = 442, kBoxFrameY = 314;
constexpr int kBoxX = 443, kBoxY = 315, kBoxW = 138, kBoxH = 138;
constexpr int kMissX = 462, kMissY = 454, kMissW = 100, kMissH = 180;  // centred under the box

// Tried first when the character in the box is not known yet: the default
struct KeyResult {
    bool correct = false, answered = false;
    double ms = 0;  // key to the first changed pixel of the box or the miss area
};

class Bench {
public:
    explicit Bench(Options o) : opt_(std::move(o)) {}

    void startX();
    void run();

private:
    struct StartResult {
        double splashMs = NAN, menuMs = NAN;
    };
    // What tells that a program has started: this program's splash and menu,
    // the label program's green where the splash stands, or any window.
    enum class Watch { Program, SplashOnly, AnyChange };
    // Another program in the side-by-side columns: its first window, its
    // memory 3 s later and its CPU when left alone.
    struct Peer {
        std::string name, path;
        Watch watch;
        Series window, rss, anon, idle, wake;
    };
    Launch launchFor(const std::string& path, const std::string& audio) const;
    StartResult startProgram(const Launch& l, Watch watch);
    void waitGone();
    bool waitPixel(int x, int y, Rgb want, double seconds, bool equal = true);
    std::vector<char> stableBox(std::uint64_t* hash = nullptr);
    KeyResult press(char c, const std::vector<char>& boxBefore);
    std::optional<char> answer(KeyResult* result = nullptr);
    void arm();
    void startDrill();
    void endDrill();
    void session(int run);
    struct Load {
        double cpu = 0;       // seconds on a core; for typing, % of a core
        double switches = 0;  // context switches a second
        int threads = 0;      // at the end
    };
    Load idleFor(double seconds, const char* what = nullptr);
    Load typeSteadily(const std::function<void()>& key);
    void startOnly();
    void bareDrillRun();
    void clickRun();
    void peerRuns(Peer& peer);
    void historyRuns();
    void report();

    Options opt_;
    Display* dpy_ = nullptr;
    std::unique_ptr<Shot> pixel_, box_, miss_, screen_;
    std::unique_ptr<Keyboard> keys_;
    std::string display_, work_;
    std::map<std::uint64_t, char> targets_;  // the box's pixels -> the character it asks for
    std::mt19937 rng_{12345};
    Clock::time_point drillStarted_;
    int misses_ = 0;

    Series splash_, menu_, rssMenu_, anonMenu_, rssKeys_, anonKeys_;
    Series cpuIdle_, cpuDrill_, cpuTyping_, wakeIdle_, wakeDrill_, wakeTyping_, threads_;
    Series bareDrill_, bareTyping_, bareWakeDrill_, bareWakeTyping_;
    Series latency_, latencyRunMedian_, click_;
    Series historyMs_, historyRss_, historyAnon_;
    int clickBadSilence_ = 0, clickMissing_ = 0;
    Series clickOffset_;
    double clickPeriod_ = NAN;
    double wakeUs_ = NAN;
    std::vector<Peer> peers_;
};

}  // namespace program_bench
