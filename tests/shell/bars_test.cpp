// The two bars repaint only the stretch that moved: what reaches the screen
// step by step must be what a full repaint draws.
#include "shell_test.h"

#include <QScreen>

#include <vector>

namespace fuwa::test {

class BarsTest : public QObject {
    Q_OBJECT

    static QImage onScreen(const Harness& h, Element bar) {
        const QWidget* w = h.w(bar);
        const QPoint at = w->mapTo(h.form.get(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(h.form->winId(), at.x(), at.y(), w->width(), w->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* ev) override {
            if (ev->type() == QEvent::Paint) ++paints;
            return false;
        }
    };

private slots:
    void stepsMatchAFullRepaint_data() {
        QTest::addColumn<QString>("bar");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("inTick");  // moved by a timer's tick, painted at once
        QTest::newRow("question bar, one by one") << QString("ProgressBar1") << 1 << false;
        QTest::newRow("question bar, ticks") << QString("ProgressBar1") << 1 << true;
        QTest::newRow("clock bar, one by one") << QString("ProgressBar2") << 1 << false;
        QTest::newRow("clock bar, ticks") << QString("ProgressBar2") << 1 << true;
        QTest::newRow("clock bar, by seven") << QString("ProgressBar2") << 7 << false;
    }
    void stepsMatchAFullRepaint() {
        QFETCH(QString, bar);
        QFETCH(int, step);
        QFETCH(bool, inTick);
        const std::string name = bar.toStdString();
        const Element e{name};
        Harness h;
        QVERIFY(h.start());
        auto* b = h.as<FuwaProgressBar>(e);
        QVERIFY(b);
        // A bar of the same look, painted whole each time, off the screen.
        FuwaProgressBar whole(nullptr, b->segmented());
        whole.setPalette(b->palette());
        whole.resize(b->size());
        whole.setRange(b->minimum(), b->maximum());
        int target = 0;
        FuwaTimer tick(nullptr, 30, [&] { h.form->screen().setPosition(e, target); });
        tick.setManual(true);
        // The paint reaches the screen with the window's next update.
        auto matches = [&](int v) {
            if (inTick) {
                target = v;
                tick.fire();
            } else {
                h.form->screen().setPosition(e, v);
            }
            whole.setClampedValue(v);
            const QImage full = whole.grab().toImage().convertToFormat(QImage::Format_RGB32);
            return QTest::qWaitFor([&] { return onScreen(h, e) == full; }, 5000);
        };
        std::vector<int> steps;
        for (int v = 0; v <= b->maximum() + step; v += step) steps.push_back(v);
        for (int v = b->maximum(); v >= 0; v -= step) steps.push_back(v);  // down, and the reset to 0
        steps.push_back(0);
        for (int v : steps)
            if (!matches(v)) QFAIL(qPrintable(QString("%1 differs at position %2").arg(bar).arg(v)));
    }

    // A tick paints its step before it returns; a reset, even in a tick,
    // waits for the window's next paint with everything else.
    void aTicksStepIsPaintedAtOnce() {
        Harness h;
        QVERIFY(h.start());
        auto* b = h.as<FuwaProgressBar>(el::ProgressBar1);
        QCoreApplication::processEvents();
        PaintCounter counter;
        int& paints = counter.paints;
        b->installEventFilter(&counter);
        int target = 0;
        FuwaTimer tick(nullptr, 30, [&] { h.form->screen().setPosition(el::ProgressBar1, target); });
        tick.setManual(true);
        for (int v : {1, 2, 50}) {
            target = v;
            paints = 0;
            tick.fire();
            QCOMPARE(paints, 1);
        }
        // Outside a tick nothing is painted until the event loop runs.
        paints = 0;
        h.form->screen().setPosition(el::ProgressBar1, 60);
        QCOMPARE(paints, 0);
        QVERIFY(QTest::qWaitFor([&] { return paints == 1; }, 5000));
        target = 0;
        paints = 0;
        tick.fire();
        QCOMPARE(paints, 0);
        QVERIFY(QTest::qWaitFor([&] { return paints == 1; }, 5000));
        QVERIFY(!FuwaTimer::ticking());
    }

    // A tick that leaves the bar where it is schedules no paint at all.
    void fullBarRepaintsNothing() {
        Harness h;
        QVERIFY(h.start());
        auto* b = h.as<FuwaProgressBar>(el::ProgressBar1);
        h.form->screen().setPosition(el::ProgressBar1, 100);
        QCoreApplication::processEvents();
        PaintCounter counter;
        b->installEventFilter(&counter);
        for (int i = 0; i < 10; ++i) {
            h.form->screen().setPosition(el::ProgressBar1, h.form->screen().position(el::ProgressBar1) + 1);
            QCoreApplication::processEvents();
        }
        QCOMPARE(counter.paints, 0);
    }
};

}  // namespace fuwa::test

FUWA_TEST_MAIN(fuwa::test::BarsTest)
#include "bars_test.moc"
