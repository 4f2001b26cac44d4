#include "sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "midi_check.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fuwa {
namespace {

namespace fs = std::filesystem;

// Effects share one channel, so a new effect cuts off the one still playing.
constexpr int kEffectChannel = 0;
constexpr int kRenderFrames = 1024;  // the synthesizer renders the music in slices of this

std::string Quoted(const fs::path& p) { return "「" + p.string() + "」"; }

fs::path SoundFontPath() {
    const char* env = std::getenv("FUWA_SOUNDFONT");
    if (env != nullptr && *env != '\0') return env;
    return SdlSound::kDefaultSoundFont;
}

// The audio libraries under SDL (ALSA above all) print several lines of their
// own when no device answers; a machine without sound should get the one line
// we write. Standard error is muted only while the device is being opened.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

// Where the program's files are looked for, in order. A path that names the
// same file as an earlier one is left out, so a broken file is tried and
// reported once even when the current folder is the program's folder.
std::vector<fs::path> Candidates(std::initializer_list<fs::path> dirs, const char* name) {
    std::vector<fs::path> out;
    for (const fs::path& dir : dirs) {
        const fs::path p = (dir / name).lexically_normal();
        const bool same = std::any_of(out.begin(), out.end(), [&](const fs::path& q) {
            std::error_code e;
            return q == p || fs::equivalent(q, p, e);
        });
        if (!same) out.push_back(p);
    }
    return out;
}

// What a path holds when it is not a regular file, in words for the user.
std::string NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "通常のファイルではなく、フォルダーです";
    if (S_ISFIFO(mode)) return "通常のファイルではなく、名前付きパイプです";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "通常のファイルではなく、デバイスです";
    if (S_ISSOCK(mode)) return "通常のファイルではなく、ソケットです";
    return "通常のファイルではありません";
}

std::string SystemError(int error) {
    if (error == EACCES || error == EPERM) return "読む権限がありません";
    if (error == ENOENT) return "リンク先が見つかりません";  // the path itself was there
    return std::strerror(error);
}

// Opens a regular file for reading, or says why not. Anything else (a pipe
// would block the start for ever, a device may never end) is refused before
// it is opened, and the opened descriptor is checked again in case the path
// was swapped in between.
std::string OpenRegular(const fs::path& path, int& fd) {
    fd = -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return SystemError(errno);
    if (!S_ISREG(st.st_mode)) return NotRegular(st.st_mode);
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return SystemError(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = S_ISREG(st.st_mode) ? SystemError(errno) : NotRegular(st.st_mode);
        ::close(fd);
        fd = -1;
        return why;
    }
    return {};
}

// Reads up to `limit` bytes of an open descriptor; empty on success.
std::string ReadAll(int fd, std::vector<std::uint8_t>& out, std::size_t limit) {
    std::uint8_t buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno);
        }
        if (out.size() + static_cast<std::size_t>(n) > limit) return "大きすぎます";
        out.insert(out.end(), buf, buf + n);
    }
}

// The whole of a regular file, or why it cannot be read. Our sound files are
// small; anything far larger is not one of them.
std::string ReadRegularFile(const fs::path& path, std::vector<std::uint8_t>& out,
                            std::size_t limit = 64u << 20) {
    out.clear();
    int fd = -1;
    std::string why = OpenRegular(path, fd);
    if (why.empty()) {
        why = ReadAll(fd, out, limit);
        ::close(fd);
    }
    return why;
}

bool DebugSound() {
    const char* env = std::getenv("FUWA_DEBUG_SOUND");
    return env != nullptr && *env != '\0' && std::strcmp(env, "0") != 0;
}

// The synthesizer logs from the audio thread too; what it may say is settled
// on the main thread before the tune opens.
std::atomic<bool> synthDetails{false};

