// The history file's tables: which version a file holds, and bringing an
// older one up to date.
#pragma once

#include <string_view>

#include "sqlite.h"

namespace fuwa::history {

inline constexpr int kSchemaVersion = 4;

// The version of our tables in the file, 0 for an empty database (ours to
// fill); throws when it is somebody else's or newer than this program.
// Reading the header also finds a file that is no database at all.
int SchemaVersion(const Db& db);

// Brings the tables from `from` up to this program's version, inside the
// caller's write transaction: a kill on the way leaves the file as it was.
void Upgrade(const Db& db, int from);

// The drills of a first-version file as version 2 has them, for reading one
// that cannot be brought up to date (a read-only file or folder).
inline constexpr std::string_view kDrillsOfVersion1 =
    "(SELECT *, (SELECT coalesce(sum(hits), 0) FROM drill_key WHERE drill_id = drill.id) AS key_hits, "
    "(SELECT coalesce(sum(total_ms), 0) FROM drill_key WHERE drill_id = drill.id) AS key_total_ms "
    "FROM drill) AS drill";

}  // namespace fuwa::history
