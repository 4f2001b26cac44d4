#include "sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "live_tune.h"
#include "midi_check.h"
#include "sound_io.h"
#include "tune_cache.h"

#include <malloc.h>

namespace fuwa {
namespace {

namespace fs = std::filesystem;

// Effects share one channel, so a new effect cuts off the one still playing.
constexpr int kEffectChannel = 0;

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
        Candidates({fs::current_path(ec), programDir, SdlSound::dataDir(programDir)}, name);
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

// FUWA_AUDIO_FRAMES: a buffer other than the driver's, for measuring one
// against another (and for a machine on which the usual one breaks up); 0
// when it is not set. A value out of range is said once and left alone.
int ChosenBufferFrames() {
    const char* env = std::getenv("FUWA_AUDIO_FRAMES");
    if (env == nullptr || *env == '\0') return 0;
    char* end = nullptr;
    const long frames = std::strtol(env, &end, 10);
    if (*end != '\0' || frames < SdlSound::kMinBufferFrames || frames > SdlSound::kMaxBufferFrames) {
        std::fprintf(stderr, "fuwarin: FUWA_AUDIO_FRAMES=%s is not a buffer of %d to %d frames; left alone\n",
                     env, SdlSound::kMinBufferFrames, SdlSound::kMaxBufferFrames);
        return 0;
    }
    return static_cast<int>(frames);
}

}  // namespace

struct SdlSound::Impl {
    fs::path programDir;
    bool device = false;  // a device opened at start-up: sound is on
    bool open = false;    // and it is open now
    bool wakeFailed = false;
    int rate = kRate;
    int frames = kBufferFrames;
    Mix_Chunk* key = nullptr;
    Mix_Chunk* miss = nullptr;

    // The tune plays from one of these, the cache when it can.
    LiveTune live;     // at the tune's start unless `played`
    CachedTune cache;  // no synthesizer, no samples
    bool played = false;
    bool hooked = false;                // render() is installed in the mixer
    std::atomic<bool> finished{false};  // the tune and its last notes have died away

    fs::path cacheDir;  // empty: never cache
    std::uint64_t cacheKeyNow = 0;
    CacheRenderer renderer;  // writes the cache the first time
    // The tune while its first rendering is under way: the synthesizer is
    // loaded only if a sound is to come before it is written.
    std::vector<std::uint8_t> unrendered;
    fs::path font;

    // Runs on the audio thread with the mixer locked, before the effects are
    // mixed on top; the stream arrives silent.
    static void render(void* self, Uint8* stream, int bytes) {
        auto& s = *static_cast<Impl*>(self);
        if (s.finished.load(std::memory_order_relaxed)) return;
        auto* out = reinterpret_cast<Sint16*>(stream);
        const int frames = bytes / 4;  // 16-bit stereo, as opened
        const bool ended = s.cache.isOpen() ? s.cache.copy(out, frames) : s.live.render(out, frames);
        if (ended) s.finished.store(true, std::memory_order_relaxed);
    }

    // The cache is played again from the tune's first frame.
    void cacheFromStart() {
        cache.rewind();
        finished.store(false);
    }

    // Plays from the cache from now on and lets the synthesizer go. Only
    // while the tune is not playing.
    bool adoptCache() {
        if (!cache.open(CacheFile(cacheDir, cacheKeyNow), cacheKeyNow, rate)) return false;
        closeLive();
        unrendered = {};
        cacheFromStart();
        malloc_trim(0);  // the samples were most of the heap
        return true;
    }

    // After the first rendering has been written: the next time the tune is
    // at rest, switch to it.
    void adoptRenderedCache() {
        if (cache.isOpen() || (hooked && !finished.load()) || !renderer.take()) return;
        unhook();
        adoptCache();
    }

    bool tuneOpen() const { return live.isOpen() || cache.isOpen() || !unrendered.empty(); }

    // Ready to play: from the rendering if it has been written meanwhile,
    // else live.
    bool loadTune() {
        adoptRenderedCache();
        if (unrendered.empty()) return tuneOpen();
        return live.open(std::move(unrendered), font, rate, true) == LiveTune::Fault::None;
    }

    void unhook() {
        if (hooked) Mix_HookMusic(nullptr, nullptr);  // returns once render() is not running
        hooked = false;
    }

    void rewind() {
        if (!played) return;
        if (cache.isOpen()) {
            cacheFromStart();
            played = false;
            return;
        }
        if (live.rewind()) {
            played = false;
            finished.store(false);
        }
    }

