// Small helpers shared by the window benchmarks.
#pragma once

#include <QGuiApplication>

#include <cstdio>

#include "application.h"
#include "figures.h"
#include "main_window.h"
#include "program.h"
#include "steady_clock.h"

namespace fuwa::bench {

inline void PrintPlatform() { std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName())); }

// Start-up without the splash's fixed pause, then the window on the screen.
inline void ShowQuickly(TFuwaForm1& form) {
    StartupOptions quick;
    quick.splashStepMs = 0;
    StartUp(form, quick);
    form.showOnScreen();
}

// The window as the benchmarks drive it: a real clock, no sound, on the
// screen without the splash's pause.
struct BenchWindow {
    FuwaApplication app;
    SteadyClock clock;
    SilentSound sound;
    TFuwaForm1 form{clock, sound};
    BenchWindow(int& argc, char** argv) : app(argc, argv) {
        PrintPlatform();
        ShowQuickly(form);
    }
};

}  // namespace fuwa::bench
