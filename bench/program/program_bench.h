// Measures the real program from outside, the way a user runs it: the built
// (or an installed) binary on a private Xvfb of 1024 x 768 with no window
// manager, its sounds and tune where it finds them. Keys go in through XTest;
// the screen is read back with MIT-SHM; memory and CPU come from /proc.
//
// Printed: start-up to splash and to menu, memory (resident, anonymous and
// proportional) at the menu and after the latency keys, CPU at the idle menu,
// in a drill with no key and while typing 5 keys a second, key-to-framebuffer
// latency (right keys, and wrong ones to the miss drawn), the click's delay
// after its key with SDL's disk audio driver, and on a PulseAudio server of
// its own the first key after 5 s of silence in the keyboard guide beside
// steady keys, and a drill with the tune (its CPU and the server's
// underruns). Several programs (an old build and a new one) are measured in
// alternating runs, one column each. Beside them, for the rows that apply: a
// bare Qt label program built with this benchmark (the floor any Qt Widgets
// program starts from on this machine), a bare Qt and SDL drill (the floor of
// a drill's CPU), measured right after each round of the programs, and, if
// installed, TIPP10.
#pragma once

#include <X11/Xlib.h>

#include <array>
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

class ClickRecorder;

struct Options {
    std::vector<std::string> programs;
    std::string label;      // the bare Qt program; empty: left out
    std::string bareDrill;  // the bare Qt and SDL drill; empty: left out
    bool history = true;
    std::string tipp10;
    bool noTipp10 = false;
    int runs = 3, starts = 5, keys = 200, clicks = 100;
    int firstKeys = 3, steadyKeys = 8;  // in the keyboard guide, each run
    std::string probe;  // fuwa_probe, which reads the romaji drills' kana; empty: no such rows
    double idleS = 20, drillS = 10, typingS = 10, typingRate = 5;
    std::string audio = "dummy";
    // The program's buffer (FUWA_AUDIO_FRAMES) and the queue it asks of the
    // server (PULSE_LATENCY_MSEC) on the PulseAudio rows: 0 leaves the
    // program's own; a queue of -1 is SDL's own, of one buffer.
    int pulseFrames = 0, pulseQueueMs = 0;
    bool onlyPulse = false;  // the PulseAudio rows alone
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

struct KeyResult {
    bool correct = false, answered = false;
    double ms = 0;  // key to the first changed pixel of the box or the miss area
};

// Every figure a column can have; a row a column has no figure for prints a dash.
// The history files the window is timed over: from a few days to five
// years of 20 drills a day.
inline constexpr int kHistoryDrills[] = {10, 1000, 10000, 36500};

struct Figures {
    Series splash, menu;
    Series rssMenu, anonMenu, pssMenu, rssKeys, anonKeys, pssKeys;
    // the idle menu with the device asleep: every day, and on a first start
    // once the tune has been rendered (in a cache folder of its own)
    Series anonIdle, pssIdle, anonRendered, pssRendered;
    Series cpuIdle, wakeIdle, threads, cpuDrill, wakeDrill, cpuTyping, wakeTyping;
    Series latency, latencyRunMedian;
    Series missLatency;                   // a wrong key to the miss drawn
    Series kanaLatency;                   // the romaji drill's keys
    Series pathLatency;                   // the step-by-step drill's, from the start of its path
    Series wordLatency, sentenceLatency;  // the word and sentence drills' keys
    // the click with SDL's disk driver
    Series click, clickOffset;
    double clickPeriod = NAN;
    int clickBadSilence = 0, clickMissing = 0;
    // the keyboard guide on PulseAudio: a key after 5 s without one, and
    // steady keys 250 ms apart
    Series firstScreen, firstClick, steadyScreen, steadyClick;
    int guideClickMissing = 0;
    // a drill with the tune on PulseAudio, [0] played from its rendering and
    // [1] rendered live by FluidSynth: CPU with no key (the program's and the
    // server's) and while typing, PulseAudio's underruns of the program's
    // stream in each run, while the tune played and before its first sound
    // (when the stream held only silence), and the latency it gave that stream
    std::array<Series, 2> tuneCpu, tuneServerCpu, tuneWake, tuneTyping, tuneUnderruns, tuneStartUnderruns,
        tuneLatency;
    // the history window, one of each per history size
    std::array<Series, 4> historyMs, historyRss, historyAnon, historyPss;
    std::array<Series, 4> exportMs, exportPeak;
    Series firstStart;  // TIPP10: its very first start, in an empty HOME
};

// What tells that a program has started: this program's splash and menu,
// the label program's green where the splash stands, or any window.
enum class Watch { Program, SplashOnly, AnyChange };

// One column of the table: a program measured, or one beside it.
struct Column {
    std::string name, path;
    Watch watch = Watch::Program;
    Figures f;
    std::vector<std::string> failures;  // a program beside it that failed: why, run by run
};

class Bench {
public:
    explicit Bench(Options o);

