#include "program_bench.h"

#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "proc_readings.h"

namespace program_bench {

using namespace std::chrono_literals;

namespace {

// Tried first when the character in the box is not known yet: the default
// mode's home row (Japanese layout), then every other printable character.
std::string Candidates() {
    std::string s = "asdfghjkl;:]";
    for (int c = 33; c < 127; ++c)
        if (s.find(static_cast<char>(c)) == std::string::npos) s += static_cast<char>(c);
    return s;
}

}  // namespace

void Bench::startX() {
    char tmpl[] = "/tmp/fuwa-program-bench.XXXXXX";
    if (!mkdtemp(tmpl)) Fail("mkdtemp failed");
    work_ = tmpl;
    std::snprintf(g_workDir, sizeof g_workDir, "%s", tmpl);
    mkdir((work_ + "/home").c_str(), 0700);
    mkdir((work_ + "/runtime").c_str(), 0700);

    // FUWA_BENCH_DISPLAY names the display to take (":57"), else Xvfb takes
    // one nobody uses; either way it says the number once it is ready.
    std::string wanted;
    if (const char* d = std::getenv("FUWA_BENCH_DISPLAY"); d != nullptr && d[0] != '\0')
        wanted = d[0] == ':' ? d : std::string(":") + d;
    int fds[2];
    if (pipe(fds) != 0) Fail("pipe failed");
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
        std::vector<const char*> argv{"Xvfb"};
        if (!wanted.empty()) argv.push_back(wanted.c_str());
        for (const char* a :
             {"-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-noreset", "-nolisten", "tcp"})
            argv.push_back(a);
        argv.push_back(nullptr);
        execvp("Xvfb", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    g_xvfb = pid;
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    if (number.empty()) {
        // its log goes with the work folder
        std::ifstream in(work_ + "/xvfb.log");
        const std::string log{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Fail("Xvfb did not start" +
             (wanted.empty() ? "" : " on display " + wanted + " (FUWA_BENCH_DISPLAY)") + "; its log:\n" +
             log);
    }
    display_ = ":" + number;
    dpy_ = XOpenDisplay(display_.c_str());
    if (!dpy_) Fail("cannot open display " + display_);
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIoError);
    int ev, err, major, minor;
    Bool pixmaps;
    if (!XShmQueryVersion(dpy_, &major, &minor, &pixmaps)) Fail("the X server has no MIT-SHM");
    if (!XTestQueryExtension(dpy_, &ev, &err, &major, &minor)) Fail("the X server has no XTEST");
    pixel_ = std::make_unique<Shot>(dpy_, 1, 1);
    box_ = std::make_unique<Shot>(dpy_, kBoxW, kBoxH);
    miss_ = std::make_unique<Shot>(dpy_, kMissW, kMissH);
    screen_ = std::make_unique<Shot>(dpy_, 1024, 768);
    keys_ = std::make_unique<Keyboard>(dpy_);
    // the pointer rests where no button or tooltip is
    XTestFakeMotionEvent(dpy_, 0, 1000, 600, CurrentTime);
    XFlush(dpy_);
}

// Each start has configuration, data and cache folders of its own, so that
// none inherits the menu's choices or the drills another left. Its cache
// holds what the first, uncounted start left (hard links: as warm, and out
// of reach of the run), as the user's does on every later start.
Launch Bench::launchFor(const std::string& path, const std::string& audio) {
    namespace fs = std::filesystem;
    const std::string run = work_ + "/runs/" + std::to_string(++launches_);
    std::error_code ec;
    for (const char* sub : {"/config", "/data", "/cache"}) fs::create_directories(run + sub, ec);
    if (fs::exists(keptCache(), ec))
        fs::copy(keptCache(), run + "/cache",
                 fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
    Launch l;
    l.path = path;
    // Beside its sounds when they are there (a build folder), else in a
    // folder of its own (an installed program finds its files itself).
    const std::string dir = path.substr(0, path.rfind('/'));
    struct stat st = {};
    l.cwd = stat((dir + "/key.wav").c_str(), &st) == 0 ? dir : work_ + "/home";
    l.env = {{"DISPLAY", display_},
             {"XDG_RUNTIME_DIR", work_ + "/runtime"},
             {"XDG_DATA_HOME", run + "/data"},      // the drills' history
             {"XDG_CONFIG_HOME", run + "/config"},  // the menu's choices
             {"XDG_CACHE_HOME", run + "/cache"},    // the tune's rendering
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
        if (g_app > 0 && !Alive(g_app)) Fail("the program ended");
        SleepMs(2);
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
Bench::StartResult Bench::startProgram(const Launch& l, Watch watch, double seconds) {
    waitGone();
    StartResult r;
    std::vector<char> before;
    if (watch == Watch::AnyChange) {
        screen_->grab(0, 0);
        before = screen_->copy();
    }
    const auto t0 = Clock::now();
    g_app = Spawn(l, work_ + "/app.log");
    const auto deadline = t0 + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    while (Clock::now() < deadline) {
        if (!Alive(g_app)) {
            g_app = 0;
            throw RunFailed("it ended during start-up: " + l.path);
        }
        if (watch == Watch::AnyChange) {
            // the first pixels of any window: a sparse grid over the screen
            screen_->grab(0, 0);
            for (std::size_t i = 0; i < before.size(); i += 4 * 37)
                if (screen_->data()[i] != before[i] || screen_->data()[i + 1] != before[i + 1] ||
                    screen_->data()[i + 2] != before[i + 2]) {
                    r.splashMs = Ms(Clock::now() - t0);
                    return r;
                }
            SleepMs(0.5);
            continue;
        }
        if (std::isnan(r.splashMs)) {
            pixel_->grab(kSplashX, kSplashY);
            if (pixel_->at(0, 0) == kGreen) {
                r.splashMs = Ms(Clock::now() - t0);
                if (watch == Watch::SplashOnly) return r;
            }
        }
        pixel_->grab(kMenuX, kMenuY);
        if (pixel_->at(0, 0) == kLime) {
            r.menuMs = Ms(Clock::now() - t0);
            return r;
        }
        SleepMs(0.5);
    }
    StopApp();
    char why[64];
    std::snprintf(why, sizeof why, "no window within %.0f s: ", seconds);
    throw RunFailed(why + l.path);
}

// The box once it has stopped changing (a paint may reach the screen in parts).
std::vector<char> Bench::stableBox(std::uint64_t* hash) {
    box_->grab(kBoxX, kBoxY);
    std::vector<char> last = box_->copy();
    for (int i = 0; i < 200; ++i) {
        SleepMs(8);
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
    if (!stroke) Fail(std::string("no key gives '") + c + "'");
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
        if (!Alive(g_app)) Fail("the program ended during a drill");
        SleepMs(0.1);
    }
    keys_->up(*stroke);
    if (first) r.ms = Ms(*first - t0);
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
    for (char c : Candidates()) {
        if (taken.count(c)) continue;
        const KeyResult r = press(c, before);
        if (r.correct) {
            targets_[h] = c;
            if (result) *result = r;
            return c;
        }
        ++misses_;
    }
    Fail("no key answers the character in the box");
}

void Bench::arm() {
    keys_->tap(XK_F1);
    if (!waitPixel(kBoxFrameX, kBoxFrameY, kFuchsia, 10)) Fail("F1 did not arm a drill");
}

void Bench::startDrill() {
    const std::vector<char> armed = stableBox();
    keys_->tap(XK_space);
    const auto deadline = Clock::now() + 10s;
    for (;;) {
        box_->grab(kBoxX, kBoxY);
        if (!box_->same(armed)) break;
        if (Clock::now() > deadline) Fail("space did not start the drill");
        SleepMs(1);
    }
    drillStarted_ = Clock::now();
}

void Bench::endDrill() {
    keys_->tap(XK_space);
    if (!waitPixel(kBoxFrameX, kBoxFrameY, kFuchsia, 10, false)) Fail("space did not end the drill");
}

void Bench::restartDrill() {
    endDrill();
    arm();
    startDrill();
}

std::vector<Column*> Bench::order(int round) {
    std::vector<Column*> cs;
    for (Column& c : programs_) cs.push_back(&c);
    if (round % 2 == 1) std::reverse(cs.begin(), cs.end());
    return cs;
}

void Bench::readMemoryInto(Series& rss, Series& anon, Series& pss) {
    if (auto m = fuwa::bench::ReadMemory(g_app)) {
        rss.add(m->rss);
        anon.add(m->anonymous);
        pss.add(m->pss);
    }
}

void Bench::session(Column& c, int run) {
    Figures& f = c.f;
    const StartResult s = startProgram(launchFor(c.path, opt_.audio), Watch::Program);
    f.splash.add(s.splashMs);
    f.menu.add(s.menuMs);
    std::printf("  run %d, %s: splash %.1f ms, menu %.1f ms", run, c.name.c_str(), s.splashMs, s.menuMs);
    std::fflush(stdout);

    SleepMs(1000);
    readMemoryInto(f.rssMenu, f.anonMenu, f.pssMenu);

    // The idle menu, once the audio device has closed for want of sound
    // (3 s after the tune opened).
    SleepMs(3000);
    const Load idle = idleInto(f);
    if (auto m = fuwa::bench::ReadMemory(g_app)) {
        f.anonIdle.add(m->anonymous);
        f.pssIdle.add(m->pss);
    }
    std::printf(", idle %.2f s", idle.cpu);
    std::fflush(stdout);

    // A drill left alone.
    arm();
    startDrill();
    const Load drill = idleFor(opt_.drillS, "drill");
    f.cpuDrill.add(drill.cpu);
    f.wakeDrill.add(drill.switches);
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
        if (Clock::now() - drillStarted_ > 50s) restartDrill();  // a drill lasts 60 s
        KeyResult r;
        if (answer(&r) && r.correct) lat.add(r.ms);
        SleepMs(gap(rng_));
    }
    readMemoryInto(f.rssKeys, f.anonKeys, f.pssKeys);
    for (double x : lat.v) f.latency.add(x);
    f.latencyRunMedian.add(lat.q(0.5));
    std::printf(", key->screen median %.2f ms", lat.q(0.5));
    std::fflush(stdout);

    // Wrong keys, each to the miss drawn under the box, each followed by
    // the right key, which clears it for the next.
    Series missed;
    const std::string others = "asdfghjkl";
    for (int tries = 0; static_cast<int>(missed.v.size()) < opt_.keys / 4 && tries < opt_.keys; ++tries) {
        if (Clock::now() - drillStarted_ > 50s) restartDrill();
        std::uint64_t h = 0;
        const std::vector<char> before = stableBox(&h);
        const auto known = targets_.find(h);
        if (known == targets_.end()) {
            answer();
            continue;
        }
        std::string wrong = others;
        wrong.erase(std::remove(wrong.begin(), wrong.end(), known->second), wrong.end());
        const KeyResult r =
            press(wrong[std::uniform_int_distribution<std::size_t>(0, wrong.size() - 1)(rng_)], before);
        if (r.answered && !r.correct) missed.add(r.ms);
        SleepMs(gap(rng_));
        if (!r.correct) answer();
        SleepMs(gap(rng_));
    }
    endDrill();
    for (double x : missed.v) f.missLatency.add(x);
    std::printf(", miss %.2f ms", missed.q(0.5));
    std::fflush(stdout);

    // Typing at a steady rate: the box is read once per key, the right key
    // pressed for 40 ms; nothing polls the screen in between.
    arm();
    startDrill();
    SleepMs(300);
    const Load typing = typeSteadily([&] { typeKnown(); });
    f.cpuTyping.add(typing.cpu);
    f.wakeTyping.add(typing.switches);
    endDrill();
    std::printf(", typing %.2f %%\n", typing.cpu);
    StopApp();
}

// The key the box asks for, read once and held 40 ms; one not known yet is
// learnt instead.
void Bench::typeKnown() {
    box_->grab(kBoxX, kBoxY);
    auto known = targets_.find(box_->hash());
    if (known == targets_.end()) {
        answer();
        return;
    }
    const auto stroke = keys_->forChar(known->second);
    keys_->down(*stroke);
    SleepMs(40);
    keys_->up(*stroke);
}

// The program's CPU over some seconds in which nothing is done to it; with
// --threads, each thread's share under `what`, if given.
Bench::Load Bench::idleFor(double seconds, const char* what) {
    const Cpu a = ReadCpu(g_app);
    SleepMs(seconds * 1000);
    const Cpu b = ReadCpu(g_app);
    if (opt_.threads && what) PrintThreads(what, a, b, seconds);
    return {b.seconds - a.seconds, SwitchesBetween(a, b) / seconds, b.threads};
}

Bench::Load Bench::idleInto(Figures& f) {
    const Load idle = idleFor(opt_.idleS);
    f.cpuIdle.add(idle.cpu);
    f.wakeIdle.add(idle.switches);
    f.threads.add(idle.threads);
    return idle;
}

// Keys at a steady rate, `key` typing each (it reads the screen once at most,
// and holds the key 40 ms); the CPU as a share of a core.
Bench::Load Bench::typeSteadily(const std::function<void()>& key) {
    const double period = 1000.0 / opt_.typingRate;
    const int count = static_cast<int>(opt_.typingS * opt_.typingRate);
    const Cpu a = ReadCpu(g_app);
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<long>(i * period * 1000)));
        key();
    }
    std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<long>(count * period * 1000)));
    const Cpu b = ReadCpu(g_app);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (opt_.threads) PrintThreads("typing", a, b, wall);
    return {100.0 * (b.seconds - a.seconds) / wall, SwitchesBetween(a, b) / wall, b.threads};
}