// FluidSynth's own lines are details behind our one line per fault; they are
// shown only when asked for with FUWA_DEBUG_SOUND=1.
void SynthLog(int level, const char* message, void*) {
    if (!synthDetails.load(std::memory_order_relaxed)) return;
    static const char* const names[] = {"panic", "error", "warning", "info", "debug"};
    const char* name = level >= 0 && level <= FLUID_DBG ? names[level] : "?";
    std::fprintf(stderr, "fuwarin: FluidSynth %s: %s\n", name, message);
}

void RouteSynthLog() {
    synthDetails.store(DebugSound());
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, SynthLog, nullptr);
    });
}

// Why the soundfont cannot be used, or empty. Checked here rather than left
// to the synthesizer: it would block on a pipe, and for a file that is no
// soundfont it tries its other loaders, which print GLib assertions.
std::string SoundFontProblem(const fs::path& font) {
    constexpr const char* hint = "環境変数 FUWA_SOUNDFONT で別の SoundFont を指定できます。";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(font, ec)))
        return "音色ファイル" + Quoted(font) + "が見つかりません。" + hint;
    int fd = -1;
    if (const std::string why = OpenRegular(font, fd); !why.empty()) {
        return "音色ファイル" + Quoted(font) + "を読めません（" + why + "）。" + hint;
    }
    std::uint8_t head[12] = {};
    std::size_t got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < sizeof head || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "sfbk", 4) != 0) {
        return "音色ファイル" + Quoted(font) +
               "を読み込めません。SoundFont (.sf2) ではないか、壊れています。" + hint;
    }
    return {};
}

