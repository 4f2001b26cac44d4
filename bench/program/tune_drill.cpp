// A drill with the tune on the bench's PulseAudio server: the program's CPU
// (and the server's) left alone and while typing, and the underruns PulseAudio
// reports for its stream all the while, each placed against the tune's first
// sound on the null sink: before it the stream held only the silence SDL
// writes from its start, so that nothing could be heard to break. Once with
// the tune played from its rendering (every start but the first) and once
// rendered live by FluidSynth (a first start whose drill begins before the
// rendering is written, made lasting here by a cache folder that cannot be
// made).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

#include "proc_readings.h"
#include "program_bench.h"
#include "pulse_click.h"

namespace program_bench {

using namespace std::chrono_literals;

namespace {

// What the server logged since `from` bytes into its log, and where it ends.
std::string LogSince(const std::string& path, std::size_t& from) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from));
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    from += text.size();
    return text;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// How the server notes an underrun of a stream ("Implicit underrun of
// 'Audio Stream'", or "Actual underrun of" when the sink asks): once as the
// stream, after it has played, first finds its queue empty. A new stream
// starts as if in one, so that waiting for its first data is not counted.
constexpr const char* kUnderrun = " underrun of '";

// The server's log as it is written, from `from` bytes on, each line timed
// when it appears here (looked for every 2 ms; the server writes each line
// as it logs it).
class LogFollower {
public:
    struct Line {
        Clock::time_point t;
        std::string text;
    };
    LogFollower(const std::string& path, std::size_t from) : fd_(open(path.c_str(), O_RDONLY)), at_(from) {
        thread_ = std::thread([this] { run(); });
    }
    ~LogFollower() { stop(); }
    // Stops following; what was written until then is in lines() and text().
    void stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) {
            poll();
            close(fd_);
            fd_ = -1;
        }
    }
    const std::vector<Line>& lines() const { return lines_; }
    const std::string& text() const { return text_; }
    std::size_t end() const { return at_; }

private:
    void run() {
        while (!stop_) {
            poll();
            SleepMs(2);
        }
    }
    void poll() {
        char buf[65536];
        ssize_t n;
        while (fd_ >= 0 && (n = pread(fd_, buf, sizeof buf, static_cast<off_t>(at_))) > 0) {
            const auto t = Clock::now();
            at_ += static_cast<std::size_t>(n);
            text_.append(buf, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = text_.find('\n', lineStart_)) != std::string::npos;
                 lineStart_ = nl + 1)
                lines_.push_back({t, text_.substr(lineStart_, nl - lineStart_)});
        }
    }

    int fd_;
    std::size_t at_, lineStart_ = 0;
    std::string text_;
    std::vector<Line> lines_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

}  // namespace

void Bench::tuneRuns(const std::string& pulseLog, ClickRecorder& recorder) {
    const int runs = std::max(1, opt_.runs);
    std::printf(
        "  a drill with the tune on PulseAudio (%s), %d runs each, from its rendering and rendered live: "
        "%.0f "
        "s with no key, %.0f s typing\n",
        pulseSetting().c_str(), runs, opt_.drillS, opt_.typingS);
    std::fflush(stdout);
    for (int i = 0; i < runs; ++i)
        for (Column* c : order(i))
            for (bool live : {false, true}) tuneRun(*c, live, pulseLog, recorder);
}

void Bench::tuneRun(Column& c, bool live, const std::string& pulseLog, ClickRecorder& recorder) {
    Figures& f = c.f;
    Launch l = pulseLaunch(c.path);
    if (live) {
        // a file where the cache folder would be: the rendering fails, and the tune plays live
        const std::string blocked = work_ + "/no-cache";
        std::ofstream(blocked) << "\n";
        l.setEnv("XDG_CACHE_HOME", blocked);
    }
    startProgram(l, Watch::Program);
    // A stream that closes runs dry first, which the server notes as an
    // underrun: the device the program opened at start-up has to have
    // closed (3 s after its last sound) before the drill opens its own,
    // which then plays all through what is read of the log.
    std::size_t at = 0;
    for (const auto deadline = Clock::now() + 20s;; SleepMs(100)) {
        std::size_t end = 0;
        const std::string all = LogSince(pulseLog, end);
        if (Count(all, "Freeing input ") >= Count(all, "Created input ")) {
            at = end;
            break;
        }
        if (Clock::now() > deadline) throw RunFailed("the program's audio device never closed at the menu");
    }
    LogFollower follower(pulseLog, at);
    const auto armed = Clock::now();  // leaving the menu opens the device
    arm();
    startDrill();
    const Cpu serverBefore = ReadCpu(g_pulse);
    const Load drill = idleFor(opt_.drillS, live ? "drill, tune live" : "drill, tune");
    const Cpu serverAfter = ReadCpu(g_pulse);
    std::vector<Clock::time_point> keys;  // when each key was typed
    const Load typing = typeSteadily([&] {
        keys.push_back(Clock::now());
        typeKnown();
    });
    follower.stop();
    endDrill();
    StopApp();
    const std::string& log = follower.text();
    if (Count(log, "Created input ") != 1 || Count(log, "Freeing input ") != 0)
        throw RunFailed("the tune's stream did not play all through the drill");
    // The stream's start, and the tune's first sound on the null sink (the
    // space starts it; no key before it clicks).
    Clock::time_point created = armed;
    for (const auto& line : follower.lines())
        if (line.text.find("Created input ") != std::string::npos) created = line.t;
    const auto tuneHeard = recorder.onsetAfter(armed, 1s);
    int during = 0, before = 0;
    std::string when;
    for (const auto& line : follower.lines()) {
        if (line.text.find(kUnderrun) == std::string::npos) continue;
        const bool silent = !tuneHeard || line.t < *tuneHeard;
        ++(silent ? before : during);
        // and how long after the key before it, while typing
        const auto key = std::upper_bound(keys.begin(), keys.end(), line.t);
        char after[32] = "";
        if (key != keys.begin())
            std::snprintf(after, sizeof after, " (key +%.0f ms)", Ms(line.t - *(key - 1)));
        char b[80];
        std::snprintf(b, sizeof b, "%s%.0f ms%s%s", when.empty() ? "" : ", ", Ms(line.t - created),
                      silent ? " (silence)" : "", after);
        when += b;
    }
    const int i = live ? 1 : 0;
    f.tuneCpu[i].add(drill.cpu);
    f.tuneServerCpu[i].add(serverAfter.seconds - serverBefore.seconds);
    f.tuneWake[i].add(drill.switches);
    f.tuneTyping[i].add(typing.cpu);
    f.tuneUnderruns[i].add(during);
    f.tuneStartUnderruns[i].add(before);
    // "Final latency 11.61 ms = ...": the stream's whole latency as the server set it
    const std::size_t latency = log.rfind("Final latency ");
    if (latency != std::string::npos) f.tuneLatency[i].add(std::atof(log.c_str() + latency + 14));
    std::string heard = "tune not heard";
    if (tuneHeard) {
        char b[48];
        std::snprintf(b, sizeof b, "tune heard %.0f ms", Ms(*tuneHeard - created));
        heard = b;
    }
    std::printf(
        "  tune %s, %s: drill %.2f s (server %.2f s), typing %.2f %%, %d underruns during play, %d before "
        "(after the stream's start: %s%s%s)\n",
        live ? "live" : "rendered", c.name.c_str(), drill.cpu, serverAfter.seconds - serverBefore.seconds,
        typing.cpu, during, before, heard.c_str(), when.empty() ? "" : "; underruns ", when.c_str());
    std::fflush(stdout);
}

}  // namespace program_bench
