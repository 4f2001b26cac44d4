#include "sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include "midi_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuwa {
namespace {

namespace fs = std::filesystem;

// Effects share one channel, so a new effect cuts off the one still playing.
constexpr int kEffectChannel = 0;
constexpr int kRenderFrames = 1024;  // the synthesizer renders the music in slices of this

std::string quoted(const fs::path& p) { return "「" + p.string() + "」"; }

fs::path soundFontPath() {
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
std::vector<fs::path> candidates(std::initializer_list<fs::path> dirs, const char* name) {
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
std::string notRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "通常のファイルではなく、フォルダーです";
    if (S_ISFIFO(mode)) return "通常のファイルではなく、名前付きパイプです";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "通常のファイルではなく、デバイスです";
    if (S_ISSOCK(mode)) return "通常のファイルではなく、ソケットです";
    return "通常のファイルではありません";
}

std::string systemError(int error) {
    if (error == EACCES || error == EPERM) return "読む権限がありません";
    if (error == ENOENT) return "リンク先が見つかりません";  // the path itself was there
    return std::strerror(error);
}

// Opens a regular file for reading, or says why not. Anything else (a pipe
// would block the start for ever, a device may never end) is refused before
// it is opened, and the opened descriptor is checked again in case the path
// was swapped in between.
std::string openRegular(const fs::path& path, int& fd) {
    fd = -1;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return systemError(errno);
    if (!S_ISREG(st.st_mode)) return notRegular(st.st_mode);
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return systemError(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const std::string why = S_ISREG(st.st_mode) ? systemError(errno) : notRegular(st.st_mode);
        ::close(fd);
        fd = -1;
        return why;
    }
    return {};
}

// Reads up to `limit` bytes of an open descriptor; empty on success.
std::string readAll(int fd, std::vector<std::uint8_t>& out, std::size_t limit) {
    std::uint8_t buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return {};
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError(errno);
        }
        if (out.size() + static_cast<std::size_t>(n) > limit) return "大きすぎます";
        out.insert(out.end(), buf, buf + n);
    }
}

// The whole of a regular file, or why it cannot be read. Our sound files are
// small; anything far larger is not one of them.
std::string readRegularFile(const fs::path& path, std::vector<std::uint8_t>& out, std::size_t limit = 64u << 20) {
    out.clear();
    int fd = -1;
    std::string why = openRegular(path, fd);
    if (why.empty()) {
        why = readAll(fd, out, limit);
        ::close(fd);
    }
    return why;
}

bool debugSound() {
    const char* env = std::getenv("FUWA_DEBUG_SOUND");
    return env != nullptr && *env != '\0' && std::strcmp(env, "0") != 0;
}

// The synthesizer logs from the audio thread too; what it may say is settled
// on the main thread before the tune opens.
std::atomic<bool> synthDetails{false};

// FluidSynth's own lines are details behind our one line per fault; they are
// shown only when asked for with FUWA_DEBUG_SOUND=1.
void synthLog(int level, const char* message, void*) {
    if (!synthDetails.load(std::memory_order_relaxed)) return;
    static const char* const names[] = {"panic", "error", "warning", "info", "debug"};
    const char* name = level >= 0 && level <= FLUID_DBG ? names[level] : "?";
    std::fprintf(stderr, "fuwarin: FluidSynth %s: %s\n", name, message);
}

void routeSynthLog() {
    synthDetails.store(debugSound());
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level) fluid_set_log_function(level, synthLog, nullptr);
    });
}

// Why the soundfont cannot be used, or empty. Checked here rather than left
// to the synthesizer: it would block on a pipe, and for a file that is no
// soundfont it tries its other loaders, which print GLib assertions.
std::string soundFontProblem(const fs::path& font) {
    constexpr const char* hint = "環境変数 FUWA_SOUNDFONT で別の SoundFont を指定できます。";
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(font, ec))) return "音色ファイル" + quoted(font) + "が見つかりません。" + hint;
    int fd = -1;
    if (const std::string why = openRegular(font, fd); !why.empty()) {
        return "音色ファイル" + quoted(font) + "を読めません（" + why + "）。" + hint;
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
        return "音色ファイル" + quoted(font) + "を読み込めません。SoundFont (.sf2) ではないか、壊れています。" + hint;
    }
    return {};
}

