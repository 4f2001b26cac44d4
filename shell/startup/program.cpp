#include "program.h"

#include "about_box.h"
#include "fonts.h"
#include "mascot.h"

namespace fuwa {

int RunProgram(QApplication& app, Clock& clock, Sound& sound, OpenMusicFn openMusic,
               const ProgramHooks& hooks) {
    // The splash first: the font check, the main window and the about box
    // are built in its pause, so that the menu follows it at once.
    const ShownSplash splash = ShowSplash(hooks.startup);
    app.setWindowIcon(MascotIcon());  // the splash has none
    CheckJapaneseFont();
    TFuwaForm1 form(clock, sound, std::move(openMusic));
    TAboutBox about;
    form.setAboutBox(&about);
    form.FormCreate(hooks.startup, splash);
    form.showOnScreen();
    if (hooks.onShown) hooks.onShown(form);
    return app.exec();
}

}  // namespace fuwa
