// ふわりん先生: a full-screen touch-typing tutor.
#include <string>

#include "application.h"
#include "platform.h"
#include "program.h"
#include "steady_clock.h"

int main(int argc, char** argv) {
    fuwa::FuwaApplication app(argc, argv);
    fuwa::SteadyClock clock;

    // Sound: the SDL back-end goes here. It is built with the program's folder
    // (QCoreApplication::applicationDirPath()); start-up calls openMusic after
    // the splash and shows a non-empty result as an error.
    fuwa::SilentSound sound;
    fuwa::OpenMusicFn openMusic = [] { return std::string(); };

    return fuwa::RunProgram(app, clock, sound, std::move(openMusic));
}
