#include "program.h"

#include "about_box.h"
#include "convert.h"
#include "error_box.h"
#include "fonts.h"
#include "mascot.h"

namespace fuwa {

void StartUp(TFuwaForm1& form, const StartupOptions& options, const OpenMusicFn& openMusic,
             ShownSplash shown) {
    if (shown.splash == nullptr) shown = ShowSplash(options);
    // A tune that will not open is reported after the splash, and start-up
    // goes on without it.
    std::string musicError;
    if (openMusic) Guarded([&] { musicError = openMusic(); });
    form.FormCreate(options.menu);
    FinishSplash(shown, options);
    if (!musicError.empty()) ReportError(ToQString(musicError));
    // Released: it goes once the event loop runs, after the window is shown.
    shown.splash->deleteLater();
}

int RunProgram(QApplication& app, Clock& clock, Sound& sound, OpenMusicFn openMusic,
               const ProgramHooks& hooks) {
    // The splash first: the font check, the main window and the about box
    // are built in its pause, so that the menu follows it at once.
    const ShownSplash splash = ShowSplash(hooks.startup);
    app.setWindowIcon(MascotIcon());  // the splash has none
    CheckJapaneseFont();
    TFuwaForm1 form(clock, sound);
    TAboutBox about;
    form.setAboutBox(&about);
    StartUp(form, hooks.startup, openMusic, splash);
    form.showOnScreen();
    if (hooks.onShown) hooks.onShown(form);
    return app.exec();
}

}  // namespace fuwa
