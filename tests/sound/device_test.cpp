// No audio device (a machine without sound, CI without a driver set): one
// line on standard error, silence, and every call still safe.
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <csignal>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

struct NoDeviceCase {
    const char* name;
    const char* driver;
    bool diskFileUnwritable;  // the driver is there but its device will not open
    friend void PrintTo(const NoDeviceCase& c, std::ostream* os) { *os << c.name; }
};

class NoDevice : public SoundTest, public ::testing::WithParamInterface<NoDeviceCase> {};

TEST_P(NoDevice, RunsSilentlyWithOneLine) {
    useDriver(GetParam().driver);
    if (GetParam().diskFileUnwritable)
        setenv("SDL_DISKAUDIOFILE", (dir / "no" / "such" / "out.raw").c_str(), 1);
    writeEffects(programDir);
    writeTune(200, 300);

    testing::internal::CaptureStderr();
    open();
    EXPECT_FALSE(sound->hasDevice());
    EXPECT_EQ(sound->OpenMusic(), "") << "a good tune with no device to play it is no error";
    EXPECT_FALSE(sound->musicOpen());
    sound->StopMusic();
    sound->StartMusic();
    sound->PlayKeySound();
    sound->PlayMissSound();
    EXPECT_FALSE(sound->musicPlaying());
    sound->StopMusic();
    sound.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no audio device"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(Device, NoDevice,
                         ::testing::Values(NoDeviceCase{"UnknownDriver", "no-such-driver", false},
                                           NoDeviceCase{"DeviceWillNotOpen", "disk", true}),
                         [](const auto& info) { return std::string(info.param.name); });

using Device = SoundTest;

TEST_F(Device, NoDeviceStillReportsABrokenTune) {
    useDriver("no-such-driver");
    testing::internal::CaptureStderr();
    open();
    EXPECT_NE(sound->OpenMusic().find("が見つかりません"), std::string::npos);
    writeFile(programDir / "play.mid", assets::Bytes(100, 0x01));
    EXPECT_NE(sound->OpenMusic().find("が壊れています"), std::string::npos);
    sound.reset();
    testing::internal::GetCapturedStderr();
}

// Device after device in one process, as the tests themselves do: each
// closes what it opened.
TEST_F(Device, OpensAgainAfterClosing) {
    useDriver("dummy");
    writeEffects(programDir);
    writeTune(200, 300);
    for (int i = 0; i < 3; ++i) {
        open();
        ASSERT_TRUE(sound->hasDevice());
        openMusicOrFail();
        sound->StartMusic();
        sound->PlayKeySound();
        sound.reset();
    }
}

// The window program must still end on SIGTERM and Ctrl+C once the sound is
// open: SDL would otherwise catch them for an event queue nobody reads.
TEST_F(Device, LeavesTerminationSignalsAlone) {
    useDriver("dummy");
    for (const int sig : {SIGTERM, SIGINT}) {
        EXPECT_EXIT(
            {
                SdlSound s(programDir);
                std::raise(sig);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(sig), "")
            << "signal " << sig;
    }
}

}  // namespace
}  // namespace fuwa::test