void Bench::startOnly(Column& c) {
    const StartResult s = startProgram(launchFor(c.path, opt_.audio), Watch::Program);
    c.f.splash.add(s.splashMs);
    c.f.menu.add(s.menuMs);
    SleepMs(1000);
    readMemoryInto(c.f.rssMenu, c.f.anonMenu, c.f.pssMenu);
    StopApp();
}

namespace {

// Whether the program has rendered its tune into this cache folder.
bool TuneRendered(const std::string& cache) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(cache + "/fuwarin", ec))
        if (e.path().extension() == ".pcm") return true;
    return false;
}

}  // namespace

std::string Bench::keptCache() const { return work_ + "/cache"; }

// A first start in an empty cache folder of its own: the idle menu once the
// tune's rendering is written and the device has slept (3 s after the last
// sound), when the program should hold what it holds on every later start.
void Bench::firstStartRun(Column& c, int run) {
    const std::string cache = work_ + "/first-cache-" + std::to_string(run);
    Launch l = launchFor(c.path, opt_.audio);
    l.setEnv("XDG_CACHE_HOME", cache);
    startProgram(l, Watch::Program);
    const auto deadline = Clock::now() + 60s;
    while (!TuneRendered(cache) && Clock::now() < deadline) SleepMs(100);
    if (TuneRendered(cache)) {
        SleepMs(4000);
        if (auto m = fuwa::bench::ReadMemory(g_app)) {
            c.f.anonRendered.add(m->anonymous);
            c.f.pssRendered.add(m->pss);
        }
    }
    StopApp();
}

