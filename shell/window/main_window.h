// The main window: it owns the widgets of both screens and their handlers,
// the key preview that hands each typed character to the practice engine first,
// the OK action with its F1 shortcut, the timers, and the start-up steps.
#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "elements.h"
#include "platform.h"
#include "practice.h"
#include "qt_screen.h"

class QAction;

namespace fuwa {

class KeyboardGuide;
class TAboutBox;
class TForm3;

// Opens the background tune that lies beside the program: an empty result
// when it opened, otherwise the media system's error text.
using OpenMusicFn = std::function<std::string()>;

struct StartupOptions {
    int splashStepMs = 10;
    // The menu's selection; the engine keeps the design's when it is not valid.
    MenuChoice menu{};
    std::function<void(TForm3& splash)> onSplashCreated;
    // Called after each of the 101 splash steps has been painted.
    std::function<void(TForm3& splash, int step)> onSplashStep;
};

// The splash on the screen with its first step painted, and when that was.
struct ShownSplash {
    TForm3* splash = nullptr;
    std::chrono::steady_clock::time_point first;
};

// Creates, centres and shows the splash and paints its first step. The
// program does this before anything else, so that the first window comes as
// soon as the libraries are loaded; the main window is built in its pause.
ShownSplash ShowSplash(const StartupOptions& options);

class TFuwaForm1 : public QWidget {
    Q_OBJECT
public:
    TFuwaForm1(Clock& clock, Sound& sound, OpenMusicFn openMusic = {}, QWidget* parent = nullptr);
    ~TFuwaForm1() override;

    // Start-up, before the window is shown: the splash (the music opens once it
    // is painted, during the pause), the window over the whole screen, the
    // first arrangement, and an error box for a tune that did not open.
    // A splash already shown by ShowSplash goes on from its first step.
    void FormCreate(const StartupOptions& options = {}, ShownSplash shown = {});
    // Shows the window over the whole primary screen and makes it active.
    void showOnScreen();

    // Handlers of the menu's buttons.
    void ActOKExecute();
    void ExitButton1Click();
    void Panel5Click();

    void setAboutBox(TAboutBox* box) { aboutBox_ = box; }
    // Runs after OK has put a drill or a guide on the screen.
    std::function<void()> onMenuLeft;

    QAction* actOK() const { return actOK_; }
    PracticeEngine& engine() { return *engine_; }
    // Both keyboard guides' handlers; the engine hands it every typed character.
    KeyboardGuide& guide() { return *guide_; }
    // The elements by name, and the engine's operations on them.
    QtScreen& screen() { return *screen_; }

signals:
    // A mode was chosen on the menu, by the learner or by start-up.
    void modeChosen(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildElements();
    bool previewKey(QKeyEvent* event);
    void dockBars();
    void coverScreen();
    void prepareFirstPaint();
    void keepHeadingClear();

    Sound& sound_;
    OpenMusicFn openMusic_;
    Random random_;
    std::unique_ptr<QtScreen> screen_;
    std::unique_ptr<PracticeEngine> engine_;
    std::unique_ptr<KeyboardGuide> guide_;
    QAction* actOK_ = nullptr;
    TAboutBox* aboutBox_ = nullptr;
    bool docked_ = false;
    const QEvent* passedOn_ = nullptr;  // a key press left to the window system
};

}  // namespace fuwa