    // Opens the device again after sleep(). It is asked for the rate it gave
    // the first time, with SDL converting if need be, so that the loaded
    // effects and the synthesizer stay as they are.
    bool wake() {
        if (!unrendered.empty()) loadTune();
        if (open || !device) return open;
        bool ok;
        {
            QuietStderr quiet;
            ok = Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, frames, nullptr, 0) == 0;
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

    void closeLive() {
        unhook();
        live.close();
        played = false;
    }

    void closeMusic() {
        closeLive();
        cache.close();
        unrendered = {};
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
            const std::string_view driver =
                SDL_GetCurrentAudioDriver() != nullptr ? SDL_GetCurrentAudioDriver() : "";
            s.frames = bufferFramesFor(driver);
            if (const int chosen = ChosenBufferFrames(); chosen > 0) s.frames = chosen;
            // SDL asks PulseAudio to queue one buffer, too little for a small
            // one; libpulse reads this when the stream connects instead. A
            // user's own setting stays.
            if (driver == "pulseaudio" && s.frames < kBufferFrames)
                setenv("PULSE_LATENCY_MSEC", std::to_string(kServerQueueMs).c_str(), 0);
            // The rate may follow the device (the synthesizer then renders at
            // its rate); SDL converts to the device's sample format and channels.
            opened = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, s.frames, nullptr,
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
    s.renderer.stop();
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
    s.renderer.stop();
    s.closeMusic();

    // The build tree and a copied program keep the tune beside the program;
    // an installed one finds it in its data folder.
    const std::vector<fs::path> places = Candidates({s.programDir, dataDir(s.programDir)}, "play.mid");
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
    s.cacheKeyNow = CacheKey(bytes, font, s.rate);
    std::optional<LiveTune::Fault> fault;
    if (!s.cacheDir.empty()) {
        if (s.adoptCache()) return {};
        fault = s.renderer.start(bytes, font, s.rate, s.cacheKeyNow, CacheFile(s.cacheDir, s.cacheKeyNow));
        if (fault == LiveTune::Fault::None) {
            s.unrendered = std::move(bytes);
            s.font = font;
        }
    }
    if (!fault) fault = s.live.open(std::move(bytes), font, s.rate, true);
    switch (*fault) {
        case LiveTune::Fault::None: break;
        case LiveTune::Fault::Synth: return "曲を鳴らす準備ができません（FluidSynth を起動できません）。";
        case LiveTune::Fault::Font:
            return "音色ファイル" + Quoted(font) + "を読み込めません。SoundFont (.sf2) が壊れています。" +
                   kSoundFontHint;
        case LiveTune::Fault::Tune: return "曲のファイル" + Quoted(path) + "を開けません。";
    }
    s.played = false;
    s.finished.store(false);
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
    if (!s.loadTune() || !s.wake()) return;
    if (!s.cache.isOpen() && !s.live.play()) return;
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

bool SdlSound::sleep() {
    Impl& s = *impl_;
    s.adoptRenderedCache();
    if (s.open) {
        if (Mix_Playing(kEffectChannel) != 0 || (s.hooked && !s.finished.load())) return false;
        s.unhook();
        // The subsystem stays up: only the device's thread wakes the process, and
        // bringing the driver up again would cost far more than opening a device.
        Mix_CloseAudio();
        s.open = false;
    }
    // Asked again while the first rendering is under way, so that the
    // synthesizer goes soon after it is written even if no tune starts.
    return !s.renderer.pending();
}

bool SdlSound::wake() { return impl_->wake(); }

// A sound server plays from a queue of its own behind the program's buffer,
// and SDL asks PulseAudio for a queue of one buffer, so with 512 frames a
// click comes 13 to 15 ms after its key. A buffer of 256 frames (5.8 ms) with
// a queue of 9 ms brings it to about 10.5 ms. Smaller queues (256 to 384
// frames with SDL's own) broke the tune up, PulseAudio reporting underruns
// while the machine was busy, far more often than 512 frames or this queue.
// On a quiet machine this one did not break up in 12 drills of 50 s. With
// other work on the machine (a load of 3 to 5 on 15 cores) it broke up now
// and then while typing, as did 128 frames and queues of 10 and 11 ms, where
// 512 frames did not; with every core busy it breaks up every few seconds,
// and so do 320 frames. 384 frames with this queue bring the click to 12 ms.
// Other drivers keep 512 frames: one that plays straight to the hardware has
// nothing queued behind it, and PipeWire's own would take a smaller buffer
// for the whole server's period; neither was measured smaller.
int SdlSound::bufferFramesFor(std::string_view driver) {
    return driver == "pulseaudio" ? kServerBufferFrames : kBufferFrames;
}

int SdlSound::bufferFrames() const { return impl_->frames; }

std::filesystem::path SdlSound::dataDir(const std::filesystem::path& programDir) {
    return (programDir / ".." / "share" / "fuwarin").lexically_normal();
}

bool SdlSound::hasDevice() const { return impl_->device; }
bool SdlSound::awake() const { return impl_->open; }
bool SdlSound::effectPlaying() const { return impl_->open && Mix_Playing(kEffectChannel) != 0; }
bool SdlSound::musicOpen() const { return impl_->tuneOpen(); }
bool SdlSound::musicFromCache() const { return impl_->cache.isOpen(); }
bool SdlSound::waitForCache() {
    Impl& s = *impl_;
    const bool written = s.renderer.wait();
    s.adoptRenderedCache();
    return written;
}
bool SdlSound::musicPlaying() const { return impl_->hooked && !impl_->finished.load(); }

}  // namespace fuwa
