// The device closes when nothing plays, so that no audio thread wakes the
// idle program, and the next sound opens it again without being lost.
#include <gtest/gtest.h>

#include "sound_fixture.h"

namespace fuwa::test {
namespace {

using DeviceSleep = SoundTest;

TEST_F(DeviceSleep, ClosesOnlyWhenSilentAndTheNextSoundsStillPlay) {
    useDriver("disk");
    writeEffects(programDir);
    writeTune(200, 300);
    open();
    ASSERT_TRUE(sound->hasDevice());
    openMusicOrFail();
    int started = 0;
    sound->onPlay = [&] { ++started; };

    sound->PlayKeySound();
    EXPECT_FALSE(sound->sleep()) << "a click is still playing";
    EXPECT_TRUE(sound->awake());
    waitForEffect();
    EXPECT_TRUE(sound->sleep());
    EXPECT_FALSE(sound->awake());
    EXPECT_TRUE(sound->sleep()) << "asleep stays asleep";

    sound->StartMusic();
    EXPECT_TRUE(sound->awake());
    EXPECT_TRUE(sound->musicPlaying());
    EXPECT_FALSE(sound->sleep()) << "the tune is playing";
    waitForTuneEnd();
    EXPECT_TRUE(sound->sleep());
    sound->StopMusic();  // a drill's end with the device closed
    EXPECT_FALSE(sound->awake());

    // The disk driver starts its file again on each opening: what follows
    // is exactly what was played after the last sleep.
    sound->PlayMissSound();
    EXPECT_TRUE(sound->awake());
    waitForEffect();
    ASSERT_TRUE(sound->sleep());
    sound->PlayKeySound();
    waitForEffect();
    EXPECT_EQ(started, 4);
    const auto left = finish();
    const auto heard = runs(left);
    ASSERT_EQ(heard.size(), 1u) << describe(heard);
    EXPECT_EQ(heard[0].what, Heard::Key);
    EXPECT_EQ(heard[0].frames, kKeyFrames) << "the whole click after waking, nothing cut";
}

TEST_F(DeviceSleep, TuneStartsFromItsBeginningAfterSleeping) {
    useDriver("disk");
    writeEffects(programDir);
    writeTune(200, 300);
    open();
    openMusicOrFail();
    ASSERT_TRUE(sound->sleep());
    sound->StartMusic();
    waitForTuneEnd();
    ASSERT_TRUE(sound->sleep());
    sound->StartMusic();  // it ran to its end: rewound, on a fresh device
    waitForTuneEnd();
    const auto left = finish();
    EXPECT_EQ(bursts(left), 1u) << "the last opening holds the whole note once";
}

TEST_F(DeviceSleep, NoDeviceNeverWakes) {
    useDriver("no-such-driver");
    writeEffects(programDir);
    testing::internal::CaptureStderr();
    open();
    int started = 0;
    sound->onPlay = [&] { ++started; };
    EXPECT_TRUE(sound->sleep());
    sound->PlayKeySound();
    sound->StartMusic();
    EXPECT_FALSE(sound->awake());
    EXPECT_EQ(started, 0);
    sound.reset();
    testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace fuwa::test
