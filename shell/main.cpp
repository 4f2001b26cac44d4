// ふわりん先生: a full-screen touch-typing tutor.
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "application.h"
#include "program.h"
#include "sdl_sound.h"
#include "steady_clock.h"

namespace {

// How long the audio device stays open after the last sound. Typing keeps it
// open; at the menu or over a guide it closes and nothing wakes the program.
constexpr int kSoundIdleMs = 3000;

}  // namespace

int main(int argc, char** argv) {
    // Without a display Qt would abort; a start from a console gets one line.
    if (!fuwa::DisplayAvailable(argc, argv)) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(fuwa::kNoDisplayText.size()),
                     fuwa::kNoDisplayText.data());
        return 1;
    }
    fuwa::FuwaApplication app(argc, argv);
    fuwa::SteadyClock clock;
    fuwa::SdlSound sound(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
    // A single-shot timer: not armed, it costs nothing.
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(kSoundIdleMs);
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (!sound.Sleep()) idle.start();
    });
    sound.onPlay = [&idle] { idle.start(); };
    return fuwa::RunProgram(app, clock, sound, [&] {
        const std::string error = sound.OpenMusic();
        idle.start();
        return error;
    });
}
