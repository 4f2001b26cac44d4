// The entry point the program looks up after loading this module.
#include <cstdlib>
#include <filesystem>

#include "sdl_sound.h"

namespace {

// $XDG_CACHE_HOME/fuwarin, else ~/.cache/fuwarin; none without a home.
std::filesystem::path CacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "fuwarin";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".cache" / "fuwarin";
    return {};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) fuwa::SoundDevice* fuwa_new_sound(const char* programDir) {
    return new fuwa::SdlSound(programDir, CacheDir());
}