// A wave effect from memory, so the mixer never opens a path itself; or the
// line that says what is wrong with the file.
Mix_Chunk* LoadWave(const fs::path& path, std::string& fault) {
    std::vector<std::uint8_t> bytes;
    if (const std::string why = ReadRegularFile(path, bytes); !why.empty()) {
        fault = "効果音のファイル" + Quoted(path) + "を読めません（" + why + "）。";
        return nullptr;
    }
    if (bytes.empty()) {
        fault = "効果音のファイル" + Quoted(path) + "が壊れています（空のファイルです）。";
        return nullptr;
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        fault = "効果音のファイル" + Quoted(path) + "が壊れています（WAVE ファイルではありません）。";
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (chunk == nullptr) {
        fault = "効果音のファイル" + Quoted(path) +
                "が壊れています（WAVE の中身が壊れているか、対応していない形式です）。";
        if (DebugSound()) std::fprintf(stderr, "fuwarin: SDL_mixer: %s\n", Mix_GetError());
    }
    return chunk;
}

// The first candidate that loads. A file that is there but does not load is
// reported, and the next place is tried; one line per fault.
Mix_Chunk* LoadEffect(const char* name, const fs::path& programDir) {
    std::error_code ec;
    const std::vector<fs::path> places =
        Candidates({fs::current_path(ec), programDir, SdlSound::DataDir(programDir)}, name);
    std::vector<std::string> faults;
    Mix_Chunk* chunk = nullptr;
    for (const fs::path& p : places) {
        if (!fs::exists(fs::symlink_status(p, ec))) continue;
        std::string fault;
        chunk = LoadWave(p, fault);
        if (chunk != nullptr) break;
        faults.push_back(fault);
    }
    for (std::size_t i = 0; i < faults.size(); ++i) {
        const bool last = i + 1 == faults.size();
        std::fprintf(stderr, "fuwarin: %s%s\n", faults[i].c_str(),
                     last && chunk == nullptr ? "この音は鳴りません。" : "");
    }
    if (chunk == nullptr && faults.empty()) {
        std::string where;
        for (const fs::path& p : places) where += Quoted(p.parent_path());
        std::fprintf(
            stderr, "fuwarin: 効果音のファイル %s が見つかりません（%sを探しました）。この音は鳴りません。\n",
            name, where.c_str());
    }
    return chunk;
}

// ------------------------------------------------------------ the tune cache
// The tune, rendered once by the same synthesizer with the same settings, is
// kept as raw 16-bit stereo in the user's cache folder. While a rendering
// that matches the tune, the soundfont and the settings is there, the
// synthesizer and its samples (most of the program's private memory, and
// almost all of its CPU during a drill) are never loaded.

constexpr char kCacheMagic[8] = {'F', 'U', 'W', 'A', 'T', 'U', 'N', 'E'};
struct CacheHeader {
    char magic[8];
    std::uint64_t key;
    std::uint64_t frames;
    std::uint32_t rate;
    std::uint32_t reserved;
};
static_assert(sizeof(CacheHeader) == 32);

fluid_settings_t* NewSynthSettings(int rate) {
    fluid_settings_t* settings = new_fluid_settings();
    if (settings != nullptr) {
        fluid_settings_setnum(settings, "synth.sample-rate", rate);
        fluid_settings_setnum(settings, "synth.gain", 0.6);
        fluid_settings_setstr(settings, "player.timing-source", "sample");
        fluid_settings_setint(settings, "synth.polyphony", 64);
    }
    return settings;
}

// Everything the rendering depends on; a change to any of it renders anew.
std::uint64_t CacheKey(const std::vector<std::uint8_t>& tune, const fs::path& font, int rate) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* data, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    auto mixText = [&mix](const std::string& t) { mix(t.data(), t.size() + 1); };
    mixText("tune 1; gain 0.6; polyphony 64; timing sample");
    mixText(fluid_version_str());
    mix(&rate, sizeof rate);
    mix(tune.data(), tune.size());
    std::error_code ec;
    mixText(fs::weakly_canonical(font, ec).string());
    struct stat st {};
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

// An open descriptor on a complete rendering for `key`, or -1.
int OpenCache(const fs::path& file, std::uint64_t key, int rate, std::uint64_t& frames) {
    int fd = -1;
    if (!OpenRegular(file, fd).empty()) return -1;
    CacheHeader h{};
    struct stat st {};
    const bool good = ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
                      std::memcmp(h.magic, kCacheMagic, sizeof kCacheMagic) == 0 && h.key == key &&
                      h.rate == static_cast<std::uint32_t>(rate) && ::fstat(fd, &st) == 0 &&
                      static_cast<std::uint64_t>(st.st_size) == sizeof h + h.frames * 4;
    if (!good) {
        ::close(fd);
        return -1;
    }
    frames = h.frames;
    return fd;
}

void ToS16(const float* left, const float* right, int n, Sint16* out) {
    for (int i = 0; i < n; ++i) {
        *out++ = static_cast<Sint16>(std::lrint(std::clamp(left[i], -1.0f, 1.0f) * 32767.0f));
        *out++ = static_cast<Sint16>(std::lrint(std::clamp(right[i], -1.0f, 1.0f) * 32767.0f));
    }
}

// The tune has ended when the player is past its last event and no voice
// sounds; the player itself reports the end only after a grace of two seconds.
bool TuneEnded(fluid_player_t* player, fluid_synth_t* synth) {
    const int total = fluid_player_get_total_ticks(player);
    const bool ended = fluid_player_get_status(player) == FLUID_PLAYER_DONE ||
                       (total > 0 && fluid_player_get_current_tick(player) >= total);
    return ended && fluid_synth_get_active_voice_count(synth) == 0;
}

// Renders the tune exactly as the audio thread would (slices of the device's
// buffer, the same end) into `file`, through a temporary name so that a
// rendering cut short is never taken for a whole one. False if stopped or
// anything fails; nothing is reported, the live synthesizer plays on.
bool RenderCache(const std::vector<std::uint8_t>& tune, const fs::path& font, int rate, std::uint64_t key,
                 const fs::path& file, const std::atomic<bool>& stop) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    const fs::path part = file.string() + ".part" + std::to_string(::getpid());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    fluid_settings_t* settings = NewSynthSettings(rate);
    fluid_synth_t* synth = settings ? new_fluid_synth(settings) : nullptr;
    fluid_player_t* player = nullptr;
    bool ok = synth != nullptr && fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED;
    if (ok) {
        player = new_fluid_player(synth);
        ok = player != nullptr && fluid_player_add_mem(player, tune.data(), tune.size()) == FLUID_OK &&
             fluid_player_play(player) == FLUID_OK;
    }
    CacheHeader h{};
    std::memcpy(h.magic, kCacheMagic, sizeof kCacheMagic);
    h.key = key;
    h.rate = static_cast<std::uint32_t>(rate);
    ok = ok && ::pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h);
    constexpr int kSlice = SdlSound::kBufferFrames;
    std::vector<float> left(kSlice), right(kSlice);
    std::vector<Sint16> pcm(2 * kSlice);
    // Bounded: a tune that never ends is not cached.
    const std::uint64_t limit = static_cast<std::uint64_t>(rate) * 60 * 30;
    off_t at = sizeof h;
    while (ok && !stop.load(std::memory_order_relaxed)) {
        fluid_synth_write_float(synth, kSlice, left.data(), 0, 1, right.data(), 0, 1);
        ToS16(left.data(), right.data(), kSlice, pcm.data());
        const auto bytes = static_cast<ssize_t>(pcm.size() * sizeof(Sint16));
        ok = ::pwrite(fd, pcm.data(), static_cast<std::size_t>(bytes), at) == bytes;
        at += bytes;
        h.frames += kSlice;
        if (TuneEnded(player, synth)) break;
        ok = ok && h.frames < limit;
    }
    ok = ok && !stop.load() && ::pwrite(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
         ::fsync(fd) == 0;
    ::close(fd);
    if (player != nullptr) delete_fluid_player(player);
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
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
        const auto part = name.find(".pcm.part");
        if (part == std::string::npos) {
            if (name.size() == ours.size()) fs::remove(entry.path(), ec);
            continue;
        }
        const long pid = std::strtol(name.c_str() + part + 9, nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove(entry.path(), ec);
    }
    return true;
}

}  // namespace

