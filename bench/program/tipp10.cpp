// TIPP10 beside it, driven as a user would: its very first start in an empty
// HOME (it builds its database, then shows an introduction), then runs from
// the HOME that start left, each through the introduction into lesson 1 and
// typing. Its key latency is read over a region of the program's box size
// centred on the character to type, so that the figures compare.
#include <X11/keysym.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "proc_readings.h"
#include "program_bench.h"

namespace program_bench {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Lesson 1 asks for these keys; each is found lit on TIPP10's keyboard by a
// spot of its face, from the training window's top left. An unlit face is
// light grey, a lit one takes its finger's colour (the space bar: a darker grey).
struct LessonKey {
    KeySym sym;
    int x, y;
};
constexpr LessonKey kLessonKeys[] = {
    {XK_a, 158, 258}, {XK_s, 197, 258},         {XK_d, 237, 258},      {XK_f, 277, 258},
    {XK_g, 317, 258}, {XK_h, 357, 258},         {XK_j, 397, 258},      {XK_k, 437, 258},
    {XK_l, 477, 258}, {XK_semicolon, 517, 258}, {XK_Return, 610, 258}, {XK_space, 300, 340},
};
constexpr Rgb kUnlit{244, 244, 244};
// The character to type stays here in the training window while the text moves.
constexpr int kTextX = 376, kTextY = 87;

int Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A window of at least 300 x 200 other than `except`, once it shows.
TopWindow WaitWindow(Display* d, Window except, double seconds) {
    for (const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
         Clock::now() < deadline; SleepMs(20)) {
        if (!Alive(g_app)) {
            g_app = 0;
            throw RunFailed("it ended");
        }
        for (const TopWindow& w : ShownWindows(d))
            if (w.id != except && w.w >= 300 && w.h >= 200) return w;
    }
    throw RunFailed("no window came");
}

}  // namespace

