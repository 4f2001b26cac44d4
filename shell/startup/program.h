// The program from entry to exit: the main window and its start-up, the
// about box, the window on the screen, the event loop.
#pragma once

#include <QApplication>

#include <functional>

#include "main_window.h"

namespace fuwa {

struct ProgramHooks {
    StartupOptions startup;
    // Runs once the main window is on the screen, before the event loop.
    std::function<void(TFuwaForm1& form)> onShown;
};

int RunProgram(QApplication& app, Clock& clock, Sound& sound, OpenMusicFn openMusic,
               const ProgramHooks& hooks = {});

}  // namespace fuwa