Bench::Bench(Options o) : opt_(std::move(o)) {
    for (std::size_t i = 0; i < opt_.programs.size(); ++i)
        programs_.push_back({opt_.programs.size() == 1 ? "program" : "#" + std::to_string(i + 1),
                             opt_.programs[i],
                             Watch::Program,
                             {},
                             {}});
    if (!opt_.label.empty()) peers_.push_back({"Qt label", opt_.label, Watch::SplashOnly, {}, {}});
    if (!opt_.bareDrill.empty()) peers_.push_back({"bare drill", opt_.bareDrill, Watch::AnyChange, {}, {}});
    if (!opt_.tipp10.empty()) peers_.push_back({"TIPP10", opt_.tipp10, Watch::AnyChange, {}, {}});
    for (Column& p : peers_)
        if (p.path == opt_.bareDrill) bareDrill_ = &p;
}

void Bench::run() {
    for (const Column& c : programs_)
        std::printf("%s: %s (run in %s)\n", c.name.c_str(), c.path.c_str(),
                    launchFor(c.path, opt_.audio).cwd.c_str());
    for (const Column& p : peers_) std::printf("beside them, %s: %s\n", p.name.c_str(), p.path.c_str());
    std::printf("SDL_AUDIODRIVER=%s but for the click rows; runs alternate between the programs\n",
                opt_.audio.c_str());
    std::printf("display %s, 1024x768x24, no window manager; %ld cores; load average %s\n", display_.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), LoadAverage().c_str());
    wakeUs_ = WakeCostUs(11ms, 3s);
    std::printf("a bare thread waking every 11 ms uses %.0f us of a core a wake here\n", wakeUs_);
    std::fflush(stdout);
    // A first start fills the caches; it is not counted. A program started
    // for the first time renders its tune into the user's cache folder, and
    // plays it from there at every later start: that is waited for here, so
    // that the runs, which start from what it left, measure the program as
    // it starts every day.
    for (const Column& c : programs_) {
        const bool rendered = TuneRendered(keptCache());
        Launch l = launchFor(c.path, opt_.audio);
        l.setEnv("XDG_CACHE_HOME", keptCache());
        startProgram(l, Watch::Program);
        const auto deadline = Clock::now() + 60s;
        while (!TuneRendered(keptCache()) && Clock::now() < deadline) SleepMs(100);
        std::printf("%s: tune rendering in %s: %s\n", c.name.c_str(), keptCache().c_str(),
                    rendered                    ? "there before"
                    : TuneRendered(keptCache()) ? "written by the first start"
                                                : "none (the tune plays live)");
        StopApp();
    }
    if (!opt_.onlyPulse) everyRow();
    if (opt_.firstKeys > 0) guideRuns();
    if (!opt_.onlyPulse) {
        if (opt_.history) {
            writeHistory();
            for (std::size_t size = 0; size < std::size(kHistoryDrills); ++size)
                for (int i = 0; i < std::max(1, opt_.runs); ++i)
                    for (Column* c : order(i)) historyRun(*c, size);
        }
        for (Column& p : peers_) {
            if (&p == bareDrill_) continue;
            if (p.path == opt_.tipp10)
                tipp10Runs(p);
            else
                peerRuns(p);
        }
    }
    report();
    std::printf("a bare thread waking every 11 ms: %.0f us a wake at the start, %.0f us at the end\n",
                wakeUs_, WakeCostUs(11ms, 3s));
    std::printf("load average at the end %s\n", LoadAverage().c_str());
}

