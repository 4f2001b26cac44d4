// The click on a real sound server: a PulseAudio server of the bench's own,
// with a null sink whose monitor a thread here records in 1 ms fragments,
// noting when each sound that follows silence first reaches it.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "processes.h"
#include "series.h"

struct pa_simple;

namespace program_bench {

class PulseServer {
public:
    ~PulseServer() { stop(); }
    // Starts `pulseaudio` with its files in `dir`: empty on success, else why not.
    std::string start(const std::string& dir);
    void stop();
    const std::string& address() const { return address_; }
    // Its log, at debug level: it notes each underrun of a stream.
    const std::string& log() const { return log_; }

private:
    std::string address_, log_;
};

class ClickRecorder {
public:
    ~ClickRecorder();
    // Empty on success, else why not.
    std::string open(const std::string& server);
    // When the first sound after 20 ms of silence that begins after `t`
    // reached this recorder, waiting up to `wait` for it.
    std::optional<Clock::time_point> onsetAfter(Clock::time_point t, std::chrono::milliseconds wait);
    // The path's own delay: clicks written by this bench into a stream of
    // its own with a 1 ms buffer, each timed from its write and from the
    // moment PulseAudio said it would play.
    std::string calibrate(const std::string& server, int clicks, Series& fromWrite, Series& fromPlayback);

private:
    void record();

    pa_simple* stream_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex m_;
    std::vector<Clock::time_point> onsets_;
};

}  // namespace program_bench
