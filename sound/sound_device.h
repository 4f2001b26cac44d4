// What the program asks of its sound back-end beyond the drill's sounds.
#pragma once

#include <functional>
#include <string>

#include "platform.h"

namespace fuwa {

class SoundDevice : public Sound {
public:
    // Opens the tune. Empty on success, else the text for the error box.
    virtual std::string OpenMusic() = 0;
    // Closes the audio device if nothing plays; true when it is closed or
    // there is none. The next sound opens it again.
    virtual bool Sleep() = 0;
    // Called on the calling thread whenever a sound starts, so that the
    // owner can arm the timer that calls Sleep after an idle spell.
    std::function<void()> onPlay;
};

}  // namespace fuwa
