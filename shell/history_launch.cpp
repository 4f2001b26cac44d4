/*
 * Loads the history window's module and turns the outcome into an exit status: the module's own
 * result, or 1 after an error report.
 */
#include "history_launch.h"

#include "application.h"
#include "history_module.h"
#include "modules.h"

namespace fuwa {

namespace fs = std::filesystem;

int RunHistoryWindow(const fs::path& programDir) {
    const LoadedModule m = LoadModule(programDir, kHistoryModuleName, kRunHistorySymbol);
    if (m.entry != nullptr) return reinterpret_cast<RunHistoryFn>(m.entry)();
    // A module that was found but gave no entry is reported with the loader's error; one not
    // found, with the two places searched.
    if (m.found) {
        ReportError(
            QStringLiteral("記録の画面を開けません（%1）。").arg(QString::fromLocal8Bit(m.error.c_str())));
    } else {
        ReportError(QStringLiteral("記録の画面のモジュール %1 が「%2」にも「%3」にもありません。")
                        .arg(QString::fromUtf8(kHistoryModuleName), QString::fromStdString(m.places[0]),
                             QString::fromStdString(m.places[1])));
    }
    return 1;
}

}  // namespace fuwa
