// Small helpers shared by the window benchmarks.
#pragma once

#include <QGuiApplication>

#include <cstdio>

#include "figures.h"
#include "main_window.h"
#include "program.h"

namespace fuwa::bench {

inline void PrintPlatform() { std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName())); }

// Start-up without the splash's fixed pause, then the window on the screen.
inline void ShowQuickly(TFuwaForm1& form) {
    StartupOptions quick;
    quick.splashStepMs = 0;
    StartUp(form, quick);
    form.showOnScreen();
}

}  // namespace fuwa::bench
