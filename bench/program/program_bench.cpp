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
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/prctl.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "store.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void sleepMs(double ms) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(ms * 1000)));
}

// ------------------------------------------------------------ clean exit
// Whatever ends this program, Xvfb and the program under test end with it:
// children also get PR_SET_PDEATHSIG, for the case of SIGKILL.

volatile pid_t g_xvfb = 0;
volatile pid_t g_app = 0;
char g_workDir[256] = "";
const char* const kWorkFiles[] = {"display", "xvfb.log", "app.log", "audio.raw", "home", "runtime"};

void removeWorkDir() {  // async-signal-safe: fixed names only
    if (g_workDir[0] == '\0') return;
    char path[512];
    for (const char* f : kWorkFiles) {
        std::snprintf(path, sizeof path, "%s/%s", g_workDir, f);
        if (unlink(path) != 0) rmdir(path);
    }
    rmdir(g_workDir);
}

void stopChildren() {
    if (g_app > 0) {
        kill(g_app, SIGKILL);
        waitpid(g_app, nullptr, 0);
        g_app = 0;
    }
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

void onSignal(int sig) {
    stopChildren();
    removeWorkDir();
    signal(sig, SIG_DFL);
    raise(sig);
}

[[noreturn]] void fail(const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "fuwa_program_bench: %s\n", what.c_str());
    if (g_workDir[0] != '\0') {
        std::ifstream log(std::string(g_workDir) + "/app.log");
        std::string line;
        while (std::getline(log, line)) std::fprintf(stderr, "  program: %s\n", line.c_str());
    }
    std::exit(1);
}

int onXIoError(Display*) {
    std::fprintf(stderr, "fuwa_program_bench: the X server went away\n");
    std::exit(1);
}

// ------------------------------------------------------------ figures

struct Series {
    std::vector<double> v;
    void add(double x) { v.push_back(x); }
    bool empty() const { return v.empty(); }
    double q(double f) const {  // nearest rank
        if (v.empty()) return NAN;
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        const auto i = static_cast<std::size_t>(f * static_cast<double>(s.size() - 1) + 0.5);
        return s[std::min(i, s.size() - 1)];
    }
};

// ------------------------------------------------------------ /proc

struct Memory {
    double rss = 0, anonymous = 0;  // MiB; anonymous memory is what this program alone holds
};

std::optional<Memory> readMemory(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    if (!in) return std::nullopt;
    Memory m;
    std::string key;
    double kb = 0;
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        if (!(ls >> key >> kb)) continue;
        const double mib = kb / 1024.0;
        if (key == "Rss:")
            m.rss = mib, any = true;
        else if (key == "Anonymous:")
            m.anonymous = mib;
    }
    if (!any) return std::nullopt;
    return m;
}

struct Cpu {
    double seconds = 0;             // utime + stime of all threads
    std::map<long, long> switches;  // context switches of each thread alive now
    std::map<long, long> runNs;     // time on a core of each thread (schedstat)
    std::map<long, std::string> names;
    int threads = 0;
};

// Context switches between two readings, thread by thread: a thread that
// ended in between (the audio thread, when the device closes) takes its
// count with it and must not make the sum go down.
double switchesBetween(const Cpu& a, const Cpu& b) {
    long n = 0;
    for (const auto& [tid, count] : b.switches) {
        const auto before = a.switches.find(tid);
        n += count - (before == a.switches.end() ? 0 : before->second);
    }
    return static_cast<double>(n);
}