    void startX();
    void run();

private:
    void everyRow();
    struct StartResult {
        double splashMs = NAN, menuMs = NAN;
    };
    Launch launchFor(const std::string& path, const std::string& audio);
    std::string keptCache() const;  // what the first start left in its cache folder
    StartResult startProgram(const Launch& l, Watch watch, double seconds = 60);
    void waitGone();
    bool waitPixel(int x, int y, Rgb want, double seconds, bool equal = true);
    std::vector<char> stableBox(std::uint64_t* hash = nullptr);
    KeyResult press(char c, const std::vector<char>& boxBefore);
    std::optional<char> answer(KeyResult* result = nullptr);
    void arm();
    void startDrill();
    void endDrill();
    void restartDrill();
    // The programs of round `round`, in the order they run: reversed every
    // other round, so that neither always runs first.
    std::vector<Column*> order(int round);
    void session(Column& c, int run);
    struct Load {
        double cpu = 0;       // seconds on a core; for typing, % of a core
        double switches = 0;  // context switches a second
        int threads = 0;      // at the end
    };
    Load idleFor(double seconds, const char* what = nullptr);
    // The idle menu (or a peer's first window) into `f`: CPU, switches, threads.
    Load idleInto(Figures& f);
    Load typeSteadily(const std::function<void()>& key);
    void readMemoryInto(Series& rss, Series& anon, Series& pss);
    void startOnly(Column& c);
    void firstStartRun(Column& c, int run);
    void bareDrillRun(Column& bare);
    void clickRun(Column& c, int count);
    std::string probeCommand() const;
    void startInMode(const Column& c, int mode);
    // The drills typed in romaji: the step-by-step drill, kana, words and
    // sentences.
    void romajiRuns(Column& c);
    std::optional<double> kanaKey(char k);
    void kanaRun(Column& c);
    void pathRun(Column& c);
    void typedRun(Column& c, int mode, const char* what, Series& into,
                  const std::function<std::string()>& read,
                  const std::function<std::optional<double>(char)>& key);
    std::string spellingShown(bool first);
    void promptRun(Column& c, int mode);
    std::string promptShown(int mode);
    int guideTop();
    // The program on the bench's PulseAudio server, with the buffer and
    // queue the options chose.
    Launch pulseLaunch(const std::string& path);
    std::string pulseSetting() const;
    void guideRuns();
    void guideRun(Column& c, ClickRecorder& recorder);
    void tuneRuns(const std::string& pulseLog, ClickRecorder& recorder);
    void tuneRun(Column& c, bool live, const std::string& pulseLog, ClickRecorder& recorder);
    void typeKnown();
    void peerRuns(Column& peer);
    void peerRun(Column& peer);
    void tipp10Runs(Column& peer);
    void tipp10Run(Column& peer, bool firstStart);
    void writeHistory();
    void historyRun(Column& c, std::size_t size);
    void report();

    Options opt_;
    Display* dpy_ = nullptr;
    std::unique_ptr<Shot> pixel_, box_, miss_, screen_;
    std::unique_ptr<Keyboard> keys_;
    std::string display_, work_;
    int launches_ = 0;                       // each with folders of its own
    std::map<std::uint64_t, char> targets_;  // the box's pixels -> the character it asks for
    std::mt19937 rng_{12345};
    Clock::time_point drillStarted_;
    int misses_ = 0;
    int spellings_ = 0;  // spellings asked of the probe, each the next of its kana's

    std::vector<Column> programs_, peers_;
    Column* bareDrill_ = nullptr;  // among the peers, if measured
    std::string pulse_;            // the PulseAudio server's address, or empty
    std::string pulseMissing_;     // why the guide's click was not measured
    Series calibrationWrite_, calibrationPlayback_;
    double wakeUs_ = NAN;
};

}  // namespace program_bench
