/*
 * Runs SdlSound against a temporary folder and turns the raw output it leaves there into something
 * a test can compare. SetUp() makes the folder and sets the environment, a test writes its input
 * files, open() builds the player, the wait functions poll it or its output file, and finish()
 * destroys it and reads output.raw back. The free functions then reduce that left channel to
 * stretches, bursts, counts or text for a failure message. Call useDriver() before open(), because
 * its variables steer SDL when it sets up audio.
 */
#include "sound_fixture.h"

#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace fuwa::test {

void SoundTest::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "fuwa-sound-XXXXXX").string();
    // mkdtemp() replaces the X's in place, so pattern holds the real folder name only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    programDir = dir / "program";
    fs::create_directories(programDir);
    fs::create_directories(dir / "cwd");
    savedCwd_ = fs::current_path();
    fs::current_path(dir / "cwd");  // an empty current folder unless a test fills it
    // Values inherited from the shell that runs the tests would otherwise change the result.
    unsetenv("FUWA_SOUNDFONT");
    unsetenv("FUWA_AUDIO_FRAMES");
    useDriver("disk");
}

void SoundTest::TearDown() {
    // The order matters: the player goes first so that it has finished with output.raw, then the
    // process leaves dir/cwd before that folder is deleted. A failed removal ends in ec and does
    // not throw.
    sound.reset();
    fs::current_path(savedCwd_);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void SoundTest::useDriver(const char* driver) {
    setenv("SDL_AUDIODRIVER", driver, 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "output.raw").c_str(), 1);
    unsetenv("SDL_DISKAUDIODELAY");  // paced like a real device
}

void SoundTest::writeFile(const fs::path& path, const assets::Bytes& bytes) {
    fs::create_directories(path.parent_path());
    assets::writeFile(path, bytes);
}

void SoundTest::writeEffects(const fs::path& where) {
    // The samples are interleaved stereo, hence the factor 2: 2205 frames take 4410 values.
    writeFile(where / "key.wav",
              assets::waveFile(std::vector<std::int16_t>(kKeyFrames * 2, kKeyLevel), 2, kRate));
    writeFile(where / "miss.wav",
              assets::waveFile(std::vector<std::int16_t>(kMissFrames * 2, kMissLevel), 2, kRate));
}

void SoundTest::writeTune(int noteMs, int endMs) {
    // At 120 beats a minute and 480 ticks a beat, a millisecond is 0.96 ticks.
    const auto ticks = [](int ms) { return static_cast<std::uint32_t>(ms * 96 / 100); };
    // The division rounds down to whole ticks: 200 ms becomes 192 ticks and 300 ms becomes 288.
    assets::MidiTrack track;
    track.tempo(0, 120.0);
    track.program(0, 0, 80);  // square lead: loud at once
    track.control(0, 0, 91, 0);
    track.control(0, 0, 93, 0);
    track.note(0, ticks(noteMs), 0, 72, 127);
    track.endAt(ticks(endMs));
    writeFile(programDir / "play.mid", assets::midiFile({track}, 480));
}

SdlSound& SoundTest::open() {
    sound = std::make_unique<SdlSound>(programDir);
    return *sound;
}

void SoundTest::openMusicOrFail() {
    const std::string error = sound->OpenMusic();
    ASSERT_EQ(error, "");
    ASSERT_TRUE(sound->musicOpen());
}

std::vector<std::int16_t> SoundTest::finish() {
    // Destroying the player first closes the device, so the file is complete when it is read. A
    // file that cannot be opened gives an empty result.
    sound.reset();
    std::ifstream in(dir / "output.raw", std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> left;
    left.reserve(bytes.size() / 4);
    // A frame is 4 bytes, left then right, 16 bits each, and only the left half is kept. The bound
    // drops an incomplete last frame: 10 bytes give 2 samples.
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + i, 2);
        left.push_back(v);
    }
    return left;
}

void SoundTest::wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool SoundTest::waitFor(const std::function<bool()>& done, int deadlineMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    // The condition is tested before the deadline, so done() runs at least once and gets another
    // try after the last sleep.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wait(5);
    }
    return true;
}

void SoundTest::waitForTuneEnd() {
    ASSERT_TRUE(sound);
    EXPECT_TRUE(waitFor([this] { return !sound->musicPlaying(); })) << "the tune never ended";
}

std::size_t SoundTest::framesWritten() const {
    std::error_code ec;
    const auto bytes = fs::file_size(dir / "output.raw", ec);
    // A file that does not exist yet counts as 0 frames, so waitOutput() can start before anything
    // is written.
    return ec ? 0 : static_cast<std::size_t>(bytes / 4);
}

void SoundTest::waitOutput(int ms) {
    // The target is relative to what is already written: 100 ms asks for 4410 more frames.
    const std::size_t target = framesWritten() + static_cast<std::size_t>(ms) * kRate / 1000;
    EXPECT_TRUE(waitFor([&] { return framesWritten() >= target; }))
        << "the output did not grow by " << ms << " ms: " << framesWritten() << " of " << target << " frames";
}

void SoundTest::waitForEffect() {
    ASSERT_TRUE(sound);
    EXPECT_TRUE(waitFor([this] { return !sound->effectPlaying(); })) << "the effect never finished";
}

std::vector<Stretch> runs(const std::vector<std::int16_t>& left) {
    std::vector<Stretch> out;
    for (const std::int16_t v : left) {
        // The match is exact. Both effects summed give 9000 - 4000 = 5000, which is Other.
        const Heard h = v == 0            ? Heard::Silence
                        : v == kKeyLevel  ? Heard::Key
                        : v == kMissLevel ? Heard::Miss
                                          : Heard::Other;
        if (!out.empty() && out.back().what == h) {
            ++out.back().frames;
        } else {
            out.push_back({h, 1});
        }
    }
    // Silence is dropped only after grouping, so it still parts its neighbours: 9000, 9000, 0,
    // 9000 gives key×2 and key×1, not key×3.
    std::erase_if(out, [](const Stretch& r) { return r.what == Heard::Silence; });
    return out;
}

std::size_t bursts(const std::vector<std::int16_t>& left, int level) {
    std::size_t found = 0;
    std::size_t quiet = kRate;  // long quiet before the start
    for (const std::int16_t v : left) {
        if (std::abs(v) > level) {
            // A new burst needs at least 4410 quiet frames before it; a shorter dip stays within
            // the same burst. Starting quiet at kRate lets a sound on the very first frame count.
            if (quiet >= kRate / 10) ++found;
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

std::size_t count(const std::vector<std::int16_t>& left, Heard what) {
    std::size_t n = 0;
    for (const Stretch& r : runs(left)) {
        // Separate stretches of the same kind are added up. Asking for Silence gives 0, since
        // runs() removes it.
        if (r.what == what) n += r.frames;
    }
    return n;
}

std::string describe(const std::vector<Stretch>& r) {
    // The order must follow the enumerators of Heard, whose values index this array.
    static const char* names[] = {"silence", "key", "miss", "other"};
    std::string s;
    for (const Stretch& x : r)
        s += std::string(names[static_cast<int>(x.what)]) + "×" + std::to_string(x.frames) + " ";
    return s;
}

fs::path builtAssetDir() { return FUWA_BUILT_ASSETS; }

}  // namespace fuwa::test
