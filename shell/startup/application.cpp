#include "application.h"

#include <QStyleFactory>

#include "convert.h"
#include "fonts.h"

namespace fuwa {

void SetUpApplication(QApplication& app) {
    app.setApplicationName(ToQString(kAppTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral(FUWA_DESKTOP_ID));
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
