#include "application.h"

#include <QMessageBox>
#include <QStyleFactory>

#include <cstdio>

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