// The tune is played by FluidSynth directly rather than through the mixer's
// own MIDI support: that one cannot seek, so every rewind would reload the
// soundfont (70 to 200 ms, and more memory each time). Here the soundfont is
// loaded once and a rewind only replaces the small MIDI player.
struct SdlSound::Impl {
    fs::path programDir;
    bool device = false;  // a device opened at start-up: sound is on
    bool open = false;    // and it is open now
    bool wakeFailed = false;
    int rate = kRate;
    Mix_Chunk* key = nullptr;
    Mix_Chunk* miss = nullptr;

    std::vector<std::uint8_t> tune;  // the checked file
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;  // at the tune's start unless `played`
    bool played = false;
    bool hooked = false;                // render() is installed in the mixer
    std::atomic<bool> finished{false};  // the tune and its last notes have died away
    std::vector<float> left, right;     // render() scratch, audio thread only

    // The tune from the cache: no synthesizer, no samples.
    fs::path cacheDir;  // empty: never cache
    int cacheFd = -1;   // the rendering played, if any
    std::uint64_t cacheFrames = 0;
    std::uint64_t cachePos = 0;  // frames read; the audio thread's while hooked
    // Read ahead of the device, so that most of its buffers cost no system call.
    std::vector<Uint8> ahead;
    std::size_t aheadAt = 0;  // bytes of `ahead` already played
    std::uint64_t cacheKeyNow = 0;
    fs::path fontNow;
    std::thread renderer;  // writes the cache the first time
    std::atomic<bool> stopRender{false};
    std::atomic<bool> rendered{false};

    // Runs on the audio thread with the mixer locked, before the effects are
    // mixed on top; the stream arrives silent.
    static void render(void* self, Uint8* stream, int bytes) {
        auto& s = *static_cast<Impl*>(self);
        if (s.finished.load(std::memory_order_relaxed)) return;
        if (s.cacheFd >= 0) {
            s.stream(stream, bytes);
            return;
        }
        auto* out = reinterpret_cast<Sint16*>(stream);
        int frames = bytes / 4;  // 16-bit stereo, as opened
        while (frames > 0) {
            const int n = std::min(frames, kRenderFrames);
            fluid_synth_write_float(s.synth, n, s.left.data(), 0, 1, s.right.data(), 0, 1);
            ToS16(s.left.data(), s.right.data(), n, out);
            out += 2 * n;
            frames -= n;
        }
        if (TuneEnded(s.player, s.synth)) s.finished.store(true, std::memory_order_relaxed);
    }

