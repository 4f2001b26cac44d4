#include "history_launch.h"

#include <dlfcn.h>

#include <system_error>

#include "application.h"
#include "history_module.h"

namespace fuwa {

namespace fs = std::filesystem;

int RunHistoryWindow(const fs::path& programDir) {
    const fs::path places[] = {
        programDir / kHistoryModuleName,
        (programDir / ".." / "lib" / "fuwarin" / "modules" / kHistoryModuleName).lexically_normal()};
    for (const fs::path& p : places) {
        std::error_code ec;
        if (!fs::exists(p, ec)) continue;
        // Never closed: the window's classes live in it until the process ends.
        void* module = dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL);
        auto run = module ? reinterpret_cast<RunHistoryFn>(dlsym(module, kRunHistorySymbol)) : nullptr;
        if (run == nullptr) {
            ReportError(
                QStringLiteral("記録の画面を開けません（%1）。").arg(QString::fromLocal8Bit(dlerror())));
            return 1;
        }
        return run();
    }
    ReportError(QStringLiteral("記録の画面のモジュール %1 が「%2」にも「%3」にもありません。")
                    .arg(QString::fromUtf8(kHistoryModuleName),
                         QString::fromStdString(places[0].parent_path()),
                         QString::fromStdString(places[1].parent_path())));
    return 1;
}

}  // namespace fuwa
