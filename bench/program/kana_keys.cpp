// The drills typed in romaji. The romaji drill: each kana typed key by key in
// one of its spellings, every key timed from its press to the first change on
// the screen (the romaji under the box, or the next kana in it). The
// step-by-step drill likewise from the start of its path, where it asks
// single kana of its first keys, each in the spelling its guide shows. The word and
// sentence drills: each prompt's reading typed in the spelling its guide
// shows, every key timed to the first change of the guide's line. What is
// asked is read off the screen by fuwa_probe, built beside this program,
// between the keys.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "modes.h"
#include "path.h"
#include "program_bench.h"

namespace program_bench {

namespace {

using namespace std::chrono_literals;

// A command's first line of output, or empty.
std::string FirstLine(const std::string& command) {
    std::string line;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, p)) line = buf;
        pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

// The first row under the box, where the reading stands and the guide's line
// below it; and the most rows the guide's line takes.
constexpr int kUnderBox = 455, kGuideRows = 72;

}  // namespace

// The probe on this display, with a runtime folder of its own as Qt wants.
std::string Bench::probeCommand() const {
    return "DISPLAY=" + display_ + " XDG_RUNTIME_DIR='" + work_ + "/runtime' '" + opt_.probe + "'";
}

// The program started on the menu with `mode` chosen, kept in a folder of its
// own so that the other runs still open on the home row, and the mode armed.
void Bench::startInMode(const Column& c, int mode) {
    const Launch l = launchFor(c.path, opt_.audio);
    const std::string config = l.envOf("XDG_CONFIG_HOME");
    std::filesystem::create_directories(config + "/fuwarin");
    std::ofstream(config + "/fuwarin/fuwarin.conf") << "[menu]\nmode=" << mode << "\nkeyboard=0\nsound=0\n";
    startProgram(l, Watch::Program);
    arm();
}

void Bench::romajiRuns(Column& c) {
    pathRun(c);
    kanaRun(c);
    promptRun(c, fuwa::mode::Words);
    promptRun(c, fuwa::mode::Sentences);
}

// A spelling of the kana in the box: the box and the band its widened frame
// may take, read as the end-to-end test reads it. Each the next of its
// kana's spellings, or (`first`) always its first.
std::string Bench::spellingShown(bool first) {
    const std::string probe = probeCommand();
    const std::string png = work_ + "/kana.png";
    std::string kana = FirstLine(probe + " grab '" + png + "' && " + probe + " which '" + png +
                                 "' 212 315 600 138 'ＭＳ Ｐゴシック' 133 0 255,255,255 centre $(" + probe +
                                 " kana) 2>/dev/null");
    if (kana.empty()) Fail("fuwa_probe read no kana in the box");
    return FirstLine(probe + " spell '" + kana + "' " + std::to_string(first ? 0 : spellings_++));
}

// A key of a kana's spelling. A key short of the spelling changes only the
// romaji under the box.
std::optional<double> Bench::kanaKey(char k) {
    box_->grab(kBoxX, kBoxY);
    const KeyResult r = press(k, box_->copy());
    return r.answered ? std::optional(r.ms) : std::nullopt;
}

void Bench::kanaRun(Column& c) {
    typedRun(
        c, fuwa::mode::Kana, "romaji", c.f.kanaLatency, [&] { return spellingShown(false); },
        [&](char k) { return kanaKey(k); });
}

// From the start of the path, as every start has a history of its own: the
// first keys' kana (a i u e o and n), whose first spellings are what the
// guide shows ("nn" for ん). A drill that is recorded may unlock a key for the
// next, whose kana are read as well.
void Bench::pathRun(Column& c) {
    static_assert(fuwa::path::kFirstKeys == "aiueon", "the first spellings are the guide's for these keys");
    typedRun(
        c, fuwa::mode::Path, "step-by-step", c.f.pathLatency, [&] { return spellingShown(true); },
        [&](char k) { return kanaKey(k); });
}

