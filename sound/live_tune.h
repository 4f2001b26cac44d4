// The tune played live by FluidSynth, and what the synthesizer needs around
// it: the soundfont, checked before it is loaded, and its log.
#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fuwa {

inline constexpr const char* kSoundFontHint = "環境変数 FUWA_SOUNDFONT で別の SoundFont を指定できます。";

// FUWA_SOUNDFONT, else SdlSound::kDefaultSoundFont.
std::filesystem::path SoundFontPath();

// Why the soundfont cannot be used, or empty. Checked here rather than left
// to the synthesizer: it would block on a pipe, and for a file that is no
// soundfont it tries its other loaders, which print GLib assertions.
std::string SoundFontProblem(const std::filesystem::path& font);

// Sends FluidSynth's own lines to standard error if FUWA_DEBUG_SOUND asks
// for them, else nowhere, and keeps its audio drivers out. On the main
// thread, before a tune opens.
void RouteSynthLog();

// True once a soundfont has been loaded in this process: the loader's
// OpenMP threads do not survive a fork, so a child forked after that would
// wait for them for ever when it loads one.
bool SoundFontLoadedHere();

// Everything about the synthesizer a rendering depends on besides the tune,
// the soundfont and the rate; it changes with the settings LiveTune makes.
inline constexpr const char* kSynthSettings = "tune 1; gain 0.6; polyphony 64; timing sample";
const char* SynthVersion();

// The tune is played by FluidSynth directly rather than through the mixer's
// own MIDI support: that one cannot seek, so every rewind would reload the
// soundfont (70 to 200 ms, and more memory each time). Here the soundfont is
// loaded once and a rewind only replaces the small MIDI player.
class LiveTune {
public:
    LiveTune() = default;
    ~LiveTune() { close(); }
    LiveTune(const LiveTune&) = delete;
    LiveTune& operator=(const LiveTune&) = delete;

    enum class Fault { None, Synth, Font, Tune };
    // A synthesizer at `rate` with the soundfont loaded and a player at the
    // tune's start; on a fault nothing stays open. `quiet` mutes standard
    // error while the soundfont loads, so only on the main thread: a
    // soundfont damaged inside its header reaches the synthesizer's other
    // loaders, and GLib prints their assertions straight to stderr.
    Fault open(std::vector<std::uint8_t> tune, const std::filesystem::path& font, int rate, bool quiet);
    void close();
    bool isOpen() const { return player_ != nullptr; }
    const std::vector<std::uint8_t>& tune() const { return tune_; }

    bool play() { return fluid_player_play(player_) == FLUID_OK; }
    // Back at the tune's start with nothing sounding; false if no new player
    // could be made, and the tune is no longer open.
    bool rewind();
    // The next `frames` of 16-bit stereo; true once the tune and its last
    // notes have died away. On the audio thread while the tune plays.
    bool render(std::int16_t* out, int frames);

private:
    bool newPlayer();

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    fluid_player_t* player_ = nullptr;
    std::vector<std::uint8_t> tune_;   // the checked file
    std::vector<float> left_, right_;  // render() scratch
};

}  // namespace fuwa
