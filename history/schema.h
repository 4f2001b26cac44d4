// The history file's tables: which version a file holds, and bringing an
// older one up to date.
#pragma once

#include <string_view>

#include "sqlite.h"

namespace fuwa::history {

inline constexpr int kSchemaVersion = 5;
// The first version whose drills keep their keys a minute.
inline constexpr int kKeysPerMinuteSince = 5;

// The version of our tables in the file, 0 for an empty database (ours to
// fill); throws when it is somebody else's or newer than this program.
// Reading the header also finds a file that is no database at all.
int SchemaVersion(const Db& db);

// Brings the tables from `from` up to this program's version, inside the
// caller's write transaction: a kill on the way leaves the file as it was.
void Upgrade(const Db& db, int from);

// The drills of an older file as this version has them, for reading one that
// cannot be brought up to date (a read-only file or folder): from the second
// version to the fourth, with no keys a minute...
inline constexpr std::string_view kDrillsBeforeVersion5 =
    "(SELECT *, NULL AS keys_per_minute FROM drill) AS drill";
// ...and of the first, with its key totals worked out besides.
inline constexpr std::string_view kDrillsOfVersion1 =
    "(SELECT *, (SELECT coalesce(sum(hits), 0) FROM drill_key WHERE drill_id = drill.id) AS key_hits, "
    "(SELECT coalesce(sum(total_ms), 0) FROM drill_key WHERE drill_id = drill.id) AS key_total_ms, "
    "NULL AS keys_per_minute FROM drill) AS drill";

}  // namespace fuwa::history
