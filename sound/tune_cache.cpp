#include "tune_cache.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "live_tune.h"
#include "sdl_sound.h"
#include "sound_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fuwa {
namespace {

namespace fs = std::filesystem;

constexpr char kCacheMagic[8] = {'F', 'U', 'W', 'A', 'T', 'U', 'N', 'E'};
struct CacheHeader {
    char magic[8];
    std::uint64_t key;
    std::uint64_t frames;
    std::uint32_t rate;
    std::uint32_t reserved;
};
static_assert(sizeof(CacheHeader) == 32);

fs::path PartFile(const fs::path& file, pid_t pid) { return file.string() + ".part" + std::to_string(pid); }

// Renders the tune exactly as the audio thread would (slices of the device's
// buffer, the same end) into `file`, through a temporary name. False if
// anything fails.
bool RenderCache(LiveTune& live, int rate, std::uint64_t key, const fs::path& file) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = PartFile(file, ::getpid());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = live.play();
    CacheHeader h{};
    std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
    h.key = key;
    h.rate = static_cast<std::uint32_t>(rate);
    ok = ok && ::pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    constexpr int kSlice = SdlSound::kBufferFrames;
    std::vector<std::int16_t> pcm(2 * kSlice);
    // Bounded: a tune that never ends is not cached.
    const std::uint64_t limit = static_cast<std::uint64_t>(rate) * 60 * 30;
    off_t at = sizeof h;
    while (ok) {
        const bool ended = live.render(pcm.data(), kSlice);
        const auto bytes = static_cast<ssize_t>(pcm.size() * sizeof pcm[0]);
        ok = ::pwrite(fd, pcm.data(), static_cast<std::size_t>(bytes), at) == bytes;
        at += bytes;
        h.frames += kSlice;
        if (ended) break;
        ok = ok && h.frames < limit;
    }
    ok = ok && ::pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) && ::fsync(fd) == 0;
    ::close(fd);
    if (ok) ok = ::rename(part.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(part.c_str());
        return false;
    }
    // Renderings of older tunes or soundfonts are of no more use, nor are
    // the parts left by a program that ended while rendering.
    const std::string ours = file.filename().string();
    for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (name == ours || name.rfind("tune-", 0) != 0) continue;
        const auto partAt = name.find(".pcm.part");
        if (partAt == std::string::npos) {
            if (name.size() == ours.size()) fs::remove(entry.path(), ec);
            continue;
        }
        const long pid = std::strtol(name.c_str() + partAt + 9, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), ec);
    }
    return true;
}

}  // namespace

std::uint64_t CacheKey(const std::vector<std::uint8_t>& tune, const fs::path& font, int rate) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto mixText = [&mix](const std::string& t) { mix(t.data(), t.size() + 1); };
    mixText(kSynthSettings);
    mixText(SynthVersion());
    mix(&rate, sizeof rate);
    mix(tune.data(), tune.size());
    std::error_code ec;
    mixText(fs::weakly_canonical(font, ec).string());
    struct stat st = {};
    if (::stat(font.c_str(), &st) == 0) {
        mix(&st.st_size, sizeof st.st_size);
        mix(&st.st_mtim, sizeof st.st_mtim);
        mix(&st.st_ino, sizeof st.st_ino);
    }
    return h;
}

fs::path CacheFile(const fs::path& dir, std::uint64_t key) {
    char name[32];
    std::snprintf(name, sizeof name, "tune-%016llx.pcm", static_cast<unsigned long long>(key));
    return dir / name;
}

