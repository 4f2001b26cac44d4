// The key click and the miss sound as heard on the output: one effect at a
// time, the lookup of the wave files, and silence for files that are not
// there or not waves.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

struct EffectCase {
    const char* name;
    std::function<void(SdlSound&)> play;
    // What must be heard, in order, silence left out; key runs of 0 frames
    // stand for "a cut-off click or none at all".
    std::vector<Stretch> expected;
    friend void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.name; }
};

class EffectSequence : public SoundTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(EffectSequence, SoundsAsExpected) {
    writeEffects(programDir);
    GetParam().play(open());
    waitForEffect();
    const std::vector<Stretch> heard = runs(finish());

    std::vector<Stretch> want;
    for (const Stretch& r : GetParam().expected) {
        if (r.what != Heard::Key || r.frames != 0) want.push_back(r);
    }
    // A click cut off by the next effect may have reached the output for a
    // few buffers before the cut, or not at all.
    const bool mayLeadWithCut = GetParam().expected.front().frames == 0;
    std::vector<Stretch> got = heard;
    if (mayLeadWithCut && !got.empty() && got.front().what == Heard::Key && got.size() == want.size() + 1) {
        EXPECT_LT(got.front().frames, kKeyFrames) << "the first click was not cut off: " << describe(heard);
        got.erase(got.begin());
    }
    ASSERT_EQ(got.size(), want.size()) << describe(heard);
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].what, want[i].what) << describe(heard);
        EXPECT_EQ(got[i].frames, want[i].frames) << describe(heard);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, EffectSequence,
    ::testing::Values(EffectCase{"Click", [](SdlSound& s) { s.PlayKeySound(); }, {{Heard::Key, kKeyFrames}}},
                      EffectCase{
                          "Miss", [](SdlSound& s) { s.PlayMissSound(); }, {{Heard::Miss, kMissFrames}}},
                      // A wrong key: the click starts, the miss replaces it; never both summed.
                      EffectCase{"MissCutsClick",
                                 [](SdlSound& s) {
                                     s.PlayKeySound();
                                     s.PlayMissSound();
                                 },
                                 {{Heard::Key, 0}, {Heard::Miss, kMissFrames}}},
                      EffectCase{"SecondClickCutsFirst",
                                 [](SdlSound& s) {
                                     s.PlayKeySound();
                                     s.PlayKeySound();
                                 },
                                 {{Heard::Key, 0}, {Heard::Key, kKeyFrames}}},
                      EffectCase{"ClicksApartBothWhole",
                                 [](SdlSound& s) {
                                     s.PlayKeySound();
                                     EXPECT_TRUE(SoundTest::waitFor([&] { return !s.effectPlaying(); }));
                                     s.PlayKeySound();
                                 },
                                 {{Heard::Key, kKeyFrames}, {Heard::Key, kKeyFrames}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The original looked in the current folder only; the program's own folder
// comes next, so a program started from elsewhere still clicks, and then the
// data folder an installed program keeps its files in.
struct LookupCase {
    const char* name;
    bool inCurrent, inProgram, inData;
    std::int16_t expectedLevel;  // 0: silence
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class EffectLookup : public SoundTest, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(EffectLookup, FindsTheRightFile) {
    const auto click = [&](const fs::path& where, std::int16_t level) {
        writeFile(where / "key.wav",
                  assets::waveFile(std::vector<std::int16_t>(kKeyFrames * 2, level), 2, kRate));
    };
    if (GetParam().inCurrent) click(fs::current_path(), 1111);
    if (GetParam().inProgram) click(programDir, 2222);
    if (GetParam().inData) click(dataDir(), 3333);
    testing::internal::CaptureStderr();
    open().PlayKeySound();
    waitForEffect();
    const auto left = finish();
    const std::string err = testing::internal::GetCapturedStderr();

    std::size_t atLevel = 0, loud = 0;
    for (const std::int16_t v : left) {
        atLevel += v == GetParam().expectedLevel;
        loud += v != 0;
    }
    if (GetParam().expectedLevel == 0) {
        EXPECT_EQ(loud, 0u);
        EXPECT_NE(err.find("key.wav"), std::string::npos) << "a missing click goes unreported: " << err;
    } else {
        EXPECT_EQ(atLevel, kKeyFrames);
        EXPECT_EQ(loud, kKeyFrames);
        EXPECT_EQ(err.find("key.wav"), std::string::npos) << err;
    }
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectLookup,
                         ::testing::Values(LookupCase{"CurrentFolderFirst", true, true, true, 1111},
                                           LookupCase{"ProgramFolderNext", false, true, true, 2222},
                                           LookupCase{"DataFolderLast", false, false, true, 3333},
                                           LookupCase{"CurrentFolderOnly", true, false, false, 1111},
                                           LookupCase{"NowhereSilent", false, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One broken file reachable by two of the places (the program started from
// its own folder, or a data folder linked to the program's) is tried and
// reported once.
struct SameFileCase {
    const char* name;
    std::function<void(SoundTest&)> arrange;
    friend void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }
};

class SameFileTwice : public SoundTest, public ::testing::WithParamInterface<SameFileCase> {};

TEST_P(SameFileTwice, ReportedOnce) {
    writeEffects(programDir);
    writeFile(programDir / "key.wav", assets::Bytes(3000, 0x5a));
    GetParam().arrange(*this);
    testing::internal::CaptureStderr();
    open().PlayMissSound();
    waitForEffect();
    const auto left = finish();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("key.wav"), std::string::npos) << err;
    EXPECT_EQ(count(left, Heard::Miss), kMissFrames) << "the other effect must still play";
}

INSTANTIATE_TEST_SUITE_P(Effects, SameFileTwice,
                         ::testing::Values(SameFileCase{"StartedInProgramFolder",
                                                        [](SoundTest& t) { fs::current_path(t.programDir); }},
                                           SameFileCase{"StartedThroughALink",
                                                        [](SoundTest& t) {
                                                            fs::create_directory_symlink(t.programDir,
                                                                                         t.dir / "link");
                                                            fs::current_path(t.dir / "link");
                                                        }},
                                           SameFileCase{"DataFolderIsALink",
                                                        [](SoundTest& t) {
                                                            fs::create_directories(t.dataDir().parent_path());
                                                            fs::create_directory_symlink(t.programDir,
                                                                                         t.dataDir());
                                                        }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that are there but are no usable wave: silence and one line saying
// what is wrong.
struct BrokenWaveCase {
    const char* name;
    std::function<assets::Bytes()> bytes;
    const char* reason;  // nullptr: the file may load with what it holds
    friend void PrintTo(const BrokenWaveCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenWave : public SoundTest, public ::testing::WithParamInterface<BrokenWaveCase> {};

TEST_P(BrokenWave, IsSilentAndReported) {
    writeEffects(programDir);
    writeFile(programDir / "miss.wav", GetParam().bytes());
    testing::internal::CaptureStderr();
    SdlSound& s = open();
    s.PlayMissSound();
    waitForEffect();
    s.PlayKeySound();  // the other effect is unharmed
    waitForEffect();
    const auto left = finish();
    const std::string err = testing::internal::GetCapturedStderr();

    // A wave cut short may still load, with whatever it holds; nothing else may sound.
    const std::vector<Stretch> heard = runs(left);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().what, Heard::Key) << describe(heard);
    EXPECT_EQ(heard.back().frames, kKeyFrames) << describe(heard);
    for (std::size_t i = 0; i + 1 < heard.size(); ++i)
        EXPECT_EQ(heard[i].what, Heard::Miss) << describe(heard);
    if (GetParam().reason != nullptr) {
        EXPECT_EQ(heard.size(), 1u) << describe(heard);
        EXPECT_EQ(err, "fuwarin: 効果音のファイル「" + (programDir / "miss.wav").string() +
                           "」が壊れています（" + GetParam().reason + "）。この音は鳴りません。\n");
    } else if (heard.size() == 1) {
        EXPECT_NE(err.find("miss.wav"), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

constexpr const char* kDamaged = "WAVE の中身が壊れているか、対応していない形式です";

assets::Bytes goodMiss() {
    return assets::waveFile(std::vector<std::int16_t>(kMissFrames * 2, kMissLevel), 2,
                            static_cast<int>(kRate));
}

INSTANTIATE_TEST_SUITE_P(
    Effects, BrokenWave,
    ::testing::Values(BrokenWaveCase{"Empty", [] { return assets::Bytes{}; }, "空のファイルです"},
                      BrokenWaveCase{"NotAWave", [] { return assets::Bytes(4000, 0x5a); },
                                     "WAVE ファイルではありません"},
                      BrokenWaveCase{"HeaderOnly",
                                     [] {
                                         auto b = goodMiss();
                                         b.resize(30);
                                         return b;
                                     },
                                     kDamaged},
                      BrokenWaveCase{"DataCutShort",
                                     [] {
                                         auto b = goodMiss();
                                         b.resize(b.size() / 3);
                                         return b;
                                     },
                                     nullptr},
                      BrokenWaveCase{"BadFormatTag",
                                     [] {
                                         auto b = goodMiss();
                                         b[20] = 0x77;  // no such encoding
                                         return b;
                                     },
                                     kDamaged}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fuwa::test