// A wave effect from memory, so the mixer never opens a path itself; or the
// line that says what is wrong with the file.
Mix_Chunk* loadWave(const fs::path& path, std::string& fault) {
    std::vector<std::uint8_t> bytes;
    if (const std::string why = readRegularFile(path, bytes); !why.empty()) {
        fault = "効果音のファイル" + quoted(path) + "を読めません（" + why + "）。";
        return nullptr;
    }
    if (bytes.empty()) {
        fault = "効果音のファイル" + quoted(path) + "が壊れています（空のファイルです）。";
        return nullptr;
    }
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        fault = "効果音のファイル" + quoted(path) + "が壊れています（WAVE ファイルではありません）。";
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (chunk == nullptr) {
        fault = "効果音のファイル" + quoted(path) + "が壊れています（WAVE の中身が壊れているか、対応していない形式です）。";
        if (debugSound()) std::fprintf(stderr, "fuwarin: SDL_mixer: %s\n", Mix_GetError());
    }
    return chunk;
}

// The first candidate that loads. A file that is there but does not load is
// reported, and the next place is tried; one line per fault.
Mix_Chunk* loadEffect(const char* name, const fs::path& programDir) {
    std::error_code ec;
    const std::vector<fs::path> places =
        candidates({fs::current_path(ec), programDir, SdlSound::DataDir(programDir)}, name);
    std::vector<std::string> faults;
    Mix_Chunk* chunk = nullptr;
    for (const fs::path& p : places) {
        if (!fs::exists(fs::symlink_status(p, ec))) continue;
        std::string fault;
        chunk = loadWave(p, fault);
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
        for (const fs::path& p : places) where += quoted(p.parent_path());
        std::fprintf(stderr, "fuwarin: 効果音のファイル %s が見つかりません（%sを探しました）。この音は鳴りません。\n",
                     name, where.c_str());
    }
    return chunk;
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
    bool hooked = false;               // render() is installed in the mixer
    std::atomic<bool> finished{false};  // the tune and its last notes have died away
    std::vector<float> left, right;    // render() scratch, audio thread only

    // Runs on the audio thread with the mixer locked, before the effects are
    // mixed on top; the stream arrives silent.
    static void render(void* self, Uint8* stream, int bytes) {
        auto& s = *static_cast<Impl*>(self);
        if (s.finished.load(std::memory_order_relaxed)) return;
        auto* out = reinterpret_cast<Sint16*>(stream);
        int frames = bytes / 4;  // 16-bit stereo, as opened
        while (frames > 0) {
            const int n = std::min(frames, kRenderFrames);
            fluid_synth_write_float(s.synth, n, s.left.data(), 0, 1, s.right.data(), 0, 1);
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                *out++ = static_cast<Sint16>(std::lrint(std::clamp(s.left[i], -1.0f, 1.0f) * 32767.0f));
                *out++ = static_cast<Sint16>(std::lrint(std::clamp(s.right[i], -1.0f, 1.0f) * 32767.0f));
            }
            frames -= n;
        }
        // The player itself reports the end only after a grace of two seconds.
        const int total = fluid_player_get_total_ticks(s.player);
        const bool ended = fluid_player_get_status(s.player) == FLUID_PLAYER_DONE ||
                           (total > 0 && fluid_player_get_current_tick(s.player) >= total);
        if (ended && fluid_synth_get_active_voice_count(s.synth) == 0) {
            s.finished.store(true, std::memory_order_relaxed);
        }
    }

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
            if (!wakeFailed) std::fprintf(stderr, "fuwarin: the audio device will not open again (%s)\n", SDL_GetError());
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
    }
};

SdlSound::SdlSound(std::filesystem::path programDir) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.programDir = std::move(programDir);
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
    s.key = loadEffect("key.wav", s.programDir);
    s.miss = loadEffect("miss.wav", s.programDir);
}

