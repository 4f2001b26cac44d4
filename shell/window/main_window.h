// The main window: it owns the widgets of both screens and their handlers,
// the key preview that hands each typed character to the practice engine first,
// the OK action with its F1 shortcut, the timers, and its first arrangement.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "elements.h"
#include "platform.h"
#include "practice.h"
#include "qt_screen.h"

class QAction;

namespace fuwa {

class KeyboardGuide;
class TAboutBox;

class TFuwaForm1 : public QWidget {
    Q_OBJECT
public:
    TFuwaForm1(Clock& clock, Sound& sound, QWidget* parent = nullptr);
    ~TFuwaForm1() override;

    // Start-up, before the window is shown: the window over the whole screen
    // and the first arrangement, with `menu` selected (the design's own when
    // it is not valid), drawn once off the screen. Nothing of it shows yet.
    void FormCreate(const MenuChoice& menu = {});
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
