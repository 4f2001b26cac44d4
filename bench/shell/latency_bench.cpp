// Key-to-paint latency: from a key press handed to the window to the end of
// the repaint that shows the next target character, over 1,000 correct presses.
#include <QEvent>
#include <QTest>
#include <QWindow>

#include "application.h"
#include "bench_util.h"
#include "main_window.h"

namespace {

class PaintSeen : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted = true;
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace fuwa;
    using bench::Clock;
    bench::BenchWindow shown(argc, argv);
    TFuwaForm1& form = shown.form;
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    QWindow* window = form.windowHandle();
    QWidget* target = form.screen().widget("Label1");
    PaintSeen seen;
    target->installEventFilter(&seen);

    QTest::keyClick(window, Qt::Key_F1);
    QTest::keyClick(window, ' ');
    QCoreApplication::processEvents();

    constexpr int kPresses = 1000;
    std::vector<double> ms;
    ms.reserve(kPresses);
    for (int i = 0; i < kPresses && form.engine().Running; ++i) {
        const char c = static_cast<char>(form.engine().keys().CurrentKey);
        seen.painted = false;
        const auto t0 = Clock::now();
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, QString(QLatin1Char(c)), Qt::NoModifier);
        while (!seen.painted) QCoreApplication::processEvents();
        ms.push_back(bench::Ms(Clock::now() - t0));
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key_unknown, QString(QLatin1Char(c)), Qt::NoModifier);
    }
    std::printf("key-to-paint latency over %zu presses: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                ms.size(), bench::Percentile(ms, 0.5), bench::Percentile(ms, 0.99),
                bench::Percentile(ms, 1.0));
    std::printf("goal p99 < 2 ms: %s\n", bench::Percentile(ms, 0.99) < 2.0 ? "met" : "NOT met");
    return 0;
}
