// ふわりん先生: a full-screen touch-typing tutor.
#include <QCoreApplication>

#include <filesystem>
#include <string>

#include "application.h"
#include "program.h"
#include "sdl_sound.h"
#include "steady_clock.h"

int main(int argc, char** argv) {
    fuwa::FuwaApplication app(argc, argv);
    fuwa::SteadyClock clock;
    fuwa::SdlSound sound(std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
    return fuwa::RunProgram(app, clock, sound, [&sound] { return sound.OpenMusic(); });
}