Cpu readCpu(pid_t pid) {
    Cpu c;
    const std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream stat(dir + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = all.rfind(')');
    if (close == std::string::npos) return c;
    std::istringstream rest(all.substr(close + 2));
    std::string field;
    std::vector<std::string> f;
    while (rest >> field) f.push_back(field);
    // after the name: state is field 3; utime and stime are fields 14 and 15
    if (f.size() > 13) {
        const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
        c.seconds = (std::stod(f[11]) + std::stod(f[12])) / tick;
    }
    if (DIR* tasks = opendir((dir + "/task").c_str())) {
        while (dirent* e = readdir(tasks)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = dir + "/task/" + e->d_name;
            std::ifstream status(task + "/status");
            std::string line;
            ++c.threads;
            const long tid = std::atol(e->d_name);
            std::ifstream(task + "/schedstat") >> c.runNs[tid];
            std::getline(std::ifstream(task + "/comm") >> std::ws, c.names[tid]);
            while (std::getline(status, line))
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    c.switches[tid] += std::stol(line.substr(line.find(':') + 1));
        }
        closedir(tasks);
    }
    return c;
}

// Each thread's share between two readings, for --threads.
void printThreads(const char* what, const Cpu& a, const Cpu& b, double seconds) {
    std::printf("\n    %s, per thread:", what);
    // A thread may end between the readings of its files: count what is there.
    auto get = [](const std::map<long, long>& m, long tid) {
        const auto it = m.find(tid);
        return it == m.end() ? 0L : it->second;
    };
    for (const auto& [tid, ns] : b.runNs) {
        const long run = ns - get(a.runNs, tid);
        const long sw = get(b.switches, tid) - get(a.switches, tid);
        if (run <= 0 && sw <= 0) continue;
        std::printf("\n      %-16s %7.2f ms/s %7.1f switches/s", b.names.at(tid).c_str(), run / 1e6 / seconds,
                    sw / seconds);
    }
    std::printf("\n   ");
}

// What a bare wake-up costs on this machine: a thread that only sleeps a
// period and wakes, as SDL's audio thread does for each 512-frame buffer.
// Virtual machines differ widely here, and the CPU rows follow it.
double wakeCostUs(std::chrono::milliseconds period, std::chrono::seconds span) {
    double us = NAN;
    std::thread([&] {
        timespec a{}, b{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        int wakes = 0;
        for (const auto end = Clock::now() + span; Clock::now() < end; ++wakes)
            std::this_thread::sleep_for(period);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        us = ((b.tv_sec - a.tv_sec) * 1e6 + (b.tv_nsec - a.tv_nsec) / 1e3) / std::max(1, wakes);
    }).join();
    return us;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// ------------------------------------------------------------ X

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
constexpr Rgb kLime{0, 255, 0}, kGreen{0, 128, 0}, kFuchsia{255, 0, 255};

class Shot {
public:
    Shot(Display* d, int w, int h) : dpy_(d), w_(w), h_(h) {
        const int screen = DefaultScreen(d);
        img_ = XShmCreateImage(d, DefaultVisual(d, screen), static_cast<unsigned>(DefaultDepth(d, screen)),
                               ZPixmap, nullptr, &info_, static_cast<unsigned>(w), static_cast<unsigned>(h));
        if (!img_) fail("XShmCreateImage failed");
        info_.shmid =
            shmget(IPC_PRIVATE, static_cast<std::size_t>(img_->bytes_per_line * h), IPC_CREAT | 0600);
        if (info_.shmid < 0) fail("shmget failed");
        info_.shmaddr = img_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
        info_.readOnly = False;
        XShmAttach(d, &info_);
        XSync(d, False);
        shmctl(info_.shmid, IPC_RMID, nullptr);  // goes when both sides detach
    }
    ~Shot() {
        XShmDetach(dpy_, &info_);
        XSync(dpy_, False);
        shmdt(info_.shmaddr);
        img_->data = nullptr;
        XDestroyImage(img_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    void grab(int x, int y) {
        if (!XShmGetImage(dpy_, DefaultRootWindow(dpy_), img_, x, y, AllPlanes)) fail("XShmGetImage failed");
    }
    Rgb at(int dx, int dy) const {
        const unsigned long p = XGetPixel(img_, dx, dy);
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }
    std::size_t bytes() const { return static_cast<std::size_t>(img_->bytes_per_line * h_); }
    const char* data() const { return img_->data; }
    std::vector<char> copy() const { return {data(), data() + bytes()}; }
    bool same(const std::vector<char>& other) const {
        return other.size() == bytes() && std::memcmp(other.data(), data(), bytes()) == 0;
    }
    std::uint64_t hash() const {
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t i = 0; i < bytes(); ++i)
            h = (h ^ static_cast<unsigned char>(data()[i])) * 1099511628211ull;
        return h;
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    Display* dpy_;
    XImage* img_ = nullptr;
    XShmSegmentInfo info_{};
    int w_, h_;
};

struct Stroke {
    KeyCode code = 0;
    bool shift = false;
};

class Keyboard {
public:
    explicit Keyboard(Display* d) : dpy_(d), shift_(XKeysymToKeycode(d, XK_Shift_L)) {}

    std::optional<Stroke> forKeysym(KeySym ks) const {
        const KeyCode code = XKeysymToKeycode(dpy_, ks);
        if (code == 0) return std::nullopt;
        if (XkbKeycodeToKeysym(dpy_, code, 0, 0) == ks) return Stroke{code, false};
        if (XkbKeycodeToKeysym(dpy_, code, 0, 1) == ks) return Stroke{code, true};
        return std::nullopt;
    }
    // Printable ASCII has the same keysym values.
    std::optional<Stroke> forChar(char c) const {
        return forKeysym(static_cast<KeySym>(static_cast<unsigned char>(c)));
    }

    // Shift first, then the key: the returned time is when the key itself went out.
    Clock::time_point down(const Stroke& s) {
        if (s.shift) {
            XTestFakeKeyEvent(dpy_, shift_, True, CurrentTime);
            XSync(dpy_, False);
        }
        const auto t = Clock::now();
        XTestFakeKeyEvent(dpy_, s.code, True, CurrentTime);
        XFlush(dpy_);
        return t;
    }
    void up(const Stroke& s) {
        XTestFakeKeyEvent(dpy_, s.code, False, CurrentTime);
        if (s.shift) XTestFakeKeyEvent(dpy_, shift_, False, CurrentTime);
        XFlush(dpy_);
    }
    void tap(KeySym ks) {
        const auto s = forKeysym(ks);
        if (!s) fail("no key for keysym " + std::to_string(ks));
        down(*s);
        sleepMs(20);
        up(*s);
    }

private:
    Display* dpy_;
    KeyCode shift_;
};

// ------------------------------------------------------------ processes

struct Launch {
    std::string path, cwd;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;  // empty value: unset
};

pid_t spawn(const Launch& l, const std::string& log) {
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        for (const auto& [k, v] : l.env) {
            if (v.empty())
                unsetenv(k.c_str());
            else
                setenv(k.c_str(), v.c_str(), 1);
        }
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        if (chdir(l.cwd.c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(l.path.c_str())};
        for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(l.path.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

bool alive(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == 0;
}

void stopApp() {
    if (g_app <= 0) return;
    const pid_t pid = g_app;
    kill(pid, SIGTERM);
    for (int i = 0; i < 300 && alive(pid); ++i) sleepMs(10);
    if (alive(pid)) kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    g_app = 0;
}

// ------------------------------------------------------------ the bench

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
// mode's home row (Japanese layout), then every other printable character.
std::string candidates() {
    std::string s = "asdfghjkl;:]";
    for (int c = 33; c < 127; ++c)
        if (s.find(static_cast<char>(c)) == std::string::npos) s += static_cast<char>(c);
    return s;
}

struct KeyResult {
    bool correct = false, answered = false;
    double ms = 0;  // key to the first changed pixel of the box or the miss area
};

class Bench {
public:
    Bench(Options o) : opt_(std::move(o)) {}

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

void Bench::startX() {
    char tmpl[] = "/tmp/fuwa-program-bench.XXXXXX";
    if (!mkdtemp(tmpl)) fail("mkdtemp failed");
    work_ = tmpl;
    std::snprintf(g_workDir, sizeof g_workDir, "%s", tmpl);
    mkdir((work_ + "/home").c_str(), 0700);
    mkdir((work_ + "/runtime").c_str(), 0700);

    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        const int log = open((work_ + "/xvfb.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            close(log);
        }
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-noreset",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    g_xvfb = pid;
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) fail("Xvfb did not start (see its log in " + work_ + "/xvfb.log)");
    display_ = ":" + number;
    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) fail("cannot open display " + display_);
    XSetIOErrorHandler(onXIoError);
    int ev, err, major, minor;
    Bool pixmaps;
    if (!XShmQueryVersion(dpy_, &major, &minor, &pixmaps)) fail("the X server has no MIT-SHM");
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) fail("the X server has no XTEST");
    pixel_ = std::make_unique<Shot>(dpy_, 1, 1);
    box_ = std::make_unique<Shot>(dpy_, kBoxW, kBoxH);
    miss_ = std::make_unique<Shot>(dpy_, kMissW, kMissH);
    screen_ = std::make_unique<Shot>(dpy_, 1024, 768);
    keys_ = std::make_unique<Keyboard>(dpy_);
    // the pointer rests where no button or tooltip is
    XTestFakeMotionEvent(dpy_, 0, 1000, 600, CurrentTime);
    XFlush(dpy_);
}

Launch Bench::launchFor(const std::string& path, const std::string& audio) const {
    Launch l;
    l.path = path;
    // Beside its sounds when they are there (a build folder), else in a
    // folder of its own (an installed program finds its files itself).
    const std::string dir = path.substr(0, path.rfind('/'));
    struct stat st {};
    l.cwd = stat((dir + "/key.wav").c_str(), &st) == 0 ? dir : work_ + "/home";
    l.env = {{"DISPLAY", display_},
             {"XDG_RUNTIME_DIR", work_ + "/runtime"},
             {"XDG_DATA_HOME", work_ + "/data"},  // the drills' history
             {"QT_QPA_PLATFORM", "xcb"},
             {"QT_QPA_PLATFORMTHEME", ""},
             {"WAYLAND_DISPLAY", ""},
             {"SDL_AUDIODRIVER", audio}};
    if (audio == "disk") l.env.emplace_back("SDL_DISKAUDIOFILE", work_ + "/audio.raw");
    return l;
}

bool Bench::waitPixel(int x, int y, Rgb want, double seconds, bool equal) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (Clock::now() < deadline) {
        pixel_->grab(x, y);
        if ((pixel_->at(0, 0) == want) == equal) return true;
        if (g_app > 0 && !alive(g_app)) fail("the program ended");
        sleepMs(2);
    }
    return false;
}

// Until the previous program's windows are gone from the screen.
void Bench::waitGone() {
    waitPixel(kMenuX, kMenuY, kLime, 5, false);
    waitPixel(kSplashX, kSplashY, kGreen, 5, false);
}

// Starts it and waits for the menu (or, for another program, its first
// window): the times are taken from just before fork.
Bench::StartResult Bench::startProgram(const Launch& l, Watch watch) {
    waitGone();
    StartResult r;
    std::vector<char> before;
    if (watch == Watch::AnyChange) {
        screen_->grab(0, 0);
        before = screen_->copy();
    }
    const auto t0 = Clock::now();
    g_app = spawn(l, work_ + "/app.log");
    const auto deadline = t0 + 60s;
    while (Clock::now() < deadline) {
        if (!alive(g_app)) {
            g_app = 0;
            fail("the program ended during start-up: " + l.path);
        }
        if (watch == Watch::AnyChange) {
            // the first pixels of any window: a sparse grid over the screen
            screen_->grab(0, 0);
            for (std::size_t i = 0; i < before.size(); i += 4 * 37)
                if (screen_->data()[i] != before[i] || screen_->data()[i + 1] != before[i + 1] ||
                    screen_->data()[i + 2] != before[i + 2]) {
                    r.splashMs = msBetween(t0, Clock::now());
                    return r;
                }
            sleepMs(0.5);
            continue;
        }
        if (std::isnan(r.splashMs)) {
            pixel_->grab(kSplashX, kSplashY);
            if (pixel_->at(0, 0) == kGreen) {
                r.splashMs = msBetween(t0, Clock::now());
                if (watch == Watch::SplashOnly) return r;
            }
        }
        pixel_->grab(kMenuX, kMenuY);
        if (pixel_->at(0, 0) == kLime) {
            r.menuMs = msBetween(t0, Clock::now());
            return r;
        }
        sleepMs(0.5);
    }
    fail("no window within 60 s: " + l.path);
}

// The box once it has stopped changing (a paint may reach the screen in parts).
std::vector<char> Bench::stableBox(std::uint64_t* hash) {
    box_->grab(kBoxX, kBoxY);
    std::vector<char> last = box_->copy();
    for (int i = 0; i < 200; ++i) {
        sleepMs(8);
        box_->grab(kBoxX, kBoxY);
        if (box_->same(last)) break;
        last = box_->copy();
    }
    if (hash) *hash = box_->hash();
    return last;
}

// One key press: the time from the key to the first change on the screen,
// and whether it was the box that changed (a right key) or only the miss
// area below it (a wrong one).
KeyResult Bench::press(char c, const std::vector<char>& boxBefore) {
    const auto stroke = keys_->forChar(c);
    if (!stroke) fail(std::string("no key gives '") + c + "'");
    miss_->grab(kMissX, kMissY);
    const std::vector<char> missBefore = miss_->copy();
    KeyResult r;
    const auto t0 = keys_->down(*stroke);
    std::optional<Clock::time_point> first, missSeen;
    const auto deadline = t0 + 3s;
    while (Clock::now() < deadline) {
        box_->grab(kBoxX, kBoxY);
        const auto t = Clock::now();
        if (!box_->same(boxBefore)) {
            if (!first) first = t;
            r.correct = r.answered = true;
            break;
        }
        miss_->grab(kMissX, kMissY);
        if (!miss_->same(missBefore)) {
            if (!first) first = Clock::now();
            if (!missSeen) missSeen = first;
            r.answered = true;
        }
        // a right key also clears the miss area: give the box time to follow
        if (missSeen && Clock::now() - *missSeen > 60ms) break;
        if (!alive(g_app)) fail("the program ended during a drill");
        sleepMs(0.1);
    }
    keys_->up(*stroke);
    if (first) r.ms = msBetween(t0, *first);
    return r;
}

// Types the character the box asks for; learns it by trying candidates when
// the box shows one not seen yet. Returns the key typed if it was right.
std::optional<char> Bench::answer(KeyResult* result) {
    std::uint64_t h = 0;
    std::vector<char> before = stableBox(&h);
    auto known = targets_.find(h);
    if (known != targets_.end()) {
        const KeyResult r = press(known->second, before);
        if (result) *result = r;
        return r.correct ? std::optional<char>(known->second) : std::nullopt;
    }
    std::set<char> taken;
    for (const auto& [hash, c] : targets_) taken.insert(c);
    for (char c : candidates()) {
        if (taken.count(c)) continue;
        const KeyResult r = press(c, before);
        if (r.correct) {
            targets_[h] = c;
            if (result) *result = r;
            return c;
        }
        ++misses_;
    }
    fail("no key answers the character in the box");
}

void Bench::arm() {
    keys_->tap(XK_F1);
    if (!waitPixel(kBoxFrameX, kBoxFrameY, kFuchsia, 10)) fail("F1 did not arm a drill");
}

void Bench::startDrill() {
    const std::vector<char> armed = stableBox();
    keys_->tap(XK_space);
    const auto deadline = Clock::now() + 10s;
    for (;;) {
        box_->grab(kBoxX, kBoxY);
        if (!box_->same(armed)) break;
        if (Clock::now() > deadline) fail("space did not start the drill");
        sleepMs(1);
    }
    drillStarted_ = Clock::now();
}

void Bench::endDrill() {
    keys_->tap(XK_space);
    if (!waitPixel(kBoxFrameX, kBoxFrameY, kFuchsia, 10, false)) fail("space did not end the drill");
}

void Bench::session(int run) {
    const StartResult s = startProgram(launchFor(opt_.program, opt_.audio), Watch::Program);
    splash_.add(s.splashMs);
    menu_.add(s.menuMs);
    std::printf("  run %d: splash %.1f ms, menu %.1f ms", run, s.splashMs, s.menuMs);
    std::fflush(stdout);

    sleepMs(1000);
    if (auto m = readMemory(g_app)) {
        rssMenu_.add(m->rss);
        anonMenu_.add(m->anonymous);
    }

    // The idle menu, once the audio device has closed for want of sound
    // (3 s after the tune opened).
    sleepMs(3000);
    const Load idle = idleFor(opt_.idleS);
    cpuIdle_.add(idle.cpu);
    wakeIdle_.add(idle.switches);
    threads_.add(idle.threads);
    std::printf(", idle %.2f s", idle.cpu);
    std::fflush(stdout);

    // A drill left alone.
    arm();
    startDrill();
    const Load drill = idleFor(opt_.drillS, "drill");
    cpuDrill_.add(drill.cpu);
    wakeDrill_.add(drill.switches);
    endDrill();
    std::printf(", drill %.2f s", drill.cpu);
    std::fflush(stdout);

    // Key to framebuffer, right keys only, at uneven intervals so that the
    // keys fall at every phase of the drill's 30 ms timer.
    arm();
    startDrill();
    Series lat;
    std::uniform_real_distribution<double> gap(20, 70);
    while (static_cast<int>(lat.v.size()) < opt_.keys) {
        if (Clock::now() - drillStarted_ > 50s) {  // a drill lasts 60 s
            endDrill();
            arm();
            startDrill();
        }
        KeyResult r;
        if (answer(&r) && r.correct) lat.add(r.ms);
        sleepMs(gap(rng_));
    }
    if (auto m = readMemory(g_app)) {
        rssKeys_.add(m->rss);
        anonKeys_.add(m->anonymous);
    }
    endDrill();
    for (double x : lat.v) latency_.add(x);
    latencyRunMedian_.add(lat.q(0.5));
    std::printf(", key->screen median %.2f ms", lat.q(0.5));
    std::fflush(stdout);

    // Typing at a steady rate: the box is read once per key, the right key
    // pressed for 40 ms; nothing polls the screen in between.
    arm();
    startDrill();
    sleepMs(300);
    const Load typing = typeSteadily([&] {
        box_->grab(kBoxX, kBoxY);
        auto known = targets_.find(box_->hash());
        if (known == targets_.end()) {
            answer();
            return;
        }
        const auto stroke = keys_->forChar(known->second);
        keys_->down(*stroke);
        sleepMs(40);
        keys_->up(*stroke);
    });
    cpuTyping_.add(typing.cpu);
    wakeTyping_.add(typing.switches);
    endDrill();
    std::printf(", typing %.2f %%\n", typing.cpu);
    stopApp();
    if (!opt_.bareDrill.empty()) bareDrillRun();
}

// The program's CPU over some seconds in which nothing is done to it; with
// --threads, each thread's share under `what`, if given.
Bench::Load Bench::idleFor(double seconds, const char* what) {
    const Cpu a = readCpu(g_app);
    sleepMs(seconds * 1000);
    const Cpu b = readCpu(g_app);
    if (opt_.threads && what) printThreads(what, a, b, seconds);
    return {b.seconds - a.seconds, switchesBetween(a, b) / seconds, b.threads};
}

// Keys at a steady rate, `key` typing each (it reads the screen once at most,
// and holds the key 40 ms); the CPU as a share of a core.
Bench::Load Bench::typeSteadily(const std::function<void()>& key) {
    const double period = 1000.0 / opt_.typingRate;
    const int count = static_cast<int>(opt_.typingS * opt_.typingRate);
    const Cpu a = readCpu(g_app);
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<long>(i * period * 1000)));
        key();
    }
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<long>(count * period * 1000)));
    const Cpu b = readCpu(g_app);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (opt_.threads) printThreads("typing", a, b, wall);
    return {100.0 * (b.seconds - a.seconds) / wall, switchesBetween(a, b) / wall, b.threads};
}

// The bare drill, measured like the program's drill right after it, so that
// both meet the machine in the same mood: its first key starts the bar as
// the space starts a drill, then no key, then the same steady typing.
void Bench::bareDrillRun() {
    Launch l = launchFor(opt_.bareDrill, "dummy");
    l.cwd = work_ + "/home";
    startProgram(l, Watch::AnyChange);
    std::printf("  bare drill:");
    std::fflush(stdout);
    sleepMs(1000);
    keys_->tap(XK_a);
    const Stroke stroke = *keys_->forChar('a');
    const Load drill = idleFor(opt_.drillS, "drill");
    std::printf(" no key %.2f s", drill.cpu);
    std::fflush(stdout);
    sleepMs(300);
    const Load typing = typeSteadily([&] {
        keys_->down(stroke);
        sleepMs(40);
        keys_->up(stroke);
    });
    bareDrill_.add(drill.cpu);
    bareWakeDrill_.add(drill.switches);
    bareTyping_.add(typing.cpu);
    bareWakeTyping_.add(typing.switches);
    std::printf(", typing %.2f %%\n", typing.cpu);
    stopApp();
    sleepMs(500);  // its window goes with it
}

void Bench::startOnly() {
    const StartResult s = startProgram(launchFor(opt_.program, opt_.audio), Watch::Program);
    splash_.add(s.splashMs);
    menu_.add(s.menuMs);
    sleepMs(1000);
    if (auto m = readMemory(g_app)) {
        rssMenu_.add(m->rss);
        anonMenu_.add(m->anonymous);
    }
    stopApp();
}

// ------------------------------------------------------------ the click
// SDL's disk driver mixes a buffer, writes it to a file and sleeps about a
// buffer's duration (SDL_DISKAUDIODELAY, by default 512 frames at 44.1 kHz:
// 11 ms), so a buffer is written the moment it is mixed. The file is written
// through stdio, whose 4 KiB block holds two of the program's 2 KiB buffers
// and goes out at the write of the buffer after them. A thread here notes
// the file's size with the time every 0.2 ms; the click's buffer is found by
// its first non-zero byte, and its write time is read from the changes of
// size, each of which marks the write of a known buffer (between two marks,
// in proportion).

struct SizeLog {
    std::mutex m;
    std::vector<std::pair<Clock::time_point, long>> sizes;  // each change of size
    std::atomic<bool> stop{false};
    std::string path;

    void run() {
        long last = -1;
        while (!stop.load()) {
            struct stat st {};
            const long size = stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
            if (size != last) {
                std::lock_guard<std::mutex> lock(m);
                sizes.emplace_back(Clock::now(), size);
                last = size;
            }
            std::this_thread::sleep_for(200us);
        }
    }
    long now() {
        std::lock_guard<std::mutex> lock(m);
        return sizes.empty() ? -1 : sizes.back().second;
    }
};

constexpr long kBufferBytes = 512 * 2 * 2;  // the program's 512-frame buffer of 16-bit stereo

void Bench::clickRun() {
    const Launch l = launchFor(opt_.program, "disk");
    startProgram(l, Watch::Program);
    SizeLog log;
    log.path = work_ + "/audio.raw";
    std::thread poller([&log] { log.run(); });
    // The sound choice "KEY": a click and no tune, so that the stream is
    // silent between clicks. Focus starts in the mode group.
    sleepMs(300);
    keys_->tap(XK_Tab);
    sleepMs(100);
    keys_->tap(XK_Tab);
    sleepMs(100);
    keys_->tap(XK_Down);
    sleepMs(200);
    arm();
    startDrill();
    std::uniform_real_distribution<double> phase(0, 12);
    int fd = open(log.path.c_str(), O_RDONLY);
    std::vector<unsigned char> buf;
    int done = 0;
    for (int attempt = 0; done < opt_.clicks && attempt < opt_.clicks * 3; ++attempt) {
        if (Clock::now() - drillStarted_ > 50s) {
            endDrill();
            arm();
            startDrill();
        }
        sleepMs(150 + phase(rng_));  // the last click (30 ms) has long left the mixer
        std::uint64_t h = 0;
        const std::vector<char> before = stableBox(&h);
        auto known = targets_.find(h);
        if (known == targets_.end()) {  // learn it; misses make a sound of their own
            answer();
            sleepMs(300);
            continue;
        }
        const long sizeAtKey = log.now();
        const auto stroke = keys_->forChar(known->second);
        const auto tKey = keys_->down(*stroke);
        sleepMs(40);
        keys_->up(*stroke);
        // wait for 250 ms of sound after the key to reach the file
        const long want = sizeAtKey + 44100 / 4 * 4;
        for (int i = 0; i < 200 && log.now() < want; ++i) sleepMs(5);
        std::vector<std::pair<Clock::time_point, long>> sizes;
        {
            std::lock_guard<std::mutex> lock(log.m);
            sizes = log.sizes;
        }
        // A reopened device starts the file again: then the click is in the new one.
        long from = sizeAtKey;
        std::size_t firstObs = 0;
        for (std::size_t i = 1; i < sizes.size(); ++i)
            if (sizes[i].second < sizes[i - 1].second && sizes[i].first > tKey) from = 0, firstObs = i;
        if (fd >= 0) close(fd);
        fd = open(log.path.c_str(), O_RDONLY);
        const long end = log.now();
        if (fd < 0 || end <= from) {
            ++clickMissing_;
            continue;
        }
        // the 20 ms before the key must be silent, or the start is not a click's
        const long lead = std::min<long>(from, 3528);
        buf.resize(static_cast<std::size_t>(end - from + lead));
        const ssize_t got = pread(fd, buf.data(), buf.size(), from - lead);
        if (got <= 0) {
            ++clickMissing_;
            continue;
        }
        buf.resize(static_cast<std::size_t>(got));
        if (std::any_of(buf.begin(), buf.begin() + lead, [](unsigned char x) { return x != 0; })) {
            ++clickBadSilence_;
            continue;
        }
        const auto nz = std::find_if(buf.begin() + lead, buf.end(), [](unsigned char x) { return x != 0; });
        if (nz == buf.end()) {
            ++clickMissing_;
            continue;
        }
        const long pos = from + (nz - buf.begin() - lead);
        // Each change of size marks the moment the driver wrote one buffer:
        // the one just past the new end if stdio held it back, else the last
        // one in the file. The click's buffer is timed by the nearest such
        // marks around it.
        std::vector<long> steps;
        for (std::size_t i = firstObs + 1; i < sizes.size(); ++i)
            if (sizes[i - 1].second > 0 && sizes[i].second > sizes[i - 1].second)
                steps.push_back(sizes[i].second - sizes[i - 1].second);
        if (steps.empty()) {
            ++clickMissing_;
            continue;
        }
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() / 2), steps.end());
        const bool held = steps[steps.size() / 2] > kBufferBytes;
        const long buffer = pos / kBufferBytes * kBufferBytes;
        auto written = [&](std::size_t i) { return held ? sizes[i].second : sizes[i].second - kBufferBytes; };
        std::size_t w = firstObs;
        while (w < sizes.size() && (sizes[w].second <= 0 || written(w) < buffer)) ++w;
        if (w >= sizes.size() || w == firstObs || sizes[w - 1].second <= 0) {
            ++clickMissing_;
            continue;
        }
        const double span = static_cast<double>(written(w) - written(w - 1));
        const double ms = msBetween(tKey, sizes[w].first) - msBetween(sizes[w - 1].first, sizes[w].first) *
                                                                static_cast<double>(written(w) - buffer) /
                                                                std::max(1.0, span);
        std::size_t p0 = firstObs;
        while (sizes[p0].second <= 0) ++p0;
        if (sizes[w].second > sizes[p0].second)
            clickPeriod_ = msBetween(sizes[p0].first, sizes[w].first) /
                           static_cast<double>(sizes[w].second - sizes[p0].second) * kBufferBytes;
        if (opt_.verbose)
            std::fprintf(
                stderr, "click %.2f ms: size at key %ld, click at %ld, marks %ld (%+.2f ms) %ld (%+.2f ms)\n",
                ms, sizeAtKey, pos, written(w - 1), msBetween(tKey, sizes[w - 1].first), written(w),
                msBetween(tKey, sizes[w].first));
        click_.add(ms);
        clickOffset_.add(static_cast<double>(pos % kBufferBytes) / 4.0);
        ++done;
    }
    if (fd >= 0) close(fd);
    log.stop = true;
    poller.join();
    endDrill();
    stopApp();
}