// The rows before the PulseAudio ones: the programs' runs, with the bare
// drill after each round, first starts, further starts and the disk driver's
// clicks.
void Bench::everyRow() {
    for (int i = 0; i < opt_.runs; ++i) {
        for (Column* c : order(i)) {
            session(*c, i + 1);
            if (!opt_.probe.empty()) romajiRuns(*c);
        }
        if (bareDrill_) {
            try {
                bareDrillRun(*bareDrill_);
            } catch (const RunFailed& e) {
                bareDrill_->failures.push_back(e.what());
                StopApp();
            }
        }
    }
    std::printf("  first starts, each in an empty cache folder\n");
    std::fflush(stdout);
    for (int i = 0; i < std::max(1, opt_.runs); ++i)
        for (Column* c : order(i)) firstStartRun(*c, i);
    if (opt_.starts > 0) {
        std::printf("  %d more starts each", opt_.starts);
        std::fflush(stdout);
        for (int i = 0; i < opt_.starts; ++i)
            for (Column* c : order(i)) startOnly(*c);
        std::printf("\n");
    }
    if (opt_.clicks > 0) {
        const int runs = std::max(1, opt_.runs);
        std::printf("  click delay, %d keys each in %d runs, SDL_AUDIODRIVER=disk\n", opt_.clicks, runs);
        std::fflush(stdout);
        for (int i = 0; i < runs; ++i)
            for (Column* c : order(i))
                clickRun(*c, (opt_.clicks * (i + 1)) / runs - (opt_.clicks * i) / runs);
    }
}

}  // namespace program_bench
