// Drills that ended while another program held the history file, kept
// beside it in a file of the same kind until the history can take them. The
// file is only ever touched under a lock of its own, so that programs
// keeping and writing drills at once neither lose one nor write one twice.
#pragma once

#include <filesystem>
#include <string>

#include "record.h"
#include "store.h"

namespace fuwa::history {

// Beside the history file: history.pending.
std::filesystem::path PendingFile(const std::filesystem::path& historyFile);

// Keeps `record` in `pending`, after the drills already there. Empty on
// success; otherwise one line for the user.
std::string KeepPending(const std::filesystem::path& pending, DrillRecord record);

// Writes the drills kept in `pending` into `store`, in the order they came,
// and forgets them once they are in: the file goes when all are. None is
// written while recording is off; they are forgotten. True when none is
// left waiting (nor was), false when some still wait (the history cannot
// take them, or the file cannot be read).
bool WritePending(Store& store, const std::filesystem::path& pending);

}  // namespace fuwa::history
