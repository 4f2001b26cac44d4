// `fuwarin --export-history FILE`: the whole history as CSV, for scripts.
#pragma once

#include <filesystem>
#include <string>

namespace fuwa {

// The history file `historyFile` into `csvPath`. The exit status, having
// said on standard error why when it is not 0.
int ExportHistory(const std::filesystem::path& historyFile, const std::string& csvPath);

}  // namespace fuwa
