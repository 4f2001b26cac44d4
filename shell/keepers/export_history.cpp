#include "export_history.h"

#include <cstdio>

#include "pending.h"
#include "store.h"

namespace fuwa {

int ExportHistory(const std::filesystem::path& historyFile, const std::string& csvPath) {
    history::Store store(historyFile);
    // Drills an earlier run kept beside the file are part of the history.
    history::WritePending(store, history::PendingFile(historyFile));
    const std::string why = history::ExportCsv(store, csvPath);
    if (why.empty()) return 0;
    std::fprintf(stderr, "fuwarin: 記録を書き出せません / cannot export the history: %s\n", why.c_str());
    return 1;
}

}  // namespace fuwa
