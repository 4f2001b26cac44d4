// The program from entry to exit: the splash, the main window built in its
// pause, the about box, the window on the screen, the event loop.
#pragma once

#include <QApplication>

#include <functional>
#include <string>

#include "main_window.h"
#include "splash.h"

namespace fuwa {

// Opens the background tune that lies beside the program: an empty result
// when it opened, otherwise the media system's error text.
using OpenMusicFn = std::function<std::string()>;

struct StartupOptions : SplashOptions {
    // The menu's selection; the engine keeps the design's when it is not valid.
    MenuChoice menu{};
};

// Start-up of a window not yet shown: the splash, unless `shown` is one on the
// screen already; the tune, opened once the splash is painted; the window,
// made ready while the splash pauses, so that the menu follows the pause at
// once; then an error box for a tune that did not open. The splash goes once
// the event loop runs.
void StartUp(TFuwaForm1& form, const StartupOptions& options, const OpenMusicFn& openMusic = {},
             ShownSplash shown = {});

struct ProgramHooks {
    StartupOptions startup;
    // Runs once the main window is on the screen, before the event loop.
    std::function<void(TFuwaForm1& form)> onShown;
};

int RunProgram(QApplication& app, Clock& clock, Sound& sound, OpenMusicFn openMusic,
               const ProgramHooks& hooks = {});

}  // namespace fuwa
