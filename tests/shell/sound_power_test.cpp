// The audio device closes after an idle spell at the menu and opens again for
// the drill or guide that wants it; a device that stands in for SDL's counts
// what it is asked, and the idle spell is short.
#include <QTest>

#include <chrono>
#include <memory>

#include "sound_power.h"

namespace fuwa {
namespace {

using namespace std::chrono_literals;

struct FakeDevice final : SleepingDevice {
    int keys = 0, misses = 0, starts = 0, stops = 0, sleeps = 0, wakes = 0;
    int refusals = 0;  // sleeps refused, as while a sound plays, before one is taken
    bool asleep = false;
    std::function<void()> played;

    void PlayKeySound() override { play(keys); }
    void PlayMissSound() override { play(misses); }
    void StartMusic() override { play(starts); }
    void StopMusic() override { ++stops; }
    bool sleep() override {
        ++sleeps;
        if (refusals > 0) return --refusals, false;
        return asleep = true;
    }
    void wake() override {
        ++wakes;
        asleep = false;
    }
    void setOnPlay(std::function<void()> f) override { played = std::move(f); }

    void play(int& count) {
        ++count;
        asleep = false;
        if (played) played();
    }
};

// The policy with a device, and a drill on the screen that wants sound or not;
// `asked` counts the idle spells that ended, as each asks.
struct Program {
    SoundPower power{20ms};
    FakeDevice* device = nullptr;
    bool drillWantsSound = false;
    int asked = 0;

    explicit Program(bool withDevice = true) {
        power.setWantsSound([this] {
            ++asked;
            return drillWantsSound;
        });
        if (withDevice) giveDevice();
    }
    void giveDevice() {
        auto d = std::make_unique<FakeDevice>();
        device = d.get();
        power.setDevice(std::move(d));
    }
};

// Runs what the event loop has queued so far, zero timers included.
void RunQueued() {
    bool reached = false;
    QTimer::singleShot(0, [&] { reached = true; });
    QTRY_VERIFY(reached);
}

}  // namespace

class SoundPowerTest : public QObject {
    Q_OBJECT

private slots:
    // Each sound reaches the device and starts the idle spell again.
    void sleepsAfterTheIdleSpellAtTheMenu() {
        Program p;
        QTRY_VERIFY(p.device->asleep);
        QCOMPARE(p.device->sleeps, 1);
        p.power.PlayKeySound();
        p.power.PlayMissSound();
        p.power.StartMusic();
        p.power.StopMusic();
        QCOMPARE(p.device->keys, 1);
        QCOMPARE(p.device->misses, 1);
        QCOMPARE(p.device->starts, 1);
        QCOMPARE(p.device->stops, 1);
        QVERIFY(!p.device->asleep);
        QTRY_VERIFY(p.device->asleep);
        QCOMPARE(p.device->sleeps, 2);
    }

    void staysOpenWhileADrillWantsSound() {
        Program p;
        p.drillWantsSound = true;
        QTRY_VERIFY(p.asked >= 3);
        QCOMPARE(p.device->sleeps, 0);
        p.drillWantsSound = false;  // back at the menu
        QTRY_VERIFY(p.device->asleep);
    }

    void aRefusedSleepIsTriedAgain() {
        Program p;
        p.device->refusals = 2;
        QTRY_VERIFY(p.device->asleep);
        QCOMPARE(p.device->sleeps, 3);
    }

    // Once the drill's screen is out, not at once: the wake would hold it up.
    void leavingTheMenuWakesTheDeviceForADrillThatWantsSound() {
        Program p;
        QTRY_VERIFY(p.device->asleep);
        p.power.menuLeft();  // for a drill without sound
        RunQueued();
        QCOMPARE(p.device->wakes, 0);

        p.drillWantsSound = true;
        p.power.menuLeft();
        QCOMPARE(p.device->wakes, 0);
        QTRY_COMPARE(p.device->wakes, 1);
        const int asked = p.asked;
        QTRY_VERIFY(p.asked >= asked + 3);
        QCOMPARE(p.device->sleeps, 1);
        QVERIFY(!p.device->asleep);
    }

    // The device comes in the splash's pause; sounds and the menu left before
    // then are dropped, and leave nothing to run afterwards.
    void nothingHappensBeforeTheDeviceExists() {
        Program p(false);
        p.drillWantsSound = true;
        p.power.PlayKeySound();
        p.power.PlayMissSound();
        p.power.StartMusic();
        p.power.StopMusic();
        p.power.menuLeft();
        RunQueued();
        QCOMPARE(p.asked, 0);
        p.giveDevice();
        RunQueued();
        QCOMPARE(p.device->wakes, 0);
        QCOMPARE(p.device->keys + p.device->misses + p.device->starts + p.device->stops, 0);
        p.drillWantsSound = false;
        QTRY_VERIFY(p.device->asleep);
    }
};

}  // namespace fuwa

QTEST_GUILESS_MAIN(fuwa::SoundPowerTest)
#include "sound_power_test.moc"
