#include "pulse_click.h"

#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>

namespace program_bench {

using namespace std::chrono_literals;

namespace {

// The program's own Format, so that nothing is resampled on the way.
constexpr pa_sample_spec kSpec{PA_SAMPLE_S16LE, 44100, 2};
constexpr std::uint32_t kFrames = 44;  // 1 ms
constexpr std::uint32_t kBytes = kFrames * 4;
constexpr long kSilence = 882;  // frames: 20 ms

}  // namespace

std::string PulseServer::start(const std::string& dir) {
    const std::string daemon = FindInPath("pulseaudio");
    if (daemon.empty()) return "pulseaudio is not installed (Debian: apt-get install pulseaudio)";
    for (const char* sub : {"", "/home", "/runtime"}) mkdir((dir + sub).c_str(), 0700);
    const std::string socket = dir + "/native";
    Launch l;
    l.path = daemon;
    l.cwd = dir;
    l.args = {"--daemonize=no",
              "--exit-idle-time=-1",
              "-n",
              "--use-pid-file=no",
              "--log-target=stderr",
              "--log-level=debug",
              "--load=module-null-sink sink_name=bench rate=44100 channels=2 format=s16le",
              "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket};
    // a server of its own: its own folders, no session bus, no X11
    l.env = {{"HOME", dir + "/home"},
             {"XDG_RUNTIME_DIR", dir + "/runtime"},
             {"XDG_CONFIG_HOME", dir + "/home/.config"},
             {"DISPLAY", ""},
             {"DBUS_SESSION_BUS_ADDRESS", ""},
             {"PULSE_SERVER", ""}};
    log_ = dir + "/pulse.log";
    g_pulse = Spawn(l, log_);
    struct stat st = {};
    for (const auto deadline = Clock::now() + 20s; Clock::now() < deadline; SleepMs(20)) {
        if (!Alive(g_pulse)) {
            g_pulse = 0;
            return "pulseaudio ended at start (its log: " + dir + "/pulse.log)";
        }
        if (stat(socket.c_str(), &st) == 0) {
            address_ = "unix:" + socket;
            return "";
        }
    }
    stop();
    return "pulseaudio made no socket within 20 s";
}

void PulseServer::stop() {
    if (g_pulse <= 0) return;
    kill(g_pulse, SIGTERM);
    waitpid(g_pulse, nullptr, 0);
    g_pulse = 0;
    address_.clear();
}

ClickRecorder::~ClickRecorder() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (stream_) pa_simple_free(stream_);
}

std::string ClickRecorder::open(const std::string& server) {
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = kBytes;
    int error = 0;
    // the server may take a moment to take connections
    for (const auto deadline = Clock::now() + 10s; !stream_ && Clock::now() < deadline; SleepMs(50))
        stream_ = pa_simple_new(server.c_str(), "fuwa_program_bench", PA_STREAM_RECORD, "bench.monitor",
                                "the click", &kSpec, nullptr, &attr, &error);
    if (!stream_) return std::string("cannot record the null sink: ") + pa_strerror(error);
    thread_ = std::thread([this] { record(); });
    return "";
}

void ClickRecorder::record() {
    std::int16_t buf[kFrames * 2];
    long silent = 0;
    while (!stop_) {
        int error = 0;
        if (pa_simple_read(stream_, buf, sizeof buf, &error) < 0) return;
        // a fragment is timed when it is here: what it waited is the path's
        // own delay, which calibrate() measures
        const auto t = Clock::now();
        for (std::uint32_t i = 0; i < kFrames; ++i) {
            if (buf[2 * i] == 0 && buf[2 * i + 1] == 0) {
                ++silent;
                continue;
            }
            if (silent >= kSilence) {
                std::lock_guard<std::mutex> lock(m_);
                onsets_.push_back(t);
            }
            silent = 0;
        }
    }
}

std::optional<Clock::time_point> ClickRecorder::onsetAfter(Clock::time_point t,
                                                           std::chrono::milliseconds wait) {
    for (const auto deadline = t + wait;; SleepMs(2)) {
        {
            std::lock_guard<std::mutex> lock(m_);
            const auto it = std::upper_bound(onsets_.begin(), onsets_.end(), t);
            if (it != onsets_.end()) return *it;
        }
        if (Clock::now() > deadline) return std::nullopt;
    }
}

std::string ClickRecorder::calibrate(const std::string& server, int clicks, Series& fromWrite,
                                     Series& fromPlayback) {
    pa_buffer_attr attr{};
    attr.maxlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
    attr.tlength = kBytes;
    int error = 0;
    pa_simple* out = pa_simple_new(server.c_str(), "fuwa_program_bench", PA_STREAM_PLAYBACK, "bench",
                                   "calibration", &kSpec, nullptr, &attr, &error);
    if (!out) return std::string("cannot play on the null sink: ") + pa_strerror(error);
    // Silence without a break, so that the stream never drains and restarts;
    // every 300 ms a millisecond of sound instead.
    std::int16_t silence[kFrames * 2] = {}, click[kFrames * 2];
    std::fill(std::begin(click), std::end(click), std::int16_t{3000});
    std::vector<std::pair<Clock::time_point, double>> written;  // the write, and its latency then
    for (int i = 0; static_cast<int>(written.size()) < clicks; ++i) {
        const bool sound = i % 300 == 150;
        if (sound) {
            const pa_usec_t latency = pa_simple_get_latency(out, &error);
            written.emplace_back(Clock::now(), latency / 1000.0);
        }
        if (pa_simple_write(out, sound ? click : silence, sizeof silence, &error) < 0) {
            pa_simple_free(out);
            return std::string("cannot play on the null sink: ") + pa_strerror(error);
        }
    }
    for (int i = 0; i < 150; ++i) pa_simple_write(out, silence, sizeof silence, &error);
    pa_simple_free(out);
    for (const auto& [t, latency] : written)
        if (const auto onset = onsetAfter(t, 200ms)) {
            fromWrite.add(Ms(*onset - t));
            fromPlayback.add(Ms(*onset - t) - latency);
        }
    return "";
}

}  // namespace program_bench
