// The keyboard guide on PulseAudio: a key after 5 s without one, when the
// program's audio device has closed (3 s after the last sound) and the key
// must open it again, beside steady keys 250 ms apart, in the same run. Each
// is timed to the screen (its key flashing on the guide) and to its click
// reaching the null sink's monitor.
#include <X11/keysym.h>

#include <cstdio>
#include <thread>

#include "modes.h"
#include "program_bench.h"
#include "pulse_click.h"

namespace program_bench {

using namespace std::chrono_literals;

namespace {

// The Japanese guide (800 x 330) is centred, framed white; its "f" key,
// 4th of the home row, flashes when typed. The region watched is of the
// drill box's size, centred on that key.
constexpr int kGuideEdgeX = 112, kGuideEdgeY = 300;
constexpr Rgb kWhite{255, 255, 255};
constexpr int kKeyFX = 378, kKeyFY = 380;
constexpr int kCalibrationClicks = 20;

}  // namespace

Launch Bench::pulseLaunch(const std::string& path) {
    Launch l = launchFor(path, "pulseaudio");
    l.setEnv("PULSE_SERVER", pulse_);
    // none from this bench's own environment
    l.setEnv("FUWA_AUDIO_FRAMES", opt_.pulseFrames > 0 ? std::to_string(opt_.pulseFrames) : "");
    // libpulse ignores a queue that is not a number, and the program leaves
    // one that is set: SDL's own then stands
    l.setEnv("PULSE_LATENCY_MSEC", opt_.pulseQueueMs > 0   ? std::to_string(opt_.pulseQueueMs)
                                   : opt_.pulseQueueMs < 0 ? "sdl"
                                                           : "");
    return l;
}

std::string Bench::pulseSetting() const {
    const std::string frames =
        opt_.pulseFrames > 0 ? std::to_string(opt_.pulseFrames) + "-frame buffer" : "the program's buffer";
    const std::string queue = opt_.pulseQueueMs > 0   ? "a " + std::to_string(opt_.pulseQueueMs) + " ms queue"
                              : opt_.pulseQueueMs < 0 ? "SDL's queue of one buffer"
                                                      : "its queue";
    return frames + ", " + queue;
}

void Bench::guideRuns() {
    PulseServer server;
    ClickRecorder recorder;
    std::string why = server.start(work_ + "/pulse");
    if (why.empty()) why = recorder.open(server.address());
    if (why.empty())
        why =
            recorder.calibrate(server.address(), kCalibrationClicks, calibrationWrite_, calibrationPlayback_);
    if (!why.empty()) {
        pulseMissing_ = why;
        std::printf("  keyboard guide: not measured: %s\n", why.c_str());
        return;
    }
    pulse_ = server.address();
    const int runs = std::max(1, opt_.runs);
    std::printf(
        "  keyboard guide on PulseAudio (a null sink; %s), %d runs each: %d keys after 5 s of silence, each "
        "followed by %d keys 250 ms apart\n",
        pulseSetting().c_str(), runs, opt_.firstKeys, opt_.steadyKeys);
    std::fflush(stdout);
    for (int i = 0; i < runs; ++i)
        for (Column* c : order(i)) guideRun(*c, recorder);
    tuneRuns(server.log(), recorder);
    pulse_.clear();
}

void Bench::guideRun(Column& c, ClickRecorder& recorder) {
    Figures& f = c.f;
    startProgram(pulseLaunch(c.path), Watch::Program);
    SleepMs(500);
    // the guide from the menu's first choice: the mode group has the focus
    for (int i = fuwa::kModeStart; i < fuwa::mode::Guide; ++i) {
        keys_->tap(XK_Down);
        SleepMs(100);
    }
    keys_->tap(XK_F1);
    if (!waitPixel(kGuideEdgeX, kGuideEdgeY, kWhite, 10)) Fail("F1 did not show the keyboard guide");

    Shot region(dpy_, kBoxW, kBoxH);
    const int rx = kKeyFX - kBoxW / 2, ry = kKeyFY - kBoxH / 2;
    SleepMs(500);
    region.grab(rx, ry);
    const std::vector<char> rest = region.copy();
    const Stroke stroke = *keys_->forChar('f');
    Series firstScreen, firstClick, steadyScreen, steadyClick;
    auto key = [&](Series* screen, Series* click) {
        // the last flash (200 ms) over
        for (const auto until = Clock::now() + 2s; Clock::now() < until; SleepMs(1)) {
            region.grab(rx, ry);
            if (region.same(rest)) break;
        }
        const auto t0 = keys_->down(stroke);
        std::optional<Clock::time_point> changed;
        while (!changed && Clock::now() - t0 < 2s) {
            region.grab(rx, ry);
            if (!region.same(rest)) changed = Clock::now();
            SleepMs(0.1);
        }
        std::this_thread::sleep_until(t0 + 40ms);
        keys_->up(stroke);
        if (!Alive(g_app)) Fail("the program ended in the keyboard guide");
        if (!changed) Fail("the guide's f key did not flash");
        const auto sound = recorder.onsetAfter(t0, 1s);
        if (screen) screen->add(Ms(*changed - t0));
        if (!click) return t0;
        if (sound)
            click->add(Ms(*sound - t0));
        else
            ++f.guideClickMissing;
        return t0;
    };
    // One key first, not counted: the flash is where it is looked for and
    // the click's sound is loaded.
    auto last = key(nullptr, nullptr);
    for (int i = 0; i < opt_.firstKeys; ++i) {
        std::this_thread::sleep_until(last + 5s);
        last = key(&firstScreen, &firstClick);
        for (int k = 0; k < opt_.steadyKeys; ++k) {
            std::this_thread::sleep_until(last + 250ms);
            last = key(&steadyScreen, &steadyClick);
        }
    }
    StopApp();
    for (const auto& [from, to] : {std::pair{&firstScreen, &f.firstScreen},
                                   {&firstClick, &f.firstClick},
                                   {&steadyScreen, &f.steadyScreen},
                                   {&steadyClick, &f.steadyClick}})
        for (double x : from->v) to->add(x);
    std::printf(
        "  guide, %s: after 5 s silence key->screen %.2f ms, click %.2f ms; steady %.2f ms, %.2f ms\n",
        c.name.c_str(), firstScreen.q(0.5), firstClick.q(0.5), steadyScreen.q(0.5), steadyClick.q(0.5));
    std::fflush(stdout);
}

}  // namespace program_bench
