#include "program.h"

#include "about_box.h"
#include "fonts.h"
#include "mascot.h"

namespace fuwa {

int RunProgram(QApplication& app, Clock& clock, Sound& sound, OpenMusicFn openMusic,
               const ProgramHooks& hooks) {
    // The splash first: the font check and the main window are built in
    // its pause.
    const ShownSplash splash = ShowSplash(hooks.startup);
    app.setWindowIcon(MascotIcon());  // the splash has none
    CheckJapaneseFont();
    TFuwaForm1 form(clock, sound, std::move(openMusic));
    form.FormCreate(hooks.startup, splash);
    TAboutBox about;
    form.setAboutBox(&about);
    form.ShowOnScreen();
    if (hooks.onShown) hooks.onShown(form);
    return app.exec();
}

}  // namespace fuwa