    void stream(Uint8* out, int bytes) {
        while (bytes > 0) {
            if (aheadAt == ahead.size() && !readAhead()) {
                finished.store(true, std::memory_order_relaxed);
                return;
            }
            const std::size_t n = std::min(static_cast<std::size_t>(bytes), ahead.size() - aheadAt);
            std::memcpy(out, ahead.data() + aheadAt, n);
            aheadAt += n;
            out += n;
            bytes -= static_cast<int>(n);
        }
        if (cachePos >= cacheFrames && aheadAt == ahead.size())
            finished.store(true, std::memory_order_relaxed);
    }

    bool readAhead() {
        constexpr std::uint64_t kAheadFrames = 16 * kBufferFrames;
        const std::uint64_t want = std::min(kAheadFrames, cacheFrames - cachePos);
        ahead.resize(want * 4);
        aheadAt = 0;
        const ssize_t got = want == 0 ? 0
                                      : ::pread(cacheFd, ahead.data(), want * 4,
                                                static_cast<off_t>(sizeof(CacheHeader) + cachePos * 4));
        ahead.resize(got > 0 ? static_cast<std::size_t>(got) / 4 * 4 : 0);
        cachePos += ahead.size() / 4;
        return !ahead.empty();
    }

    // The cache is read again from the tune's first frame.
    void cacheFromStart() {
        cachePos = 0;
        ahead.clear();
        aheadAt = 0;
        finished.store(false);
    }

    // Plays from the cache from now on and lets the synthesizer go. Only
    // while the tune is not playing.
    bool adoptCache() {
        std::uint64_t frames = 0;
        const int fd = OpenCache(CacheFile(cacheDir, cacheKeyNow), cacheKeyNow, rate, frames);
        if (fd < 0) return false;
        closeMusic();
        cacheFd = fd;
        cacheFrames = frames;
        cacheFromStart();
        malloc_trim(0);  // the samples were most of the heap
        return true;
    }

    // After the first rendering has been written: the next time the tune is
    // at rest, switch to it.
    void adoptRenderedCache() {
        if (cacheFd >= 0 || !rendered.load() || (hooked && !finished.load())) return;
        rendered.store(false);
        if (renderer.joinable()) renderer.join();
        unhook();
        adoptCache();
    }

    void startRenderer() {
        if (cacheDir.empty() || renderer.joinable()) return;
        renderer = std::thread(
            [this, tune = this->tune, font = fontNow, rate = this->rate, key = cacheKeyNow, dir = cacheDir] {
                // Once, the first time: it must not compete with the drill.
                setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
                if (RenderCache(tune, font, rate, key, CacheFile(dir, key), stopRender)) rendered.store(true);
            });
    }

    void stopRenderer() {
        stopRender.store(true);
        if (renderer.joinable()) renderer.join();
        stopRender.store(false);
        rendered.store(false);
    }

    bool tuneOpen() const { return player != nullptr || cacheFd >= 0; }

    bool newPlayer() {
        player = new_fluid_player(synth);
        if (player == nullptr) return false;
        if (fluid_player_add_mem(player, tune.data(), tune.size()) != FLUID_OK) {
            delete_fluid_player(player);
            player = nullptr;
            return false;
        }
        played = false;
        finished.store(false);
        return true;
    }

    void unhook() {
        if (hooked) Mix_HookMusic(nullptr, nullptr);  // returns once render() is not running
        hooked = false;
    }

    void rewind() {
        if (!played) return;
        if (cacheFd >= 0) {
            cacheFromStart();
            played = false;
            return;
        }
        delete_fluid_player(player);
        player = nullptr;
        fluid_synth_system_reset(synth);  // silences what still sounds, resets the channels
        newPlayer();
    }

