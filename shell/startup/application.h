// The application object. As a last line of defence it reports exceptions
// that escape any event handler, through the error box.
#pragma once

#include <QApplication>

#include <string_view>

#include "error_box.h"

namespace fuwa {

// Said, on one line, when there is no display to show the window on.
inline constexpr std::string_view kNoDisplayText =
    "ふわりん先生: 画面が見つかりません。デスクトップ（X11 または Wayland）の中で起動してください。"
    " / No display found: start ふわりん先生 inside a desktop session (X11 or Wayland).";

// Sets the title, the style and the font substitutions.
class FuwaApplication : public QApplication {
public:
    FuwaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What every process that shows our windows needs, for tests that bring
// their own QApplication.
void SetUpApplication(QApplication& app);

}  // namespace fuwa