// A drill typed until enough keys are timed: what the box asks is read by
// `read` once for each look of the box (empty: read again), then its keys
// typed by `key`, which gives a key's time to the screen, or none where the
// screen did not change.
void Bench::typedRun(Column& c, int mode, const char* what, Series& into,
                     const std::function<std::string()>& read,
                     const std::function<std::optional<double>(char)>& key) {
    startInMode(c, mode);
    startDrill();
    std::map<std::uint64_t, std::string> known;  // the box's pixels -> a spelling of what it asks
    Series lat;
    std::uniform_real_distribution<double> gap(20, 70);
    int unread = 0;
    while (static_cast<int>(lat.v.size()) < opt_.keys) {
        if (Clock::now() - drillStarted_ > 50s) restartDrill();
        std::uint64_t h = 0;
        const std::vector<char> asked = stableBox(&h);
        auto at = known.find(h);
        if (at == known.end()) at = known.emplace(h, read()).first;
        if (at->second.empty()) {
            // read while a paint was under way, or not at all
            known.erase(at);
            if (++unread > 20) Fail(std::string("fuwa_probe cannot read what the ") + what + " drill asks");
            continue;
        }
        for (char k : at->second) {
            const std::optional<double> ms = key(k);
            if (!ms) break;
            lat.add(*ms);
            SleepMs(gap(rng_));
        }
        // Misread: the box stays. A new drill starts from a clean slate.
        box_->grab(kBoxX, kBoxY);
        if (box_->same(asked)) {
            known.erase(h);
            restartDrill();
        }
    }
    endDrill();
    StopApp();
    for (double x : lat.v) into.add(x);
    std::printf("  %s: %s drill, key->screen median %.2f ms\n", c.name.c_str(), what, lat.q(0.5));
    std::fflush(stdout);
}

// The reading under the box and the spelling its guide shows: the learner
// here never takes another, so the guide keeps the usual one.
std::string Bench::promptShown(int mode) {
    const std::string probe = probeCommand();
    const std::string png = work_ + "/prompt.png";
    const std::string line = FirstLine(probe + " grab '" + png + "' && " + probe + " prompt '" + png +
                                       "' 0 " + std::to_string(kUnderBox) + " 1024 120 " +
                                       (mode == fuwa::mode::Words ? "words" : "sentences") + " 2>/dev/null");
    const auto tab = line.find('\t');
    return tab == std::string::npos ? std::string() : line.substr(tab + 1);
}

// The first row of the guide's line (yellow, the rest to type) under the box,
// or -1.
int Bench::guideTop() {
    screen_->grab(0, 0);
    for (int y = kUnderBox; y < 768 - kGuideRows; ++y)
        for (int x = 0; x < 1024; ++x)
            if (screen_->at(x, y) == kYellow) return y;
    return -1;
}

void Bench::promptRun(Column& c, int mode) {
    Shot guide(dpy_, 1024, kGuideRows);
    const bool words = mode == fuwa::mode::Words;
    typedRun(
        c, mode, words ? "word" : "sentence", words ? c.f.wordLatency : c.f.sentenceLatency,
        [&] { return promptShown(mode); },
        [&](char k) -> std::optional<double> {
            const auto stroke = keys_->forChar(k);
            if (!stroke) Fail(std::string("no key gives '") + k + "'");
            // Found for each key: the line stands lower under a reading on two lines.
            const int top = guideTop();
            if (top < 0) return std::nullopt;
            guide.grab(0, top - 8);
            const std::vector<char> before = guide.copy();
            const auto t0 = keys_->down(*stroke);
            std::optional<double> ms;
            while (!ms && Clock::now() < t0 + 3s) {
                guide.grab(0, top - 8);
                if (!guide.same(before)) ms = Ms(Clock::now() - t0);
                if (!Alive(g_app)) Fail("the program ended during a drill");
                if (!ms) SleepMs(0.1);
            }
            keys_->up(*stroke);
            return ms;
        });
}

}  // namespace program_bench