    // Opens the device again after Sleep. It is asked for the rate it gave
    // the first time, with SDL converting if need be, so that the loaded
    // effects and the synthesizer stay as they are.
    bool wake() {
        if (open || !device) return open;
        bool ok;
        {
            QuietStderr quiet;
            ok = Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, kBufferFrames, nullptr, 0) == 0;
        }
        if (!ok) {
            if (!wakeFailed)
                std::fprintf(stderr, "fuwarin: the audio device will not open again (%s)\n", SDL_GetError());
            wakeFailed = true;
            return false;
        }
        Mix_AllocateChannels(1);
        open = true;
        return true;
    }

    void closeMusic() {
        unhook();
        if (player != nullptr) delete_fluid_player(player);
        if (synth != nullptr) delete_fluid_synth(synth);
        if (settings != nullptr) delete_fluid_settings(settings);
        player = nullptr;
        synth = nullptr;
        settings = nullptr;
        played = false;
        tune.clear();
        if (cacheFd >= 0) ::close(cacheFd);
        cacheFd = -1;
    }
};

SdlSound::SdlSound(std::filesystem::path programDir, std::filesystem::path cacheDir)
    : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.programDir = std::move(programDir);
    s.cacheDir = std::move(cacheDir);
    // SDL's audio brings up its event system, which would otherwise take over
    // SIGINT and SIGTERM and leave the window program impossible to stop.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool opened = false;
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            // The rate may follow the device (the synthesizer then renders at
            // its rate); SDL converts to the device's sample format and channels.
            opened = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferFrames, nullptr,
                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) == 0;
            if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!opened) {
        std::fprintf(stderr, "fuwarin: no audio device (%s); running without sound\n", SDL_GetError());
        return;
    }
    s.device = s.open = true;
    Mix_QuerySpec(&s.rate, nullptr, nullptr);
    Mix_AllocateChannels(1);
    s.key = LoadEffect("key.wav", s.programDir);
    s.miss = LoadEffect("miss.wav", s.programDir);
}

SdlSound::~SdlSound() {
    Impl& s = *impl_;
    s.stopRenderer();
    if (s.device) {
        s.closeMusic();
        if (s.open) Mix_HaltChannel(-1);  // the mixer has no channels while asleep
        Mix_FreeChunk(s.key);
        Mix_FreeChunk(s.miss);
        if (s.open) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();  // frees SDL's own per-thread data
}

std::string SdlSound::OpenMusic() {
    Impl& s = *impl_;
    s.stopRenderer();
    s.closeMusic();

    // The build tree and a copied program keep the tune beside the program;
    // an installed one finds it in its data folder.
    const std::vector<fs::path> places = Candidates({s.programDir, DataDir(s.programDir)}, "play.mid");
    std::error_code ec;
    const auto found = std::find_if(places.begin(), places.end(),
                                    [&](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); });
    if (found == places.end()) {
        std::string also;
        for (std::size_t i = 1; i < places.size(); ++i) also += Quoted(places[i]);
        return "曲のファイル" + Quoted(places.front()) + "が見つかりません" +
               (also.empty() ? "" : "（" + also + "にもありません）") + "。";
    }
    const fs::path path = *found;
    std::vector<std::uint8_t> bytes;
    if (const std::string why = ReadRegularFile(path, bytes); !why.empty()) {
        return "曲のファイル" + Quoted(path) + "を読めません（" + why + "）。";
    }
    if (const std::string problem = MidiProblem(bytes); !problem.empty()) {
        return "曲のファイル" + Quoted(path) + "が壊れています（" + problem + "）。";
    }
    if (!s.device) return {};  // said once on standard error already; stay silent

    RouteSynthLog();
    const fs::path font = SoundFontPath();
    if (std::string problem = SoundFontProblem(font); !problem.empty()) return problem;
    s.fontNow = font;
    s.cacheKeyNow = CacheKey(bytes, font, s.rate);
    if (!s.cacheDir.empty() && s.adoptCache()) return {};
    s.settings = NewSynthSettings(s.rate);
    if (s.settings != nullptr) s.synth = new_fluid_synth(s.settings);
    if (s.synth == nullptr) {
        s.closeMusic();
        return "曲を鳴らす準備ができません（FluidSynth を起動できません）。";
    }
    int loaded;
    {
        // A soundfont damaged inside its header reaches the synthesizer's
        // other loaders, and GLib prints their assertions straight to stderr.
        std::optional<QuietStderr> quiet;
        if (!synthDetails.load()) quiet.emplace();
        loaded = fluid_synth_sfload(s.synth, font.c_str(), 1);
    }
    if (loaded == FLUID_FAILED) {
        s.closeMusic();
        return "音色ファイル" + Quoted(font) +
               "を読み込めません。SoundFont (.sf2) が壊れています。"
               "環境変数 FUWA_SOUNDFONT で別の SoundFont を指定できます。";
    }
    s.tune = std::move(bytes);
    if (!s.newPlayer()) {
        s.closeMusic();
        return "曲のファイル" + Quoted(path) + "を開けません。";
    }
    s.left.resize(kRenderFrames);
    s.right.resize(kRenderFrames);
    s.startRenderer();
    return {};
}

