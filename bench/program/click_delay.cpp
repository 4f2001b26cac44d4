// The click's delay after its key, with SDL's disk audio driver.
#include <X11/keysym.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "program_bench.h"

namespace program_bench {

using namespace std::chrono_literals;

namespace {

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
            struct stat st = {};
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

}  // namespace

void Bench::clickRun(Column& c, int count) {
    if (count <= 0) return;
    Figures& f = c.f;
    const Launch l = launchFor(c.path, "disk");
    startProgram(l, Watch::Program);
    SizeLog log;
    log.path = work_ + "/audio.raw";
    std::thread poller([&log] { log.run(); });
    // The sound choice "KEY": a click and no tune, so that the stream is
    // silent between clicks. Focus starts in the mode group.
    SleepMs(300);
    keys_->tap(XK_Tab);
    SleepMs(100);
    keys_->tap(XK_Tab);
    SleepMs(100);
    keys_->tap(XK_Down);
    SleepMs(200);
    arm();
    startDrill();
    std::uniform_real_distribution<double> phase(0, 12);
    int fd = open(log.path.c_str(), O_RDONLY);
    std::vector<unsigned char> buf;
    int done = 0;
    for (int attempt = 0; done < count && attempt < count * 3; ++attempt) {
        if (Clock::now() - drillStarted_ > 50s) restartDrill();
        SleepMs(150 + phase(rng_));  // the last click (30 ms) has long left the mixer
        std::uint64_t h = 0;
        const std::vector<char> before = stableBox(&h);
        auto known = targets_.find(h);
        if (known == targets_.end()) {  // learn it; misses make a sound of their own
            answer();
            SleepMs(300);
            continue;
        }
        const long sizeAtKey = log.now();
        const auto stroke = keys_->forChar(known->second);
        const auto tKey = keys_->down(*stroke);
        SleepMs(40);
        keys_->up(*stroke);
        // wait for 250 ms of sound after the key to reach the file
        const long want = sizeAtKey + 44100 / 4 * 4;
        for (int i = 0; i < 200 && log.now() < want; ++i) SleepMs(5);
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
            ++f.clickMissing;
            continue;
        }
        // the 20 ms before the key must be silent, or the start is not a click's
        const long lead = std::min<long>(from, 3528);
        buf.resize(static_cast<std::size_t>(end - from + lead));
        const ssize_t got = pread(fd, buf.data(), buf.size(), from - lead);
        if (got <= 0) {
            ++f.clickMissing;
            continue;
        }
        buf.resize(static_cast<std::size_t>(got));
        if (std::any_of(buf.begin(), buf.begin() + lead, [](unsigned char x) { return x != 0; })) {
            ++f.clickBadSilence;
            continue;
        }
        const auto nz = std::find_if(buf.begin() + lead, buf.end(), [](unsigned char x) { return x != 0; });
        if (nz == buf.end()) {
            ++f.clickMissing;
            continue;
        }
        const long pos = from + (nz - buf.begin() - lead);
        // Each change of size marks the moment the driver wrote one buffer:
        // the one just past the new end if stdio held it back, else the last
        // one in the file. The click's buffer is timed by the nearest such
        // marks around it.
        std::vector<double> steps;
        for (std::size_t i = firstObs + 1; i < sizes.size(); ++i)
            if (sizes[i - 1].second > 0 && sizes[i].second > sizes[i - 1].second)
                steps.push_back(static_cast<double>(sizes[i].second - sizes[i - 1].second));
        if (steps.empty()) {
            ++f.clickMissing;
            continue;
        }
        const bool held = fuwa::bench::Percentile(steps, 0.5) > kBufferBytes;
        const long buffer = pos / kBufferBytes * kBufferBytes;
        auto written = [&](std::size_t i) { return held ? sizes[i].second : sizes[i].second - kBufferBytes; };
        std::size_t w = firstObs;
        while (w < sizes.size() && (sizes[w].second <= 0 || written(w) < buffer)) ++w;
        if (w >= sizes.size() || w == firstObs || sizes[w - 1].second <= 0) {
            ++f.clickMissing;
            continue;
        }
        const double span = static_cast<double>(written(w) - written(w - 1));
        const double ms = Ms(sizes[w].first - tKey) - Ms(sizes[w].first - sizes[w - 1].first) *
                                                          static_cast<double>(written(w) - buffer) /
                                                          std::max(1.0, span);
        std::size_t p0 = firstObs;
        while (sizes[p0].second <= 0) ++p0;
        if (sizes[w].second > sizes[p0].second)
            f.clickPeriod = Ms(sizes[w].first - sizes[p0].first) /
                            static_cast<double>(sizes[w].second - sizes[p0].second) * kBufferBytes;
        if (opt_.verbose)
            std::fprintf(
                stderr, "click %.2f ms: size at key %ld, click at %ld, marks %ld (%+.2f ms) %ld (%+.2f ms)\n",
                ms, sizeAtKey, pos, written(w - 1), Ms(sizes[w - 1].first - tKey), written(w),
                Ms(sizes[w].first - tKey));
        f.click.add(ms);
        f.clickOffset.add(static_cast<double>(pos % kBufferBytes) / 4.0);
        ++done;
    }
    if (fd >= 0) close(fd);
    log.stop = true;
    poller.join();
    endDrill();
    StopApp();
}

}  // namespace program_bench