// ------------------------------------------------------------ TIPP10

void Bench::peerRuns(Peer& peer) {
    for (int run = 0; run < std::max(1, opt_.runs); ++run) {
        Launch l = launchFor(peer.path, "dummy");
        l.cwd = work_ + "/home";
        l.env.emplace_back("HOME", work_ + "/home");
        const StartResult s = startProgram(l, peer.watch);
        peer.window.add(s.splashMs);
        sleepMs(3000);
        if (auto m = readMemory(g_app)) {
            peer.rss.add(m->rss);
            peer.anon.add(m->anonymous);
        }
        const Load idle = idleFor(opt_.idleS);
        peer.idle.add(idle.cpu);
        peer.wake.add(idle.switches);
        std::printf("  %s run %d: first window %.1f ms, idle %.2f s\n", peer.name.c_str(), run + 1,
                    s.splashMs, idle.cpu);
        std::fflush(stdout);
        stopApp();
        // its own windows go with it; the next run compares against a clean screen
        sleepMs(500);
    }
}

// ------------------------------------------------------------ history

// A thousand finished drills, as the program records them, in the data
// folder the program is given.
void writeDrills(const std::string& file, int count) {
    fuwa::history::Store store(file);
    for (int i = 0; i < count; ++i) {
        fuwa::history::DrillRecord r;
        char when[32];
        std::snprintf(when, sizeof when, "2025-%02d-%02d %02d:%02d:00", 1 + i / 100 % 12, 1 + i % 28, i % 24,
                      i % 60);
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
        if (!store.add(r)) fail("cannot write the drills: " + store.message());
    }
}

