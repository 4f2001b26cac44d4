#include "live_tune.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "sdl_sound.h"
#include "sound_io.h"

#include <unistd.h>

namespace fuwa {
namespace {

namespace fs = std::filesystem;

constexpr int kRenderFrames = 1024;  // the synthesizer renders the music in slices of this

std::atomic<bool> fontLoaded{false};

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

void ToS16(const float* left, const float* right, int n, std::int16_t* out) {
    for (int i = 0; i < n; ++i) {
        *out++ = static_cast<std::int16_t>(std::lrint(std::clamp(left[i], -1.0f, 1.0f) * 32767.0f));
        *out++ = static_cast<std::int16_t>(std::lrint(std::clamp(right[i], -1.0f, 1.0f) * 32767.0f));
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

}  // namespace

fs::path SoundFontPath() {
    const char* env = std::getenv("FUWA_SOUNDFONT");
    if (env != nullptr && *env != '\0') return env;
    return SdlSound::kDefaultSoundFont;
}

std::string SoundFontProblem(const fs::path& font) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(font, ec)))
        return "音色ファイル" + Quoted(font) + "が見つかりません。" + kSoundFontHint;
    int fd = -1;
    if (const std::string why = OpenRegular(font, fd); !why.empty()) {
        return "音色ファイル" + Quoted(font) + "を読めません（" + why + "）。" + kSoundFontHint;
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
               "を読み込めません。SoundFont (.sf2) ではないか、壊れています。" + kSoundFontHint;
    }
    return {};
}

void RouteSynthLog() {
    synthDetails.store(DebugSound());
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, SynthLog, nullptr);
        // The synthesizer is only ever read from, never given an audio
        // driver: with none registered, making its settings does not probe
        // the sound system (SDL's, in a child forked from this process,
        // would wait for ever on locks its other threads held).
        const char* none[] = {nullptr};
        fluid_audio_driver_register(none);
    });
}

const char* SynthVersion() { return fluid_version_str(); }

bool SoundFontLoadedHere() { return fontLoaded.load(); }

LiveTune::Fault LiveTune::open(std::vector<std::uint8_t> tune, const fs::path& font, int rate, bool quiet) {
    close();
    settings_ = new_fluid_settings();
    if (settings_ != nullptr) {
        // What kSynthSettings names.
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_settings_setnum(settings_, "synth.gain", 0.6);
        fluid_settings_setstr(settings_, "player.timing-source", "sample");
        fluid_settings_setint(settings_, "synth.polyphony", 64);
        synth_ = new_fluid_synth(settings_);
    }
    if (synth_ == nullptr) {
        close();
        return Fault::Synth;
    }
    int loaded;
    {
        std::optional<QuietStderr> mute;
        if (quiet && !synthDetails.load()) mute.emplace();
        fontLoaded.store(true);
        loaded = fluid_synth_sfload(synth_, font.c_str(), 1);
    }
    if (loaded == FLUID_FAILED) {
        close();
        return Fault::Font;
    }
    tune_ = std::move(tune);
    if (!newPlayer()) {
        close();
        return Fault::Tune;
    }
    left_.resize(kRenderFrames);
    right_.resize(kRenderFrames);
    return Fault::None;
}

void LiveTune::close() {
    if (player_ != nullptr) delete_fluid_player(player_);
    if (synth_ != nullptr) delete_fluid_synth(synth_);
    if (settings_ != nullptr) delete_fluid_settings(settings_);
    player_ = nullptr;
    synth_ = nullptr;
    settings_ = nullptr;
    tune_.clear();
}

bool LiveTune::newPlayer() {
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr) return false;
    if (fluid_player_add_mem(player_, tune_.data(), tune_.size()) != FLUID_OK) {
        delete_fluid_player(player_);
        player_ = nullptr;
        return false;
    }
    return true;
}

bool LiveTune::rewind() {
    if (player_ != nullptr) delete_fluid_player(player_);
    player_ = nullptr;
    fluid_synth_system_reset(synth_);  // silences what still sounds, resets the channels
    return newPlayer();
}

bool LiveTune::render(std::int16_t* out, int frames) {
    while (frames > 0) {
        const int n = std::min(frames, kRenderFrames);
        fluid_synth_write_float(synth_, n, left_.data(), 0, 1, right_.data(), 0, 1);
        ToS16(left_.data(), right_.data(), n, out);
        out += 2 * n;
        frames -= n;
    }
    return TuneEnded(player_, synth_);
}

}  // namespace fuwa
