// History files as the older versions of the program wrote them, for the
// tests of their upgrade.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "record.h"

namespace fuwa::history::test {

// A file of the first or second version holding `records` (given ids 1, 2,
// ...), written as that program wrote it. Empty on success, else SQLite's
// message.
std::string MakeOldFile(const std::filesystem::path& p, const std::vector<DrillRecord>& records, int version);

}  // namespace fuwa::history::test
