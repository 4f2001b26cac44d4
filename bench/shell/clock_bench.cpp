// The drill clock: wall time of the 60 ticks of Timer3 in a real drill, with
// the question bar's timer running beside it. That the ticks keep to their
// schedule is a test (shell.clock_test); this prints what this machine makes of it.
#include <QTimer>
#include <QWindow>

#include <cmath>

#include "application.h"
#include "bench_util.h"
#include "main_window.h"
#include "widgets.h"

int main(int argc, char** argv) {
    using namespace fuwa;
    using bench::Clock;
    bench::BenchWindow shown(argc, argv);
    FuwaApplication& app = shown.app;
    TFuwaForm1& form = shown.form;

    std::vector<Clock::time_point> ticks;
    QObject::connect(&form.screen().timer(el::Timer3).systemTimer(), &QTimer::timeout,
                     [&] { ticks.push_back(Clock::now()); });
    Clock::time_point start;
    QTimer::singleShot(200, [&] {
        form.ActOKExecute();
        start = Clock::now();
        form.engine().FormKeyPress(U' ');  // Timer3 starts here
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ticks.size() >= 60 && !form.engine().Running) app.quit();
    });
    poll.start(100);
    app.exec();

    const double total = bench::Ms(ticks.at(59) - start);
    double worst = 0;
    for (std::size_t i = 0; i < 60; ++i)
        worst = std::max(worst, std::abs(bench::Ms(ticks[i] - start) - 1000.0 * double(i + 1)));
    std::printf("60 ticks of Timer3: %.3f s (goal 60.000 s +- 20 ms)\n", total / 1000.0);
    std::printf("largest distance of a tick from its second: %.3f ms\n", worst);
    std::printf("offset of ticks 1, 10, 30, 60 from their seconds: %.3f, %.3f, %.3f, %.3f ms\n",
                bench::Ms(ticks[0] - start) - 1000.0, bench::Ms(ticks[9] - start) - 10000.0,
                bench::Ms(ticks[29] - start) - 30000.0, bench::Ms(ticks[59] - start) - 60000.0);
    return 0;
}
