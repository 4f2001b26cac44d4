// `fuwarin --export-history FILE`: the whole history as CSV, for scripts.
#pragma once

#include <string>

namespace fuwa {

// The exit status, having said on standard error why when it is not 0.
int ExportHistory(const std::string& csvPath);

}  // namespace fuwa
