// The background tune: played once, rewound by StopMusic, silent but harmless
// when it could not be opened, and the error texts for a tune that is missing
// or broken.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <sys/stat.h>

#include "midi_check.h"
#include "sound_fixture.h"

namespace fuwa::test {
namespace {

using MusicTest = SoundTest;

TEST_F(MusicTest, PlaysOnceAndNotAgain) {
    writeTune(200, 300);
    open();
    openMusicOrFail();
    sound->StartMusic();
    EXPECT_TRUE(sound->musicPlaying());
    waitForTuneEnd();
    waitOutput(700);  // a looping tune would sound again here
    const auto left = finish();
    EXPECT_EQ(bursts(left), 1u);
    ASSERT_GT(left.size(), kRate / 2);
    for (std::size_t i = left.size() - kRate / 2; i < left.size(); ++i)
        ASSERT_EQ(left[i], 0) << "at frame " << i;
}

// Each scenario is a drill's calls; the tune holds one note at its start and
// is silent after it, so every start from the beginning is one burst.
struct RewindCase {
    const char* name;
    std::function<void(SoundTest&, SdlSound&)> calls;
    std::size_t expectedBursts;
    friend void PrintTo(const RewindCase& c, std::ostream* os) { *os << c.name; }
};

class Rewind : public SoundTest, public ::testing::WithParamInterface<RewindCase> {};

TEST_P(Rewind, NextDrillHearsTheStart) {
    writeTune(250, 2500);
    open();
    openMusicOrFail();
    GetParam().calls(*this, *sound);
    waitOutput(400);
    const auto left = finish();
    EXPECT_EQ(bursts(left), GetParam().expectedBursts);
}

INSTANTIATE_TEST_SUITE_P(
    Music, Rewind,
    ::testing::Values(RewindCase{"StopMidTuneThenStart",
                                 [](SoundTest& t, SdlSound& s) {
                                     s.StartMusic();
                                     t.waitOutput(700);  // past the note: resuming here would be silent
                                     s.StopMusic();
                                     t.waitOutput(200);
                                     s.StartMusic();
                                 },
                                 2},
                      RewindCase{"ThreeDrills",
                                 [](SoundTest& t, SdlSound& s) {
                                     for (int drill = 0; drill < 3; ++drill) {
                                         s.StartMusic();
                                         t.waitOutput(600);
                                         s.StopMusic();
                                         t.waitOutput(150);
                                     }
                                 },
                                 3},
                      // A drill ended before its first space: the stop comes with no start.
                      RewindCase{"StopBeforeAnyStart",
                                 [](SoundTest& t, SdlSound& s) {
                                     s.StopMusic();
                                     s.StopMusic();
                                     t.waitOutput(200);
                                     s.StartMusic();
                                 },
                                 1},
                      RewindCase{"StopIsSilent",
                                 [](SoundTest& t, SdlSound& s) {
                                     s.StartMusic();
                                     t.waitOutput(100);  // within the note
                                     s.StopMusic();
                                     t.waitOutput(500);
                                 },
                                 1},
                      // Started again with no stop after it ran out: from the start as well.
                      RewindCase{"StartAfterItRanOut",
                                 [](SoundTest& t, SdlSound& s) {
                                     s.StartMusic();
                                     t.waitForTuneEnd();
                                     t.waitOutput(150);
                                     s.StartMusic();
                                 },
                                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MusicTest, StopCutsTheTuneAtOnce) {
    writeTune(2000, 2100);
    open();
    openMusicOrFail();
    sound->StartMusic();
    waitOutput(300);
    sound->StopMusic();
    EXPECT_FALSE(sound->musicPlaying());
    const std::size_t stoppedAt = framesWritten();
    waitOutput(400);
    const auto left = finish();
    // The 2 s note ends with the stop: nothing after what was already on its
    // way to the output (a buffer or two, well under 100 ms), then silence.
    std::size_t last = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0) last = i;
    }
    ASSERT_GT(last, 0u) << "the tune was not heard";
    EXPECT_LT(last, stoppedAt + kRate / 10);
    EXPECT_GT(left.size() - last, kRate / 4);
}

// What a missing or broken tune gives: an error text naming the file, and a
// sound object that goes on with the tune calls doing nothing.
struct OpenCase {
    const char* name;
    std::function<void(SoundTest&, const fs::path& programDir)> prepare;
    const char* expectedText;  // part of the error; "" for success
    friend void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
};

class OpenMusicCase : public SoundTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenMusicCase, ReportsOrOpens) {
    writeEffects(programDir);
    GetParam().prepare(*this, programDir);
    open();
    const std::string error = sound->OpenMusic();
    const std::string expected = GetParam().expectedText;
    if (expected.empty()) {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(sound->musicOpen());
        return;
    }
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_FALSE(sound->musicOpen());
    sound->StopMusic();
    sound->StartMusic();
    sound->PlayKeySound();  // effects are unaffected
    waitForEffect();
    sound->StopMusic();
    const std::vector<Stretch> heard = runs(finish());
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    EXPECT_EQ(heard[0].what, Heard::Key);
}

assets::Bytes builtTune() {
    std::ifstream in(builtAssetDir() / "play.mid", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

INSTANTIATE_TEST_SUITE_P(
    Music, OpenMusicCase,
    ::testing::Values(
        OpenCase{"OurTune", [](SoundTest& t, const fs::path& d) { t.writeFile(d / "play.mid", builtTune()); },
                 ""},
        OpenCase{"Missing", [](SoundTest&, const fs::path&) {}, "が見つかりません"},
        // An installed program keeps its tune in the data folder.
        OpenCase{"InDataFolder",
                 [](SoundTest& t, const fs::path&) { t.writeFile(t.dataDir() / "play.mid", builtTune()); },
                 ""},
        OpenCase{"ProgramFolderFirst",
                 [](SoundTest& t, const fs::path& d) {
                     t.writeFile(d / "play.mid", assets::Bytes(3000, 0x42));
                     t.writeFile(t.dataDir() / "play.mid", builtTune());
                 },
                 "が壊れています"},
        OpenCase{"Unreadable", [](SoundTest&, const fs::path& d) { fs::create_directory(d / "play.mid"); },
                 "を読めません"},
        OpenCase{"Empty", [](SoundTest& t, const fs::path& d) { t.writeFile(d / "play.mid", {}); },
                 "が壊れています"},
        OpenCase{
            "NotMidi",
            [](SoundTest& t, const fs::path& d) { t.writeFile(d / "play.mid", assets::Bytes(3000, 0x42)); },
            "が壊れています"},
        OpenCase{"CutInHalf",
                 [](SoundTest& t, const fs::path& d) {
                     auto b = builtTune();
                     b.resize(b.size() / 2);
                     t.writeFile(d / "play.mid", b);
                 },
                 "が途中で切れています"},
        OpenCase{"SoundFontMissing",
                 [](SoundTest& t, const fs::path& d) {
                     t.writeTune(200, 300);
                     setenv("FUWA_SOUNDFONT", (d / "none.sf2").c_str(), 1);
                 },
                 "FUWA_SOUNDFONT"},
        OpenCase{"SoundFontBroken",
                 [](SoundTest& t, const fs::path& d) {
                     t.writeTune(200, 300);
                     t.writeFile(d / "broken.sf2", assets::Bytes(5000, 0x13));
                     setenv("FUWA_SOUNDFONT", (d / "broken.sf2").c_str(), 1);
                 },
                 "を読み込めません"},
        OpenCase{"SoundFontNamed",
                 [](SoundTest& t, const fs::path&) {
                     t.writeTune(200, 300);
                     setenv("FUWA_SOUNDFONT", SdlSound::kDefaultSoundFont, 1);
                 },
                 ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A soundfont that cannot be used: our one line (the error box's text) and
// nothing of the synthesizer's or GLib's own on standard error; the effects
// still play. Details only when asked for.
struct SoundFontCase {
    const char* name;
    std::function<void(const fs::path&)> make;  // the soundfont at this path
    const char* expectedText;
    friend void PrintTo(const SoundFontCase& c, std::ostream* os) { *os << c.name; }
};

class BadSoundFont : public SoundTest, public ::testing::WithParamInterface<SoundFontCase> {};

assets::Bytes riff(const char* form, std::size_t size, std::uint8_t fill) {
    assets::Bytes b(size, fill);
    std::memcpy(b.data(), "RIFF", 4);
    const auto n = static_cast<std::uint32_t>(size - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::memcpy(b.data() + 8, form, 4);
    return b;
}

TEST_P(BadSoundFont, OneLineAndEffectsPlay) {
    writeEffects(programDir);
    writeTune(200, 300);
    const fs::path font = dir / "font.sf2";
    GetParam().make(font);
    setenv("FUWA_SOUNDFONT", font.c_str(), 1);
    unsetenv("FUWA_DEBUG_SOUND");

    testing::internal::CaptureStderr();
    open();
    const std::string error = sound->OpenMusic();
    sound->StartMusic();
    sound->PlayKeySound();
    waitForEffect();
    const auto left = finish();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(err, "");
    EXPECT_NE(error.find("音色ファイル「" + font.string() + "」"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().expectedText), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(count(left, Heard::Key), kKeyFrames) << describe(runs(left));
}

INSTANTIATE_TEST_SUITE_P(
    Music, BadSoundFont,
    ::testing::Values(
        SoundFontCase{"Missing", [](const fs::path&) {}, "が見つかりません。環境変数 FUWA_SOUNDFONT"},
        SoundFontCase{"Folder", [](const fs::path& p) { fs::create_directory(p); },
                      "を読めません（通常のファイルではなく、フォルダーです）"},
        SoundFontCase{"NamedPipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
                      "を読めません（通常のファイルではなく、名前付きパイプです）"},
        SoundFontCase{"NotASoundFont",
                      [](const fs::path& p) { assets::writeFile(p, assets::Bytes(5000, 0x13)); },
                      "SoundFont (.sf2) ではないか、壊れています"},
        SoundFontCase{"AWaveFile", [](const fs::path& p) { assets::writeFile(p, riff("WAVE", 5000, 0)); },
                      "SoundFont (.sf2) ではないか、壊れています"},
        // Right header, garbage after it: the synthesizer's loaders are tried.
        SoundFontCase{"DamagedInside",
                      [](const fs::path& p) { assets::writeFile(p, riff("sfbk", 5000, 0x13)); },
                      "SoundFont (.sf2) が壊れています"},
        SoundFontCase{"CutShort",
                      [](const fs::path& p) {
                          std::ifstream in(SdlSound::kDefaultSoundFont, std::ios::binary);
                          assets::Bytes b(std::istreambuf_iterator<char>(in), {});
                          b.resize(b.size() / 10);
                          assets::writeFile(p, b);
                      },
                      "SoundFont (.sf2) が壊れています"}),
    [](const auto& info) { return std::string(info.param.name); });

// Asked for, the synthesizer's own lines come too, after ours are decided.
TEST_F(MusicTest, SoundFontDetailsWhenAsked) {
    writeTune(200, 300);
    const fs::path font = dir / "font.sf2";
    assets::writeFile(font, riff("sfbk", 5000, 0x13));
    setenv("FUWA_SOUNDFONT", font.c_str(), 1);
    setenv("FUWA_DEBUG_SOUND", "1", 1);
    testing::internal::CaptureStderr();
    open();
    const std::string error = sound->OpenMusic();
    sound.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("FUWA_DEBUG_SOUND");
    EXPECT_NE(error.find("が壊れています"), std::string::npos) << error;
    EXPECT_NE(err.find("fuwarin: FluidSynth error:"), std::string::npos) << err;
}

TEST_F(MusicTest, ErrorNamesTheFile) {
    open();
    const std::string error = sound->OpenMusic();
    EXPECT_NE(error.find((programDir / "play.mid").string()), std::string::npos) << error;
    EXPECT_NE(error.find((dataDir() / "play.mid").string()), std::string::npos) << error;
}

// The engine decides when to call; here each sound choice's calls over a
// drill must sound as the menu promises. The drill: space (the tune for
// choice 0), a right key, a wrong key, the end.
struct ChoiceCase {
    int choice;
    bool tune, effects;
    friend void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << "Choice" << c.choice; }
};

class SoundChoice : public SoundTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SoundChoice, DrillSoundsAsChosen) {
    const ChoiceCase c = GetParam();
    writeEffects(programDir);
    writeTune(3000, 3100);
    open();
    openMusicOrFail();
    if (c.tune) sound->StartMusic();
    waitOutput(150);
    if (c.effects) sound->PlayKeySound();
    waitOutput(150);
    if (c.effects) {
        sound->PlayKeySound();
        sound->PlayMissSound();
    }
    waitOutput(250);
    sound->StopMusic();  // every drill end, whatever the choice
    waitOutput(250);
    const auto left = finish();

    if (!c.tune && !c.effects) {
        EXPECT_EQ(runs(left).size(), 0u) << describe(runs(left));
        return;
    }
    if (!c.tune) {  // clean effects: a whole click, then a miss that cut the second click
        const std::vector<Stretch> heard = runs(left);
        ASSERT_GE(heard.size(), 2u) << describe(heard);
        EXPECT_EQ(heard.front().what, Heard::Key);
        EXPECT_EQ(heard.front().frames, kKeyFrames);
        EXPECT_EQ(heard.back().what, Heard::Miss);
        EXPECT_EQ(heard.back().frames, kMissFrames);
        EXPECT_EQ(count(left, Heard::Other), 0u) << describe(heard);
        return;
    }
    // With the tune under them the effects are found by their level: the
    // tune averages near zero over an effect's length.
    const auto windowMean = [&](std::size_t from, std::size_t n) {
        double sum = 0;
        for (std::size_t i = from; i < from + n; ++i) sum += left[i];
        return sum / static_cast<double>(n);
    };
    std::size_t clicks = 0, misses = 0;
    for (std::size_t i = 0; i + kKeyFrames <= left.size(); i += kKeyFrames / 4) {
        const double m = windowMean(i, kKeyFrames / 4);
        clicks += m > kKeyLevel * 0.7;
        misses += m < kMissLevel * 0.7;
    }
    EXPECT_GE(clicks, 3u) << "no click heard over the tune";
    EXPECT_GE(misses, 3u) << "no miss heard over the tune";
    EXPECT_GT(count(left, Heard::Other), kRate / 4) << "the tune was not heard";
    // The tune goes on after the effects and stops at the drill's end.
    std::size_t last = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0) last = i;
    }
    EXPECT_GT(left.size() - last, kRate / 6) << "still sounding after StopMusic";
    EXPECT_GT(last, kRate * 5 / 10) << "the tune stopped with the effects";
}

INSTANTIATE_TEST_SUITE_P(Music, SoundChoice,
                         ::testing::Values(ChoiceCase{0, true, true}, ChoiceCase{1, false, true},
                                           ChoiceCase{2, false, false}),
                         [](const auto& info) { return "Choice" + std::to_string(info.param.choice); });

}  // namespace
}  // namespace fuwa::test
