#include "application.h"

#include <QMessageBox>
#include <QStyleFactory>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fonts.h"
#include "widgets.h"

namespace fuwa {

namespace {

void ShowErrorBox(const QString& text) {
    // A handler that fails on every timer tick must not pile up boxes.
    static bool showing = false;
    std::fprintf(stderr, "ふわりん先生: %s\n", text.toUtf8().constData());
    if (showing) return;
    showing = true;
    QMessageBox box(QMessageBox::Critical, ToQString(kAppTitle), text, QMessageBox::Ok);
    box.exec();
    showing = false;
}

ErrorSink& Sink() {
    static ErrorSink sink = ShowErrorBox;
    return sink;
}

}  // namespace

bool EnvironmentSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

bool DisplayAvailable(int argc, const char* const* argv) {
    if (EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

ErrorSink SetErrorSink(ErrorSink sink) {
    ErrorSink old = std::move(Sink());
    Sink() = sink ? std::move(sink) : ErrorSink(ShowErrorBox);
    return old;
}

void ReportError(const QString& text) {
    // Copy: the sink may replace itself while it runs.
    const ErrorSink sink = Sink();
    sink(text);
}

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
