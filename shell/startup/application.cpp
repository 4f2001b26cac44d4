#include "application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QStyleFactory>
#include <QTranslator>

#include <cstdio>

#include "fonts.h"

namespace fuwa {

bool InstallQtTranslations(QCoreApplication& app, const QString& folder) {
    auto* translator = new QTranslator(&app);
    // Japanese whatever the locale says: every other text the program shows
    // is Japanese, so Qt's buttons and dialogs are too.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

void SetUpApplication(QApplication& app) {
    // The class of the windows on X11, which the menu entry's StartupWMClass
    // names; the window titles keep the program's Japanese name.
    app.setApplicationName(QStringLiteral("fuwarin"));
    app.setApplicationVersion(QStringLiteral(FUWA_VERSION));
    // Wayland's app_id, which desktops match to the menu entry's file name.
    QGuiApplication::setDesktopFileName(QStringLiteral(FUWA_DESKTOP_ID));
    if (!InstallQtTranslations(app, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(kNoQtTranslationsText.size()),
                     kNoQtTranslationsText.data());
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    InstallFontSubstitutions();
}

FuwaApplication::FuwaApplication(int& argc, char** argv) : QApplication(argc, argv) {
    SetUpApplication(*this);
}

bool FuwaApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

}  // namespace fuwa
