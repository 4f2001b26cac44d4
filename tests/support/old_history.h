// History files as the older versions of the program wrote them, for the
// tests of their upgrade.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "record.h"

namespace fuwa::history::test {

// A file of the first to the fourth version holding `records` (given ids 1,
// 2, ...; their kana units left out before the fourth, which first kept
// them, and their keys per minute always, as no such version kept them),
// written as that program wrote it. Empty on success, else SQLite's message.
std::string MakeOldFile(const std::filesystem::path& p, const std::vector<DrillRecord>& records, int version);

}  // namespace fuwa::history::test
