// Shared by the window tests: a clock the test moves by hand, sounds that are
// counted, and a main window started the way the program starts it, on the
// 1024 x 768 offscreen screen.
#pragma once

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "application.h"
#include "elements.h"
#include "fake_clock.h"
#include "keycaps.h"
#include "main_window.h"
#include "path_rows.h"
#include "platform.h"
#include "program.h"
#include "widgets.h"

Q_DECLARE_METATYPE(const fuwa::KeyGuide*)

namespace fuwa::test {

class CountingSound : public Sound {
public:
    int keys = 0, misses = 0, starts = 0, stops = 0;
    std::string failKeyWith;  // PlayKeySound throws this text when set
    void PlayKeySound() override {
        ++keys;
        if (!failKeyWith.empty()) throw std::runtime_error(failKeyWith);
    }
    void PlayMissSound() override { ++misses; }
    void StartMusic() override { ++starts; }
    void StopMusic() override { ++stops; }
};

// Errors that would have gone to a message box.
struct ErrorCatcher {
    QStringList texts;
    ErrorSink previous;
    ErrorCatcher() {
        previous = SetErrorSink([this](const QString& t) { texts << t; });
    }
    ~ErrorCatcher() { SetErrorSink(std::move(previous)); }
};

struct Harness {
    FakeClock clock{5000, 20240601};
    CountingSound sound;
    OpenMusicFn openMusic;
    std::unique_ptr<TFuwaForm1> form;

    explicit Harness(OpenMusicFn music = {}) : openMusic(std::move(music)) {
        form = std::make_unique<TFuwaForm1>(clock, sound);
        form->screen().setManualTimers(true);
    }

    // Start-up without the splash's pauses, then the window on the screen,
    // active, as the program leaves it.
    bool start(StartupOptions options = {}) {
        options.splashStepMs = 0;
        StartUp(*form, options, openMusic);
        form->showOnScreen();
        return QTest::qWaitForWindowActive(form.get(), 30000);
    }

    QWidget* w(Element e) const { return form->screen().widget(e.name); }
    template <class T>
    T* as(Element e) const {
        return qobject_cast<T*>(form->screen().widget(e.name));
    }
    QString text(Element e) const { return ToQString(form->screen().text(e)); }
    bool shown(Element e) const { return form->screen().isVisible(e); }
    PracticeEngine& engine() const { return form->engine(); }

    // Keys as the window system delivers them: to the window, which hands
    // them to the widget with the focus.
    void key(char c) const { QTest::keyClick(form->windowHandle(), c); }
    void key(Qt::Key k) const { QTest::keyClick(form->windowHandle(), k); }
    void typed(const QString& text) const {
        QTest::sendKeyEvent(QTest::Click, form->windowHandle(), Qt::Key_unknown, text, Qt::NoModifier);
    }
    // The character the drill asks for now.
    char target() const {
        const QString t = text(el::Label1);
        return t.size() == 1 ? static_cast<char>(t[0].toLatin1()) : '\0';
    }
    void fire(Element timer, int times = 1) const {
        for (int i = 0; i < times; ++i) form->screen().timer(timer).fire();
    }
};

// A minute of 総合練習 on the Japanese layout answered as on a US keyboard
// (the key at the asked character's place first, then the asked key), ended
// by the clock; its results say the keyboard seems to be the other one.
inline void PlayOnUsKeyboard(Harness& h) {
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::AllRows);
    h.as<FuwaRadioGroup>(el::KeySelect)->setItemIndex(0);
    h.key(Qt::Key_F1);
    h.key(' ');
    for (int second = 0; second < kDrillSeconds && h.engine().Running; ++second) {
        for (int i = 0; i < 2; ++i) {
            for (const LayoutPair& p : kLayoutPairs)
                if (h.target() == p.japanese) h.key(p.english);
            h.clock.tick += 250;
            h.key(h.target());
        }
        h.fire(el::Timer3);
    }
}

// A drill of the path after a history whose vowels are on the target: n,
// the one key short of it, is brought up, and the drill's end unlocks t.
inline void UnlockT(Harness& h) {
    h.engine().setPathProgress(Presses(1, "aiueo", 30, 300));
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Path);
    h.key(Qt::Key_F1);
    h.key(' ');
    PracticeEngine& e = h.engine();
    for (int q = 0; q < 40; ++q) {
        const std::string rest(e.path().guide().rest);
        for (char c : rest) {
            h.clock.tick += 200;
            e.FormKeyPress(static_cast<unsigned char>(c));
        }
    }
    h.key(' ');
}

// A row for each guide, in a column named "guide".
inline void AddGuideRows() {
    QTest::addColumn<const KeyGuide*>("guide");
    QTest::newRow("Japanese") << &JapaneseGuide;
    QTest::newRow("English") << &EnglishGuide;
}

// The guide mode with the layout of this guide, and a click on OK.
inline void OpenGuide(Harness& h, const KeyGuide& g) {
    h.as<FuwaRadioGroup>(el::ModeSelect)->setItemIndex(mode::Guide);
    h.as<FuwaRadioGroup>(el::KeySelect)->setItemIndex(g.panel == el::KeyPanel ? 0 : 1);
    QTest::mouseClick(h.w(el::OKButton1), Qt::LeftButton);
}

// A widget's place on the window, and a place as a test says it.
inline QRect PlaceOf(const QWidget& w, const QWidget& form) {
    return QRect(w.mapTo(&form, QPoint(0, 0)), w.size());
}
inline QString Name(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where each line of a label's text puts ink: the font's bounding boxes of
// its lines, placed as the label draws them.
inline QRect InkOf(const FuwaLabel& label, const QWidget& form) {
    const QFontMetrics fm(label.font());
    const QPoint origin = label.mapTo(&form, QPoint(0, 0));
    QRect ink;
    int baseline = fm.ascent();
    for (const QString& line : label.drawnText().split(u'\n')) {
        ink |= fm.boundingRect(line).translated(origin.x(), origin.y() + baseline);
        baseline += fm.height();
    }
    return ink;
}

// Whether a shown widget stands whole on the window with nothing else shown
// over any part of it (its own children aside; an empty label, of no width,
// draws nothing).
inline QString Uncovered(QWidget& form, const QWidget& w) {
    const QRect place(w.mapTo(&form, QPoint(0, 0)), w.size());
    if (!w.isVisible()) return QStringLiteral("not shown");
    if (!form.rect().contains(place)) return QStringLiteral("not whole on the window");
    for (const QWidget* other : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == &w || !other->isVisible() || other->geometry().isEmpty()) continue;
        if (other->geometry().intersects(place)) return other->objectName() + QStringLiteral(" over it");
    }
    return {};
}

// Runs the event loop, clicks the exit button in it and tells whether the
// loop ended by itself (within a generous deadline).
inline bool ExitEndsEventLoop(Harness& h, QPoint at = QPoint(5, 5)) {
    bool timedOut = false;
    QTimer::singleShot(0, h.form.get(),
                       [&] { QTest::mouseClick(h.w(el::ExitButton1), Qt::LeftButton, {}, at); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    guard.start(30000);
    QApplication::exec();
    return !timedOut;
}

}  // namespace fuwa::test

// Every test program runs with the program's own application set-up.
#define FUWA_TEST_MAIN(TestClass)             \
    int main(int argc, char** argv) {         \
        QApplication app(argc, argv);         \
        fuwa::SetUpApplication(app);          \
        TestClass tc;                         \
        return QTest::qExec(&tc, argc, argv); \
    }
