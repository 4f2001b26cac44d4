// The application object and the one place where errors raised inside
// handlers end up: a message box titled with the program's name, after which
// the program goes on.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <string_view>

namespace fuwa {

inline constexpr std::string_view kAppTitle = "ふわりん先生";

// Said, on one line, when there is no display to show the window on.
inline constexpr std::string_view kNoDisplayText =
    "ふわりん先生: 画面が見つかりません。デスクトップ（X11 または Wayland）の中で起動してください。"
    " / No display found: start ふわりん先生 inside a desktop session (X11 or Wayland).";

// Where error texts go. By default a stop-icon message box; tests capture.
using ErrorSink = std::function<void(const QString& text)>;
ErrorSink SetErrorSink(ErrorSink sink);  // returns the previous sink
void ReportError(const QString& text);

// Runs a handler; an exception it raises is reported and goes no further.
template <class F>
void Guarded(F&& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& e) {
        ReportError(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportError(QStringLiteral("予期しないエラーが発生しました。"));
    }
}

// Sets the title, the style and the font substitutions; as a last line of
// defence it reports exceptions that escape any event handler.
class FuwaApplication : public QApplication {
public:
    FuwaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What every process that shows our windows needs, for tests that bring
// their own QApplication.
void SetUpApplication(QApplication& app);

}  // namespace fuwa
