// Small helpers shared by the window benchmarks.
#pragma once

#include <QGuiApplication>

#include "main_window.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fuwa::bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value at fraction q of the sorted samples (nearest rank).
inline double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// A line of /proc/self/status in kB, e.g. "VmRSS".
inline long StatusKb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

inline void PrintPlatform() { std::printf("platform: %s\n", qPrintable(QGuiApplication::platformName())); }

// Start-up without the splash's fixed pause, then the window on the screen.
inline void ShowQuickly(TFuwaForm1& form) {
    StartupOptions quick;
    quick.splashStepMs = 0;
    form.FormCreate(quick);
    form.showOnScreen();
}

}  // namespace fuwa::bench
