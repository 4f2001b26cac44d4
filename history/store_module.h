// What the drill program asks of the history. The store and SQLite live in a
// module of their own, loaded when the first drill ends, so that neither the
// program's start-up nor its memory at the menu carries them.
#pragma once

#include <string>

#include "record.h"

namespace fuwa::history {

class HistoryFile {
public:
    virtual ~HistoryFile() = default;
    // Adds a finished drill unless recording is turned off in the file.
    // Empty when nothing went wrong; otherwise one line for the user.
    virtual std::string record(DrillRecord record) = 0;
    // Every record as CSV into `csvPath` ("-": standard output). Empty on
    // success; otherwise one line for the user.
    virtual std::string exportCsv(const std::string& csvPath) = 0;
};

// The module's one entry point: the history kept at `historyPath` (null: in
// the user's data folder), owned by the caller. Nothing on disk is touched
// until it is used.
extern "C" using OpenHistoryFn = HistoryFile * (*)(const char* historyPath);
inline constexpr const char* kOpenHistorySymbol = "fuwa_open_history";
inline constexpr const char* kStoreModuleName = "fuwarin-store.so";

}  // namespace fuwa::history
