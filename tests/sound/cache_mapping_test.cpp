// The rendering the tune plays from stays the one adopted, whatever later
// happens to its file: another program renames its own rendering over the
// name, or removes it as out of date, even while the tune plays and after
// the idle device let its pages go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

// The left channel from the first sound to the last.
std::vector<std::int16_t> Trimmed(std::vector<std::int16_t> left) {
    const auto loud = [](std::int16_t v) { return v != 0; };
    left.erase(left.begin(), std::find_if(left.begin(), left.end(), loud));
    left.erase(std::find_if(left.rbegin(), left.rend(), loud).base(), left.end());
    return left;
}

struct FileChange {
    const char* name;
    void (*apply)(const fs::path& cached);
    friend void PrintTo(const FileChange& c, std::ostream* os) { *os << c.name; }
};

class CacheMapping : public SoundTest, public ::testing::WithParamInterface<FileChange> {
protected:
    // What the disk driver has written since the device last opened.
    std::vector<std::int16_t> heardSoFar() const {
        std::ifstream in(dir / "output.raw", std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::vector<std::int16_t> left(bytes.size() / 4);
        for (std::size_t i = 0; i < left.size(); ++i) std::memcpy(&left[i], bytes.data() + 4 * i, 2);
        return left;
    }
};

TEST_P(CacheMapping, TheAdoptedRenderingPlaysOnUnchanged) {
    writeEffects(programDir);
    writeTune(1000, 1200);
    const fs::path cacheDir = dir / "cache";
    sound = std::make_unique<SdlSound>(programDir, cacheDir);
    openMusicOrFail();
    ASSERT_TRUE(sound->waitForCache());
    ASSERT_TRUE(sound->musicFromCache());
    const fs::path cached = fs::directory_iterator(cacheDir)->path();

    sound->StartMusic();
    waitOutput(200);
    GetParam().apply(cached);
    waitForTuneEnd();
    waitOutput(100);  // the driver has written the last of it
    const auto changedWhilePlaying = Trimmed(heardSoFar());

    ASSERT_TRUE(sound->sleep());
    sound->StartMusic();
    ASSERT_TRUE(sound->musicPlaying());
    waitForTuneEnd();
    const auto afterSleep = Trimmed(finish());

    // Live last: the rendering is made only before this process loads a soundfont.
    open();
    openMusicOrFail();
    sound->StartMusic();
    waitForTuneEnd();
    const auto live = Trimmed(finish());
    ASSERT_GT(live.size(), kRate / 2);
    EXPECT_EQ(changedWhilePlaying, live) << "changed while playing";
    EXPECT_EQ(afterSleep, live) << "played again after the device slept";
}

INSTANTIATE_TEST_SUITE_P(Sound, CacheMapping,
                         ::testing::Values(FileChange{"RemovedAsOutOfDate",
                                                      [](const fs::path& f) { fs::remove(f); }},
                                           FileChange{"AnotherRenderingRenamedOverIt",
                                                      [](const fs::path& f) {
                                                          const fs::path part = f.string() + ".part1";
                                                          assets::writeFile(
                                                              part, assets::Bytes(fs::file_size(f), 0x55));
                                                          fs::rename(part, f);
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fuwa::test
