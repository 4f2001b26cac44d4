// The tune rendered once into the cache folder plays exactly as the live
// synthesizer does, and anything that would change the rendering (another
// tune, a changed soundfont, a damaged cache file) is never taken from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

class TuneCache : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        writeEffects(programDir);
    }

    fs::path cacheDir() const { return dir / "cache"; }

    void openCached() {
        sound = std::make_unique<SdlSound>(programDir, cacheDir());
        openMusicOrFail();
    }

    std::vector<fs::path> cacheFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cacheDir(), ec)) out.push_back(e.path());
        return out;
    }

    // The tune once through, from its first sound to its last.
    std::vector<std::int16_t> playOnce() {
        sound->StartMusic();
        waitForTuneEnd();
        return heard();
    }

    // The tune as the live synthesizer plays it. Heard last in a test: a
    // rendering is made in a child only by a process that has loaded no
    // soundfont yet, as the program has not at its first start.
    std::vector<std::int16_t> playedLive() {
        open();
        openMusicOrFail();
        return playOnce();
    }

    // What was played, from its first sound to its last; the device closes.
    std::vector<std::int16_t> heard() {
        auto left = finish();
        const auto loud = [](std::int16_t v) { return v != 0; };
        left.erase(left.begin(), std::find_if(left.begin(), left.end(), loud));
        left.erase(std::find_if(left.rbegin(), left.rend(), loud).base(), left.end());
        return left;
    }
};

TEST_F(TuneCache, PlaysExactlyAsTheSynthesizerAndLoadsNoSynthesizerOnceWritten) {
    writeTune(300, 400);
    openCached();
    EXPECT_FALSE(sound->musicFromCache()) << "nothing rendered yet";
    ASSERT_TRUE(sound->waitForCache());
    EXPECT_TRUE(sound->musicFromCache()) << "taken over while the tune is at rest";
    const auto cached = playOnce();
    ASSERT_EQ(cacheFiles().size(), 1u);

    openCached();
    EXPECT_TRUE(sound->musicFromCache()) << "a later start plays from the file at once";
    sound->StartMusic();
    sound->StopMusic();
    EXPECT_EQ(playOnce(), cached) << "a rewind starts the file again";

    const auto live = playedLive();
    ASSERT_GT(live.size(), kRate / 4);
    EXPECT_EQ(cached, live);
}

TEST_F(TuneCache, TheIdleDeviceIsAskedToSleepUntilTheRenderingIsTakenThenPlaysIt) {
    writeTune(300, 400);
    openCached();
    // What the program does at its idle menu: Sleep again while it says so.
    ASSERT_TRUE(waitFor([&] { return sound->sleep(); })) << "asked again for ever";
    EXPECT_TRUE(sound->musicFromCache()) << "the rendering is taken with no tune started";
    const auto cached = playOnce();
    EXPECT_EQ(cached, playedLive());
}

TEST_F(TuneCache, ATuneStartedBeforeItsRenderingIsWrittenPlaysInFull) {
    writeTune(2000, 2100);
    openCached();
    sound->StartMusic();  // at once: the synthesizer is loaded for it
    EXPECT_TRUE(sound->musicPlaying());
    waitForTuneEnd();
    EXPECT_TRUE(sound->waitForCache()) << "written meanwhile";
    EXPECT_TRUE(sound->musicFromCache()) << "taken once the tune has ended";
    const auto first = heard();
    EXPECT_EQ(first, playedLive());
}

TEST_F(TuneCache, ARenderingStoppedMidwayLeavesNoPartAndNoProcess) {
    writeTune(20000, 20500);  // long enough to be under way when stopped
    openCached();
    sound.reset();
    for (const fs::path& f : cacheFiles()) EXPECT_EQ(f.string().find(".part"), std::string::npos) << f;
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child is left";
    EXPECT_EQ(errno, ECHILD);
}

struct Change {
    const char* name;
    std::function<void(TuneCache&, const fs::path& cached)> apply;
};

class CacheChange : public TuneCache, public ::testing::WithParamInterface<Change> {};

TEST_P(CacheChange, RendersAnewAndStillPlays) {
    writeTune(300, 400);
    openCached();
    ASSERT_TRUE(sound->waitForCache());
    const fs::path cached = cacheFiles().at(0);
    sound.reset();

    GetParam().apply(*this, cached);
    openCached();
    EXPECT_FALSE(sound->musicFromCache());
    ASSERT_TRUE(sound->waitForCache());
    EXPECT_TRUE(sound->musicFromCache());
    EXPECT_EQ(cacheFiles().size(), 1u) << "renderings of what is gone are removed";
    EXPECT_GT(playOnce().size(), kRate / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, CacheChange,
    ::testing::Values(Change{"AnotherTune", [](TuneCache& t, const fs::path&) { t.writeTune(500, 600); }},
                      Change{"CutShort",
                             [](TuneCache&, const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
                      Change{"Garbage",
                             [](TuneCache&, const fs::path& f) {
                                 const auto size = fs::file_size(f);
                                 assets::writeFile(f, assets::Bytes(size, 0x55));
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TuneCache, PartsLeftByAProgramThatEndedAreRemovedOthersKept) {
    fs::create_directories(cacheDir());
    const fs::path dead = cacheDir() / "tune-0123456789abcdef.pcm.part2147483647";
    const fs::path running = cacheDir() / ("tune-0123456789abcdef.pcm.part" + std::to_string(getpid()));
    for (const fs::path& p : {dead, running}) assets::writeFile(p, assets::Bytes(100, 1));
    writeTune(300, 400);
    openCached();
    ASSERT_TRUE(sound->waitForCache());
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(running)) << "another program may still be rendering";
}

TEST_F(TuneCache, AChangedSoundFontIsLoadedAndItsFaultReported) {
    const fs::path font = dir / "font.sf2";
    std::ifstream in(SdlSound::kDefaultSoundFont, std::ios::binary);
    assets::Bytes bytes(std::istreambuf_iterator<char>(in), {});
    assets::writeFile(font, bytes);
    setenv("FUWA_SOUNDFONT", font.c_str(), 1);
    writeTune(300, 400);
    openCached();
    ASSERT_TRUE(sound->waitForCache());
    sound.reset();

    bytes.resize(bytes.size() / 10);  // the header still says SoundFont
    assets::writeFile(font, bytes);
    sound = std::make_unique<SdlSound>(programDir, cacheDir());
    testing::internal::CaptureStderr();
    const std::string error = sound->OpenMusic();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("SoundFont (.sf2) が壊れています"), std::string::npos) << error;
    EXPECT_FALSE(sound->musicOpen());
}

TEST_F(TuneCache, AnUnusableCacheFolderLeavesTheSynthesizerPlaying) {
    assets::writeFile(cacheDir(), assets::Bytes(10, 1));  // a file where the folder would be
    writeTune(300, 400);
    testing::internal::CaptureStderr();
    openCached();
    EXPECT_FALSE(sound->waitForCache());
    EXPECT_FALSE(sound->musicFromCache());
    EXPECT_GT(playOnce().size(), kRate / 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace fuwa::test
