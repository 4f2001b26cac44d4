// The entry point the program looks up after loading this module.
#include <QApplication>
#include <QScreen>

#include "history_module.h"
#include "history_window.h"
#include "store.h"

extern "C" __attribute__((visibility("default"))) int fuwa_run_history() {
    using namespace fuwa::history;
    Store store(Store::DefaultPath());
    HistoryWindow window(store);
    // A normal window: most of the screen at first, the user's to resize.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size();
        window.resize(window.sizeHint().expandedTo(room * 3 / 4).boundedTo(room));
    }
    window.show();
    return QApplication::exec();
}