// `fuwarin --history` over those drills: from the start of the process to
// the last change on the screen (its charts may paint after the window), and
// its memory once the screen has been still for half a second.
void Bench::historyRuns() {
    constexpr int kDrills = 1000;
    writeDrills(work_ + "/data/fuwarin/history.sqlite3", kDrills);
    std::printf("  history window: --history over %d drills, %d runs\n", kDrills, std::max(1, opt_.runs));
    std::fflush(stdout);
    for (int run = 0; run < std::max(1, opt_.runs); ++run) {
        waitGone();
        screen_->grab(0, 0);
        std::vector<char> last = screen_->copy();
        Launch l = launchFor(opt_.program, "dummy");
        l.args = {"--history"};
        const auto t0 = Clock::now();
        g_app = spawn(l, work_ + "/app.log");
        std::optional<Clock::time_point> changed;
        for (const auto deadline = t0 + 30s; Clock::now() < deadline; sleepMs(2)) {
            if (!alive(g_app)) {
                g_app = 0;
                std::ifstream log(work_ + "/app.log");
                fail("the history window ended:\n" +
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
        if (!changed) fail("the history window never showed");
        historyMs_.add(msBetween(t0, *changed));
        if (auto m = readMemory(g_app)) {
            historyRss_.add(m->rss);
            historyAnon_.add(m->anonymous);
        }
        stopApp();
        sleepMs(500);
    }
}

// ------------------------------------------------------------ report

// Pads to a width in characters, not bytes (the labels hold arrows and dashes).
std::string pad(const std::string& text, std::size_t width, bool right = false) {
    std::size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xc0) != 0x80;
    const std::string fill(width > chars ? width - chars : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string fig(const Series& s, const char* fmt) {
    if (s.empty()) return "—";
    char b[64];
    std::snprintf(b, sizeof b, fmt, s.q(0.5));
    return b;
}

std::string spread(const Series& s, const char* fmt) {
    if (s.empty()) return "";
    char lo[32], hi[32], b[96];
    std::snprintf(lo, sizeof lo, fmt, s.q(0));
    std::snprintf(hi, sizeof hi, fmt, s.q(1));
    std::snprintf(b, sizeof b, "%s–%s", lo, hi);
    return b;
}

void Bench::report() {
    auto row = [&](const std::string& what, const Series& s, const char* fmt, Series Peer::*other = nullptr) {
        std::printf("%s %s  %s %3zu", pad(what, 48).c_str(), pad(fig(s, fmt), 8, true).c_str(),
                    pad(spread(s, fmt), 13).c_str(), s.v.size());
        for (const Peer& p : peers_)
            std::printf("   %s  %s", pad(other ? fig(p.*other, fmt) : "—", 10, true).c_str(),
                        pad(other ? spread(p.*other, fmt) : "", 13).c_str());
        std::printf("\n");
    };
    char note[160];
    std::printf("\n%s %s  %s %3s", pad("measure", 48).c_str(), pad("median", 8, true).c_str(),
                pad("min–max", 13).c_str(), "n");
    for (const Peer& p : peers_)
        std::printf("   %s  %s", pad(p.name, 10, true).c_str(), pad("min–max", 13).c_str());
    std::printf("\n");
    row("process start → splash painted (ms)", splash_, "%.1f", &Peer::window);
    row("process start → menu painted (ms)", menu_, "%.1f");
    row("resident memory at the menu, tune open (MiB)", rssMenu_, "%.1f", &Peer::rss);
    row("  of which private (Anonymous) (MiB)", anonMenu_, "%.1f", &Peer::anon);
    std::snprintf(note, sizeof note, "%d", opt_.keys);
    row(std::string("resident memory after ") + note + " keys (MiB)", rssKeys_, "%.1f");
    row("  of which private (Anonymous) (MiB)", anonKeys_, "%.1f");
    std::snprintf(note, sizeof note, "CPU at the idle menu, %.0f s (s)", opt_.idleS);
    row(note, cpuIdle_, "%.2f", &Peer::idle);
    row("  context switches per second", wakeIdle_, "%.1f", &Peer::wake);
    std::snprintf(note, sizeof note, "CPU during a drill, no key, %.0f s (s)", opt_.drillS);
    row(note, cpuDrill_, "%.2f");
    row("  context switches per second", wakeDrill_, "%.1f");
    row("  a bare Qt and SDL drill, the same (s)", bareDrill_, "%.2f");
    row("    context switches per second", bareWakeDrill_, "%.1f");
    std::snprintf(note, sizeof note, "CPU while typing %.0f keys/s (%% of a core)", opt_.typingRate);
    row(note, cpuTyping_, "%.2f");
    row("  context switches per second", wakeTyping_, "%.1f");
    row("  a bare Qt and SDL drill, the same (% of a core)", bareTyping_, "%.2f");
    row("    context switches per second", bareWakeTyping_, "%.1f");
    row("threads at the idle menu", threads_, "%.0f");
    row("key → framebuffer, median of each run (ms)", latencyRunMedian_, "%.2f");
    row("process start → history window painted, 1000 drills (ms)", historyMs_, "%.1f");
    row("  its resident memory (MiB)", historyRss_, "%.1f");
    row("  of which private (Anonymous) (MiB)", historyAnon_, "%.1f");
    if (!latency_.empty())
        std::printf("key → framebuffer over all %zu keys: median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                    latency_.v.size(), latency_.q(0.5), latency_.q(0.95), latency_.q(1));
    if (!click_.empty()) {
        const auto over = std::count_if(click_.v.begin(), click_.v.end(), [](double v) { return v > 12.0; });
        std::printf(
            "key → click written by the disk driver over %zu keys: median %.2f ms, p95 %.2f ms, min %.2f, "
            "max %.2f ms; over 12 ms: %ld\n",
            click_.v.size(), click_.q(0.5), click_.q(0.95), click_.q(0), click_.q(1),
            static_cast<long>(over));
        std::printf(
            "  (driver period %.2f ms; the click's first sample %.0f frames into its buffer, median)\n",
            clickPeriod_, clickOffset_.q(0.5));
    }
    if (clickBadSilence_ || clickMissing_)
        std::printf("  clicks left out: %d with sound before the key, %d not found in the stream\n",
                    clickBadSilence_, clickMissing_);
    if (misses_) std::printf("wrong keys typed while learning the box's characters: %d\n", misses_);
    if (!bareDrill_.empty())
        std::printf(
            "a bare drill: a Qt window whose 17-row bar steps every 30 ms and whose key puts a character in "
            "a box, beside an SDL device of 512 frames playing a tone; the least a drill can cost here\n");
    if (!peers_.empty())
        std::printf(
            "beside it, first window, memory 3 s after it and idle CPU: %s\n",
            "the Qt label program's window stands where the splash does; TIPP10's is any change on the "
            "screen");
}

// Where the program keeps its rendered tune: the user's cache folder.
std::string tuneCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/fuwarin";
    const char* home = std::getenv("HOME");
    return std::string(home != nullptr ? home : "") + "/.cache/fuwarin";
}

bool tuneRendered() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(tuneCacheDir(), ec))
        if (e.path().extension() == ".pcm") return true;
    return false;
}

void Bench::run() {
    std::printf("program: %s (run in %s, SDL_AUDIODRIVER=%s)\n", opt_.program.c_str(),
                launchFor(opt_.program, opt_.audio).cwd.c_str(), opt_.audio.c_str());
    std::printf("display %s, 1024x768x24, no window manager; %ld cores; load average %s\n", display_.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), loadAverage().c_str());
    wakeUs_ = wakeCostUs(11ms, 3s);
    std::printf("a bare thread waking every 11 ms uses %.0f us of a core a wake here\n", wakeUs_);
    std::fflush(stdout);
    // A first start fills the caches; it is not counted. A program started
    // for the first time renders its tune into the user's cache folder, and
    // plays it from there at every later start: that is waited for here, so
    // that the runs measure the program as it starts every day.
    const bool rendered = tuneRendered();
    startProgram(launchFor(opt_.program, opt_.audio), Watch::Program);
    const auto deadline = Clock::now() + 60s;
    while (!tuneRendered() && Clock::now() < deadline) sleepMs(100);
    std::printf("tune rendering in %s: %s\n", tuneCacheDir().c_str(),
                rendered         ? "there before"
                : tuneRendered() ? "written by the first start"
                                 : "none (the tune plays live)");
    stopApp();
    for (int i = 0; i < opt_.runs; ++i) session(i + 1);
    if (opt_.starts > 0) {
        std::printf("  %d more starts", opt_.starts);
        std::fflush(stdout);
        for (int i = 0; i < opt_.starts; ++i) startOnly();
        std::printf("\n");
    }
    if (opt_.clicks > 0) {
        std::printf("  click delay, %d keys, SDL_AUDIODRIVER=disk\n", opt_.clicks);
        std::fflush(stdout);
        clickRun();
    }
    if (opt_.history) historyRuns();
    if (!opt_.label.empty())
        peers_.push_back({"Qt label", opt_.label, Watch::SplashOnly, {}, {}, {}, {}, {}});
    if (!opt_.tipp10.empty()) peers_.push_back({"TIPP10", opt_.tipp10, Watch::AnyChange, {}, {}, {}, {}, {}});
    for (Peer& p : peers_) {
        std::printf("  %s: %s, %d runs, SDL_AUDIODRIVER=dummy, a fresh HOME\n", p.name.c_str(),
                    p.path.c_str(), std::max(1, opt_.runs));
        std::fflush(stdout);
        peerRuns(p);
    }
    report();
    std::printf("a bare thread waking every 11 ms: %.0f us a wake at the start, %.0f us at the end\n",
                wakeUs_, wakeCostUs(11ms, 3s));
    std::printf("load average at the end %s\n", loadAverage().c_str());
}

std::string findInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
    return "";
}

