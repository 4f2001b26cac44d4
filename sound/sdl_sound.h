// The sound operations over SDL2_mixer: the key click and the miss sound as
// wave effects, the background tune as a MIDI file played through FluidSynth.
// Without an audio device everything stays silent and nothing fails.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform.h"

namespace fuwa {

class SdlSound final : public Sound {
public:
    // Opens the audio device once with a small buffer and loads the effects
    // ("key.wav", "miss.wav": the current directory first, then programDir,
    // then dataDir(programDir)).
    // With no device it writes one line to standard error and stays silent.
    // With a cacheDir the tune, once rendered there, plays from that file
    // without loading the synthesizer.
    explicit SdlSound(std::filesystem::path programDir, std::filesystem::path cacheDir = {});
    ~SdlSound() override;
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;

    // Opens "play.mid" from programDir, else from dataDir(programDir). Empty on success, else the text for
    // the error box; afterwards StartMusic and StopMusic do nothing.
    std::string OpenMusic();

    void PlayKeySound() override;
    void PlayMissSound() override;
    // Plays the tune once from its start; the tune is never looped.
    void StartMusic() override;
    // Stops the tune and makes the next StartMusic begin at its start.
    void StopMusic() override;

    // Closes the audio device when no effect and no tune is playing, so that
    // its thread stops waking the process; the next sound opens it again
    // (about a millisecond).
    bool sleep();
    // Opens the device again after sleep(), ahead of a sound to come; true
    // when it is open.
    bool wake();
    // Called on the calling thread whenever a sound starts, so that the
    // owner can arm the timer that calls sleep() after an idle spell.
    std::function<void()> onPlay;

    // The installed data folder, found from the program's folder so that any
    // install prefix works: <prefix>/bin/../share/fuwarin.
    static std::filesystem::path dataDir(const std::filesystem::path& programDir);

    // For tests and the benchmark.
    bool hasDevice() const;
    bool awake() const;  // the device is open now
    bool effectPlaying() const;
    bool musicOpen() const;
    bool musicPlaying() const;
    bool musicFromCache() const;
    // Until the first rendering is written (or has failed), then plays from it
    // if the tune is at rest; true if it was written.
    bool waitForCache();
    static constexpr int kRate = 44100;
    static constexpr int kBufferFrames = 512;
    static constexpr int kServerBufferFrames = 256;  // on PulseAudio,
    static constexpr int kServerQueueMs = 9;         // with this queue at the server
    // The buffer the device is opened with on an SDL audio driver, unless
    // FUWA_AUDIO_FRAMES names one of these sizes instead.
    static int bufferFramesFor(std::string_view driver);
    static constexpr int kMinBufferFrames = 64, kMaxBufferFrames = 8192;
    int bufferFrames() const;  // this one's
    static constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fuwa