SdlSound::~SdlSound() {
    Impl& s = *impl_;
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
    s.closeMusic();

    // The build tree and a copied program keep the tune beside the program;
    // an installed one finds it in its data folder.
    const std::vector<fs::path> places = candidates({s.programDir, DataDir(s.programDir)}, "play.mid");
    std::error_code ec;
    const auto found = std::find_if(places.begin(), places.end(),
                                    [&](const fs::path& p) { return fs::exists(fs::symlink_status(p, ec)); });
    if (found == places.end()) {
        std::string also;
        for (std::size_t i = 1; i < places.size(); ++i) also += quoted(places[i]);
        return "曲のファイル" + quoted(places.front()) + "が見つかりません" + (also.empty() ? "" : "（" + also + "にもありません）") + "。";
    }
    const fs::path path = *found;
    std::vector<std::uint8_t> bytes;
    if (const std::string why = readRegularFile(path, bytes); !why.empty()) {
        return "曲のファイル" + quoted(path) + "を読めません（" + why + "）。";
    }
    if (const std::string problem = midiProblem(bytes); !problem.empty()) {
        return "曲のファイル" + quoted(path) + "が壊れています（" + problem + "）。";
    }
    if (!s.device) return {};  // said once on standard error already; stay silent

    routeSynthLog();
    const fs::path font = soundFontPath();
    if (std::string problem = soundFontProblem(font); !problem.empty()) return problem;
    s.settings = new_fluid_settings();
    if (s.settings != nullptr) {
        fluid_settings_setnum(s.settings, "synth.sample-rate", s.rate);
        fluid_settings_setnum(s.settings, "synth.gain", 0.6);
        fluid_settings_setstr(s.settings, "player.timing-source", "sample");
        fluid_settings_setint(s.settings, "synth.polyphony", 64);
        s.synth = new_fluid_synth(s.settings);
    }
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
        return "音色ファイル" + quoted(font) + "を読み込めません。SoundFont (.sf2) が壊れています。"
               "環境変数 FUWA_SOUNDFONT で別の SoundFont を指定できます。";
    }
    s.tune = std::move(bytes);
    if (!s.newPlayer()) {
        s.closeMusic();
        return "曲のファイル" + quoted(path) + "を開けません。";
    }
    s.left.resize(kRenderFrames);
    s.right.resize(kRenderFrames);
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
    if (s.player == nullptr || (s.hooked && !s.finished.load())) return;
    s.unhook();
    s.rewind();  // only if it ran to its end without a StopMusic
    if (s.player == nullptr || !s.wake() || fluid_player_play(s.player) != FLUID_OK) return;
    s.played = true;
    Mix_HookMusic(&Impl::render, &s);
    s.hooked = true;
    if (onPlay) onPlay();
}

void SdlSound::StopMusic() {
    Impl& s = *impl_;
    if (s.player == nullptr) return;
    s.unhook();
    s.rewind();
}

bool SdlSound::Sleep() {
    Impl& s = *impl_;
    if (!s.open) return true;
    if (Mix_Playing(kEffectChannel) != 0 || (s.hooked && !s.finished.load())) return false;
    s.unhook();
    // The subsystem stays up: only the device's thread wakes the process, and
    // bringing the driver up again would cost far more than opening a device.
    Mix_CloseAudio();
    s.open = false;
    return true;
}

std::filesystem::path SdlSound::DataDir(const std::filesystem::path& programDir) {
    return (programDir / ".." / "share" / "fuwarin").lexically_normal();
}

bool SdlSound::hasDevice() const { return impl_->device; }
bool SdlSound::awake() const { return impl_->open; }
bool SdlSound::effectPlaying() const { return impl_->open && Mix_Playing(kEffectChannel) != 0; }
bool SdlSound::musicOpen() const { return impl_->player != nullptr; }
bool SdlSound::musicPlaying() const { return impl_->hooked && !impl_->finished.load(); }

}  // namespace fuwa
