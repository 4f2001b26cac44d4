#include "quit_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace fuwa {

namespace {

// The handler's only way out: a byte down a pipe, which the event loop reads.
int g_wakeUp = -1;

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wakeUp, &byte, 1);
    errno = saved;
}

// A quit before the event loop runs (the splash's pause, a box at start-up)
// is lost: it is asked again until the loop is there to take it.
void Quit() {
    QCoreApplication::quit();
    QTimer::singleShot(100, QCoreApplication::instance(), Quit);
}

}  // namespace

void QuitOnSignals() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "fuwarin: no pipe for the signals (%s); they end the program at once\n",
                     std::strerror(errno));
        return;
    }
    g_wakeUp = fds[1];
    auto* notifier = new QSocketNotifier(fds[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd = fds[0]] {
        char bytes[16];
        while (::read(fd, bytes, sizeof bytes) > 0) {}
        Quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
}

}  // namespace fuwa
