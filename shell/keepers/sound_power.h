// The audio device's open and close. A device left open wakes the process
// for every buffer it plays, sound or silence; so at the menu it closes after
// a spell without sound, and it opens again ahead of the drill or guide that
// wants it, so that neither the first key nor the tune waits for it.
#pragma once

#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

#include "platform.h"

namespace fuwa {

// The audio device as SoundPower drives it.
class SleepingDevice : public Sound {
public:
    // Closes the device; false, and it stays open, while a sound still plays.
    virtual bool sleep() = 0;
    // Opens it again, ahead of a sound to come.
    virtual void wake() = 0;
    // `played` runs whenever a sound starts.
    virtual void setOnPlay(std::function<void()> played) = 0;
};

// The program's sounds: played by the device once it is there (it is made
// in the splash's pause; until then there is nothing to play), which it puts
// to sleep and wakes.
class SoundPower final : public Sound {
public:
    // How long the device stays open after the last sound while the menu is
    // up: there it closes, and nothing wakes the idle program.
    static constexpr std::chrono::milliseconds kIdle{3000};

    explicit SoundPower(std::chrono::milliseconds idle = kIdle);

    // The device is up; the idle spell starts now.
    void setDevice(std::unique_ptr<SleepingDevice> device);
    // Whether a drill or a guide on the screen wants sound: while it does, the
    // device stays open, as the next key must not wait for it to open again.
    void setWantsSound(std::function<bool()> wantsSound);
    // The menu was left: a drill or a guide that wants sound gets the device
    // open once its screen has gone out.
    void menuLeft();

    void PlayKeySound() override;
    void PlayMissSound() override;
    void StartMusic() override;
    void StopMusic() override;

private:
    bool wantsSound() const { return wantsSound_ && wantsSound_(); }
    void idleEnded();

    std::unique_ptr<SleepingDevice> device_;
    std::function<bool()> wantsSound_;
    QTimer idle_;  // single-shot: not armed, it costs nothing
};

}  // namespace fuwa
