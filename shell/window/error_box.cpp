#include "error_box.h"

#include <QMessageBox>

#include <cstdio>

#include "convert.h"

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

}  // namespace fuwa
