// The one place where errors raised inside handlers end up: a message box
// titled with the program's name, after which the program goes on.
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string_view>

namespace fuwa {

inline constexpr std::string_view kAppTitle = "ふわりん先生";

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

}  // namespace fuwa