void SdlSound::PlayKeySound() {
    if (impl_->key == nullptr || !impl_->wake()) return;
    Mix_PlayChannel(kEffectChannel, impl_->key, 0);
    if (onPlay) onPlay();
}

void SdlSound::PlayMissSound() {
    if (impl_->miss == nullptr || !impl_->wake()) return;
    Mix_PlayChannel(kEffectChannel, impl_->miss, 0);
    if (onPlay) onPlay();
}

void SdlSound::StartMusic() {
    Impl& s = *impl_;
    s.adoptRenderedCache();
    if (!s.tuneOpen() || (s.hooked && !s.finished.load())) return;
    s.unhook();
    s.rewind();  // only if it ran to its end without a StopMusic
    if (!s.tuneOpen() || !s.wake()) return;
    if (s.cacheFd < 0 && fluid_player_play(s.player) != FLUID_OK) return;
    s.played = true;
    Mix_HookMusic(&Impl::render, &s);
    s.hooked = true;
    if (onPlay) onPlay();
}

void SdlSound::StopMusic() {
    Impl& s = *impl_;
    if (!s.tuneOpen()) return;
    s.unhook();
    s.rewind();
    s.adoptRenderedCache();
}

bool SdlSound::Sleep() {
    Impl& s = *impl_;
    s.adoptRenderedCache();
    if (!s.open) return true;
    if (Mix_Playing(kEffectChannel) != 0 || (s.hooked && !s.finished.load())) return false;
    s.unhook();
    // The subsystem stays up: only the device's thread wakes the process, and
    // bringing the driver up again would cost far more than opening a device.
    Mix_CloseAudio();
    s.open = false;
    return true;
}

bool SdlSound::Wake() { return impl_->wake(); }

std::filesystem::path SdlSound::DataDir(const std::filesystem::path& programDir) {
    return (programDir / ".." / "share" / "fuwarin").lexically_normal();
}

bool SdlSound::hasDevice() const { return impl_->device; }
bool SdlSound::awake() const { return impl_->open; }
bool SdlSound::effectPlaying() const { return impl_->open && Mix_Playing(kEffectChannel) != 0; }
bool SdlSound::musicOpen() const { return impl_->tuneOpen(); }
bool SdlSound::musicFromCache() const { return impl_->cacheFd >= 0; }
bool SdlSound::waitForCache() {
    Impl& s = *impl_;
    if (s.renderer.joinable()) s.renderer.join();
    const bool written = s.rendered.load();
    s.adoptRenderedCache();
    return written;
}
bool SdlSound::musicPlaying() const { return impl_->hooked && !impl_->finished.load(); }

}  // namespace fuwa