void Bench::tipp10Runs(Column& peer) {
    const int runs = std::max(1, opt_.runs);
    std::printf(
        "  %s: a first start in an empty HOME, then %d runs from the HOME it left, lesson 1, %d keys\n",
        peer.name.c_str(), runs, opt_.keys);
    std::fflush(stdout);
    for (int run = 0; run <= runs; ++run) {
        try {
            tipp10Run(peer, run == 0);
        } catch (const RunFailed& e) {
            StopApp();
            // Debian's package does not bring the driver its database needs
            std::ifstream log(work_ + "/app.log");
            const std::string said{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
            const char* hint = said.find("QSQLITE driver not loaded") != std::string::npos
                                   ? " (Qt's SQLite driver is missing: apt-get install libqt6sql6-sqlite)"
                                   : "";
            peer.failures.push_back((run == 0 ? std::string("first start") : "run " + std::to_string(run)) +
                                    ": " + e.what() + hint);
            if (run == 0) return;  // the later runs start from what it leaves
        }
        SleepMs(500);
    }
}

void Bench::tipp10Run(Column& peer, bool firstStart) {
    Figures& f = peer.f;
    const std::string home = work_ + "/tipp10-home", kept = work_ + "/tipp10-kept";
    std::error_code ec;
    fs::remove_all(home, ec);
    if (firstStart)
        fs::create_directories(home);
    else
        fs::copy(kept, home, fs::copy_options::recursive);
    Launch l = launchFor(peer.path, "dummy");
    l.cwd = home;
    l.env.insert(l.env.end(), {{"HOME", home},
                               {"XDG_CONFIG_HOME", home + "/.config"},
                               {"XDG_DATA_HOME", home + "/.local/share"},
                               {"LC_ALL", "C.UTF-8"},
                               {"LANGUAGE", ""}});
    // Its first start fills a database one synced write at a time: on a busy
    // machine that took over a minute.
    const StartResult s = startProgram(l, Watch::AnyChange, firstStart ? 300 : 60);
    (firstStart ? f.firstStart : f.splash).add(s.splashMs);
    std::printf("  %s %s: first window %.1f ms", peer.name.c_str(), firstStart ? "first start" : "run",
                s.splashMs);
    std::fflush(stdout);

    // The introduction; its button to go on is at the bottom right.
    const TopWindow intro = WaitWindow(dpy_, 0, 10);
    SleepMs(500);
    ClickAt(dpy_, intro.x + intro.w - 60, intro.y + intro.h - 23);
    const TopWindow main = WaitWindow(dpy_, intro.id, 10);
    if (firstStart) {
        std::printf(", then its lesson window\n");
        SleepMs(1000);
        StopApp();
        fs::copy(home, kept, fs::copy_options::recursive);
        return;
    }
    SleepMs(3000);
    readMemoryInto(f.rssMenu, f.anonMenu, f.pssMenu);
    const Load idle = idleInto(f);
    std::printf(", idle %.2f s", idle.cpu);
    std::fflush(stdout);

    // Lesson 1 ("Start Training", bottom right), started by the space bar.
    ClickAt(dpy_, main.x + main.w - 54, main.y + main.h - 22);
    SleepMs(1000);
    PointAt(dpy_, main.x + main.w / 2, main.y + main.h - 60);  // off every button
    keys_->tap(XK_space);
    auto lit = [&]() -> std::optional<LessonKey> {
        std::optional<LessonKey> best;
        int most = 20;
        for (const LessonKey& k : kLessonKeys) {
            pixel_->grab(main.x + k.x, main.y + k.y);
            const int d = Distance(pixel_->at(0, 0), kUnlit);
            if (d > most) most = d, best = k;
        }
        return best;
    };
    Shot text(dpy_, kBoxW, kBoxH);
    const int tx = main.x + kTextX - kBoxW / 2, ty = main.y + kTextY - kBoxH / 2;
    auto still = [&] {  // the region once it has not changed for 40 ms: it may paint in steps
        text.grab(tx, ty);
        std::vector<char> last = text.copy();
        for (int i = 0, same = 0; i < 400 && same < 5; ++i) {
            SleepMs(8);
            text.grab(tx, ty);
            if (text.same(last)) {
                ++same;
            } else {
                same = 0;
                last = text.copy();
            }
        }
        return last;
    };
    Series lat;
    std::uniform_real_distribution<double> gap(20, 70);
    for (int tries = 0; static_cast<int>(lat.v.size()) < opt_.keys && tries < opt_.keys * 2; ++tries) {
        const std::vector<char> before = still();
        std::optional<LessonKey> key;
        for (int i = 0; i < 100 && !(key = lit()); ++i) SleepMs(20);
        if (!key) throw RunFailed("no key of lesson 1 lit on its keyboard");
        const auto stroke = keys_->forKeysym(key->sym);
        if (!stroke) throw RunFailed("no key for keysym " + std::to_string(key->sym));
        const auto t0 = keys_->down(*stroke);
        std::optional<Clock::time_point> changed;
        while (!changed && Clock::now() - t0 < 3s) {
            text.grab(tx, ty);
            if (!text.same(before)) changed = Clock::now();
            SleepMs(0.1);
        }
        keys_->up(*stroke);
        if (!Alive(g_app)) {
            g_app = 0;
            throw RunFailed("it ended while typing");
        }
        if (changed) lat.add(Ms(*changed - t0));
        if (opt_.verbose && changed) std::fprintf(stderr, "TIPP10 key %.2f ms\n", Ms(*changed - t0));
        SleepMs(gap(rng_));
    }
    if (lat.empty()) throw RunFailed("no key changed its text");
    readMemoryInto(f.rssKeys, f.anonKeys, f.pssKeys);
    for (double x : lat.v) f.latency.add(x);
    f.latencyRunMedian.add(lat.q(0.5));
    std::printf(", key->screen median %.2f ms over %zu keys", lat.q(0.5), lat.v.size());
    std::fflush(stdout);

    // Wrong keys: another key of the lesson turns the character to type
    // orange and leaves it there; the right key after each goes on.
    Series missed;
    for (int tries = 0; static_cast<int>(missed.v.size()) < opt_.keys / 4 && tries < opt_.keys; ++tries) {
        std::optional<LessonKey> key;
        for (int i = 0; i < 100 && !(key = lit()); ++i) SleepMs(20);
        if (!key) throw RunFailed("no key of lesson 1 lit on its keyboard");
        const std::vector<char> before = still();
        const KeySym wrongSym = key->sym == XK_f ? XK_j : XK_f;
        const auto wrong = keys_->forKeysym(wrongSym);
        if (!wrong) throw RunFailed("no key for keysym " + std::to_string(wrongSym));
        const auto t0 = keys_->down(*wrong);
        std::optional<Clock::time_point> changed;
        while (!changed && Clock::now() - t0 < 3s) {
            text.grab(tx, ty);
            if (!text.same(before)) changed = Clock::now();
            SleepMs(0.1);
        }
        keys_->up(*wrong);
        if (!Alive(g_app)) {
            g_app = 0;
            throw RunFailed("it ended while typing");
        }
        if (changed) missed.add(Ms(*changed - t0));
        SleepMs(gap(rng_));
        still();
        keys_->tap(key->sym);
        SleepMs(gap(rng_));
    }
    for (double x : missed.v) f.missLatency.add(x);
    std::printf(", miss median %.2f ms over %zu keys\n", missed.q(0.5), missed.v.size());
    std::fflush(stdout);
    StopApp();
}

}  // namespace program_bench
