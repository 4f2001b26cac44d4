#include "sound_power.h"

#include <utility>

namespace fuwa {

SoundPower::SoundPower(std::chrono::milliseconds idle) {
    idle_.setSingleShot(true);
    idle_.setInterval(idle);
    QObject::connect(&idle_, &QTimer::timeout, [this] { idleEnded(); });
}

void SoundPower::setDevice(std::unique_ptr<SleepingDevice> device) {
    device_ = std::move(device);
    device_->setOnPlay([this] { idle_.start(); });
    idle_.start();
}

void SoundPower::setWantsSound(std::function<bool()> wantsSound) { wantsSound_ = std::move(wantsSound); }

void SoundPower::menuLeft() {
    if (!device_ || !wantsSound()) return;
    QTimer::singleShot(0, &idle_, [this] {
        device_->wake();
        idle_.start();
    });
}

// Armed only once the device is there. A sound still playing puts the sleep
// off for another spell.
void SoundPower::idleEnded() {
    if (wantsSound() || !device_->sleep()) idle_.start();
}

void SoundPower::PlayKeySound() {
    if (device_) device_->PlayKeySound();
}
void SoundPower::PlayMissSound() {
    if (device_) device_->PlayMissSound();
}
void SoundPower::StartMusic() {
    if (device_) device_->StartMusic();
}
void SoundPower::StopMusic() {
    if (device_) device_->StopMusic();
}

}  // namespace fuwa
