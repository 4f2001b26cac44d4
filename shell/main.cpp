// ふわりん先生: a full-screen touch-typing tutor.
#include <QCoreApplication>

#include <cstdio>
#include <filesystem>
#include <string>

#include "application.h"
#include "program.h"
#include "sdl_sound.h"
#include "steady_clock.h"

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
    return fuwa::RunProgram(app, clock, sound, [&sound] { return sound.OpenMusic(); });
}