void usage() {
    std::puts(
        "usage: fuwa_program_bench [--program PATH|PREFIX] [--runs N] [--starts N] [--keys N] [--clicks N]\n"
        "                          [--idle S] [--drill S] [--typing S] [--audio DRIVER] [--tipp10 "
        "PATH|--no-tipp10] [--no-label] [--no-bare-drill] [--no-history] [--verbose] [--threads]\n"
        "  --program   the program to measure, or an install prefix holding bin/fuwarin\n"
        "              (default: the fuwarin beside this benchmark)\n"
        "  --runs      full runs: start-up, memory, CPU, key latency (default 3)\n"
        "  --starts    further start-up only runs (default 5)\n"
        "  --keys      right keys timed per run for the latency (default 200)\n"
        "  --clicks    keys timed for the click with the disk audio driver (default 100; 0 skips)\n"
        "  --idle/--drill/--typing  seconds of each CPU measure (default 20, 10, 10)\n"
        "  --audio     SDL audio driver for all rows but the click (default dummy)\n"
        "  --tipp10    measure this TIPP10 too (default: tipp10 from PATH if there)\n"
        "  --no-label  leave out the bare Qt label program built beside this benchmark\n"
        "  --no-bare-drill  leave out the bare Qt and SDL drill built beside this benchmark\n"
        "  --no-history  leave out the history window (`fuwarin --history` over 1000 drills)\n"
        "  --verbose   print each click's timing on standard error\n"
        "  --threads   print each thread's time and switches in the drill and typing measures");
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    bool noLabel = false, noBareDrill = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) fail(a + " needs a value");
            return argv[++i];
        };
        auto number = [&]() {
            const std::string v = value();
            try {
                return std::stod(v);
            } catch (const std::exception&) {
                fail(a + ": not a number: " + v);
            }
        };
        if (a == "--program")
            o.program = value();
        else if (a == "--runs")
            o.runs = static_cast<int>(number());
        else if (a == "--starts")
            o.starts = static_cast<int>(number());
        else if (a == "--keys")
            o.keys = static_cast<int>(number());
        else if (a == "--clicks")
            o.clicks = static_cast<int>(number());
        else if (a == "--idle")
            o.idleS = number();
        else if (a == "--drill")
            o.drillS = number();
        else if (a == "--typing")
            o.typingS = number();
        else if (a == "--audio")
            o.audio = value();
        else if (a == "--tipp10")
            o.tipp10 = value();
        else if (a == "--no-tipp10")
            o.noTipp10 = true;
        else if (a == "--no-label")
            noLabel = true;
        else if (a == "--no-bare-drill")
            noBareDrill = true;
        else if (a == "--no-history")
            o.history = false;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--threads")
            o.threads = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            usage();
            return 2;
        }
    }
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) fail("cannot find this program's folder");
    self[n] = '\0';
    const std::string selfPath(self), here = selfPath.substr(0, selfPath.rfind('/'));
    if (o.program.empty()) o.program = here + "/fuwarin";
    if (!noLabel && access((here + "/fuwa_qt_label").c_str(), X_OK) == 0) o.label = here + "/fuwa_qt_label";
    if (!noBareDrill && access((here + "/fuwa_bare_drill").c_str(), X_OK) == 0)
        o.bareDrill = here + "/fuwa_bare_drill";
    struct stat st {};
    if (stat(o.program.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) o.program += "/bin/fuwarin";
    if (char* real = realpath(o.program.c_str(), nullptr)) {
        o.program = real;
        std::free(real);
    }
    if (access(o.program.c_str(), X_OK) != 0) fail("no program at " + o.program);
    if (o.noTipp10)
        o.tipp10.clear();
    else if (o.tipp10.empty())
        o.tipp10 = findInPath("tipp10");
    if (findInPath("Xvfb").empty()) fail("Xvfb is not installed");

    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, onSignal);
    std::atexit([] {
        stopChildren();
        if (g_workDir[0] != '\0') {
            std::error_code ec;
            std::filesystem::remove_all(g_workDir, ec);
        }
    });
    Bench bench(o);
    bench.startX();
    bench.run();
    return 0;
}
