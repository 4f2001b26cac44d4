// The drill clock keeps to the schedule its start set: every deadline of
// Timer3 is the drill's start plus whole seconds, however late a tick comes
// or how many keys come with it, so sixty ticks last sixty seconds. Lateness
// is made here, not waited for: each tick holds the event loop past the next
// deadline, so a clock that counted from its ticks would show it at once.
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include "shell_test.h"

using namespace fuwa;
using fuwa::test::Harness;

class ClockTest : public QObject {
    Q_OBJECT

private slots:
    void ticksKeepToTheStart() {
        Harness h;
        QVERIFY(h.start());
        h.form->screen().setManualTimers(false);
        const QTimer& clock = h.form->screen().timer(el::Timer3).systemTimer();
        h.key(Qt::Key_F1);
        h.key(' ');
        // read after the start: the clock's first deadline is at most a second away
        QElapsedTimer sinceStart;
        sinceStart.start();
        QVERIFY(h.engine().Running);
        QVERIFY(clock.isActive());
        const int period = clock.interval();
        QCOMPARE(period, 1000);

        constexpr int kTicks = 3;
        int ticks = 0;
        QStringList late;
        QObject::connect(&clock, &QTimer::timeout, [&] {
            ++ticks;
            for (int i = 0; i < 5; ++i) h.key(h.target());
            const qint64 next = sinceStart.elapsed() + clock.remainingTime();
            if (next > qint64(period) * (ticks + 1) + 5)
                late << QString("tick %1: next deadline %2 ms after the start").arg(ticks).arg(next);
            if (ticks < kTicks) QThread::msleep(period + period / 50);
        });
        QVERIFY(QTest::qWaitFor([&] { return ticks >= kTicks; }, 30000));
        QVERIFY2(late.isEmpty(), qPrintable(late.join("; ")));
        QVERIFY(h.engine().Running);
    }
};

FUWA_TEST_MAIN(ClockTest)
#include "clock_test.moc"