// A rendering is never written again once it has its name: a new one is
// renamed over it and an old one unlinked, and neither takes a page from a
// mapping, which keeps the old file alive. Only a truncation in place could
// (reading past the new end raises SIGBUS), and nothing does that to our
// files, any more than to the libraries the program maps the same way.
bool CachedTune::open(const fs::path& file, std::uint64_t key, int rate) {
    close();
    int fd = -1;
    if (!OpenRegular(file, fd).empty()) return false;
    CacheHeader h{};
    struct stat st = {};
    const bool good = ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
                      std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) == 0 && h.key == key &&
                      h.rate == static_cast<std::uint32_t>(rate) && ::fstat(fd, &st) == 0 &&
                      static_cast<std::uint64_t>(st.st_size) >= sizeof h &&
                      (static_cast<std::uint64_t>(st.st_size) - sizeof h) % 4 == 0 &&
                      (static_cast<std::uint64_t>(st.st_size) - sizeof h) / 4 == h.frames;
    void* map = good ? ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0)
                     : MAP_FAILED;
    ::close(fd);  // the mapping holds the file
    if (map == MAP_FAILED) return false;
    map_ = map;
    mapBytes_ = static_cast<std::size_t>(st.st_size);
    pcm_ = static_cast<const std::uint8_t*>(map) + sizeof h;
    frames_ = h.frames;
    at_ = 0;
    return true;
}

void CachedTune::close() {
    if (map_ != nullptr) ::munmap(map_, mapBytes_);
    map_ = nullptr;
    mapBytes_ = 0;
    pcm_ = nullptr;
    frames_ = at_ = 0;
}

bool CachedTune::copy(std::int16_t* out, int frames) {
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), frames_ - at_);
    std::memcpy(out, pcm_ + at_ * 4, n * 4);
    at_ += n;
    return at_ == frames_;
}

std::optional<LiveTune::Fault> CacheRenderer::start(std::vector<std::uint8_t> tune, const fs::path& font,
                                                    int rate, std::uint64_t key, fs::path file) {
    if (started_ || SoundFontLoadedHere()) return std::nullopt;
    started_ = true;
    int answer[2];
    if (::pipe2(answer, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only this thread goes on here, so the child keeps to the
        // synthesizer and plain files, and leaves by _exit, without the
        // program's exit handlers.
        ::close(answer[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        LiveTune live;
        const auto fault = static_cast<char>(live.open(std::move(tune), font, rate, true));
        if (::write(answer[1], &fault, 1) != 1 || fault != static_cast<char>(LiveTune::Fault::None))
            ::_exit(1);
        ::close(answer[1]);
        // Once, the first time: it must not compete with the drill.
        setpriority(PRIO_PROCESS, 0, 19);
        ::_exit(RenderCache(live, rate, key, file) ? 0 : 1);
    }
    ::close(answer[1]);
    if (pid < 0) {
        ::close(answer[0]);
        return std::nullopt;
    }
    child_ = pid;
    part_ = PartFile(file, pid);
    // The soundfont loads in well under a second; a child that takes far
    // longer is stuck, and the tune must not wait for it.
    pollfd p{answer[0], POLLIN, 0};
    char fault = 0;
    ssize_t got = -1;
    int ready;
    do ready = ::poll(&p, 1, 10000);
    while (ready < 0 && errno == EINTR);
    if (ready > 0) {
        do got = ::read(answer[0], &fault, 1);
        while (got < 0 && errno == EINTR);
    }
    ::close(answer[0]);
    if (got != 1) {
        stop();
        started_ = true;
        return std::nullopt;
    }
    const auto result = static_cast<LiveTune::Fault>(fault);
    if (result != LiveTune::Fault::None) reap(true);
    return result;
}

void CacheRenderer::reap(bool block) {
    if (child_ < 0) return;
    int status = 0;
    pid_t got;
    do got = ::waitpid(child_, &status, block ? 0 : WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got == 0) return;
    written_ = got == child_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    child_ = -1;
}

void CacheRenderer::stop() {
    if (child_ >= 0) {
        ::kill(child_, SIGKILL);
        reap(true);
        std::error_code ec;
        fs::remove(part_, ec);
    }
    started_ = written_ = false;
}

bool CacheRenderer::wait() {
    reap(true);
    return written_;
}

bool CacheRenderer::take() {
    reap(false);
    const bool written = written_;
    written_ = false;
    return written;
}

bool CacheRenderer::pending() {
    reap(false);
    return child_ >= 0 || written_;
}

}  // namespace fuwa
