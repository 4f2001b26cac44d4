// The entry point the program looks up after loading this module.
#include "sdl_sound.h"

extern "C" __attribute__((visibility("default"))) fuwa::SoundDevice* fuwa_new_sound(const char* programDir,
                                                                                    const char* cacheDir) {
    return new fuwa::SdlSound(programDir, cacheDir);
}
