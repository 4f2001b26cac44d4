// The splash as it was painted at the last start, put on the screen straight
// through X while Qt and the fonts are still loading; the real splash takes
// its place as soon as it is painted. Only on an X11 display whose screen and
// pixel format match the kept picture; anywhere else it shows nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace fuwa {

// The kept picture: where the splash stood, on a screen of which size, and
// its pixels, 0x00RRGGBB row by row.
struct SplashPicture {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    std::int32_t screenWidth = 0, screenHeight = 0;
    std::vector<std::uint32_t> pixels;

    bool operator==(const SplashPicture&) const = default;
};

// The file in the cache folder; empty when there is no usable one.
std::filesystem::path SplashPictureFile(const std::filesystem::path& cacheDir);
std::optional<SplashPicture> ReadSplashPicture(const std::filesystem::path& file);
// Written under a temporary name, then renamed; false when it could not be.
bool WriteSplashPicture(const std::filesystem::path& file, const SplashPicture& picture);

class EarlySplash {
public:
    // Shows the kept picture on the X display Qt will use (none: Qt will not
    // use X11) if it fits that display. Before QApplication.
    EarlySplash(std::filesystem::path cacheDir, const std::optional<std::string>& x11Display);
    virtual ~EarlySplash();
    EarlySplash(const EarlySplash&) = delete;
    EarlySplash& operator=(const EarlySplash&) = delete;

    // When the picture was on the screen; empty when none was shown.
    std::optional<std::chrono::steady_clock::time_point> shownAt() const { return shownAt_; }

    // With the real splash painted (`painted`: its picture, when one can be
    // shown early; `syncPainter`: waits until its pixels are on the screen):
    // keeps its picture for the next start when it differs from the one
    // kept, then takes the early window off. Virtual, so that the program's
    // module reaches it through the object the launcher made.
    virtual void handOver(const std::optional<SplashPicture>& painted,
                          const std::function<void()>& syncPainter);

private:
    void close();

    std::filesystem::path cacheDir_;
    std::optional<SplashPicture> kept_;
    std::optional<std::chrono::steady_clock::time_point> shownAt_;
    struct X;
    X* x_ = nullptr;  // the connection and window while shown
};

// The hand-over from the real splash, on the Qt side (the program's module).
void HandOver(EarlySplash& early, QWidget& splash);

}  // namespace fuwa
