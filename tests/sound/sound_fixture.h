// A fixture for the sound tests: a fresh folder standing in for the program's
// folder, SDL's disk driver writing what would be heard into a file there,
// and small files with known contents to play.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio_files.h"
#include "sdl_sound.h"

namespace fuwa::test {

namespace fs = std::filesystem;

// Test effects are flat levels, so every output sample tells what made it:
// one of these alone, or something else (the tune, or two sounds summed).
constexpr std::int16_t kKeyLevel = 9000;
constexpr std::int16_t kMissLevel = -4000;
constexpr std::size_t kKeyFrames = 2205;   // 50 ms
constexpr std::size_t kMissFrames = 4410;  // 100 ms
constexpr std::size_t kRate = 44100;

enum class Heard { Silence, Key, Miss, Other };

struct Stretch {
    Heard what;
    std::size_t frames;
};

class SoundTest : public ::testing::Test {
public:
    // Selects the driver; "disk" writes to output.raw in the folder.
    void useDriver(const char* driver);
    void writeEffects(const fs::path& dir);  // flat test key.wav and miss.wav
    // A tune of one loud note from 0 to noteMs, ending at endMs.
    void writeTune(int noteMs, int endMs);
    void writeFile(const fs::path& path, const assets::Bytes& bytes);

    SdlSound& open();  // with programDir as the program's folder
    void openMusicOrFail();
    // Closes the device and returns the left channel of what was written.
    std::vector<std::int16_t> finish();

    static void wait(int ms);
    // Polls until done() holds; false only when the deadline passes, which a
    // working program never reaches even on a loaded machine.
    static bool waitFor(const std::function<bool()>& done, int deadlineMs = kDeadlineMs);
    // Until the effect playing now has been mixed out completely.
    void waitForEffect();
    // Until the tune and its last notes have died away.
    void waitForTuneEnd();
    // Until the output holds another `ms` of sound (disk driver): time as the
    // listener hears it, however late the audio thread runs.
    void waitOutput(int ms);
    std::size_t framesWritten() const;
    static constexpr int kDeadlineMs = 20000;

protected:
    void SetUp() override;
    void TearDown() override;

public:
    fs::path dir;                                                       // a fresh folder, removed afterwards
    fs::path programDir;                                                // dir/"program"
    fs::path dataDir() const { return SdlSound::dataDir(programDir); }  // dir/"share"/"fuwarin"
    std::unique_ptr<SdlSound> sound;

private:
    fs::path savedCwd_;
};

std::vector<Stretch> runs(const std::vector<std::int16_t>& left);
// Stretches of sound louder than `level`, parted by at least 100 ms below it.
std::size_t bursts(const std::vector<std::int16_t>& left, int level = 200);
std::size_t count(const std::vector<std::int16_t>& left, Heard what);
std::string describe(const std::vector<Stretch>& r);

// The real files the build wrote beside the program.
fs::path builtAssetDir();

}  // namespace fuwa::test
