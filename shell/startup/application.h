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

// Said, on one line, when Qt's own Japanese texts are not installed: its
// buttons and dialogs then stay in English.
inline constexpr std::string_view kNoQtTranslationsText =
    "fuwarin: Qt の日本語訳（qt6-translations-l10n）が見つからないので、ボタンなどの一部は英語で表示します"
    " / Qt's Japanese translations (qt6-translations-l10n) not found: some buttons stay in English.";

// Sets the name, the style, the font substitutions and Qt's Japanese texts.
class FuwaApplication : public QApplication {
public:
    FuwaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// What every process that shows our windows needs, for tests that bring
// their own QApplication.
void SetUpApplication(QApplication& app);

// Qt's own texts (the standard buttons, the file dialog) in Japanese, from
// qtbase's translations in `folder`; false, and nothing installed, when they
// are not there.
bool InstallQtTranslations(QCoreApplication& app, const QString& folder);

}  // namespace fuwa
