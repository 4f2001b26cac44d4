#include "schema.h"

#include <string>

namespace fuwa::history {

namespace {

// "FUWA": tells our file from any other SQLite database.
constexpr int kApplicationId = 0x46555741;

// The first version's tables. A new file is made as a first version, then
// brought up to date the way an old file is, so that both end up the same.
// Keys and typed characters are kept by their codes. A miss always belongs to
// a key of the drill, so key rows are written before their wrong keys.
constexpr const char* kSchemaVersion1 = R"sql(
CREATE TABLE drill (
  id INTEGER PRIMARY KEY,
  local_time TEXT NOT NULL,
  mode INTEGER NOT NULL,
  layout INTEGER NOT NULL,
  ended_by TEXT NOT NULL CHECK (ended_by IN ('space', 'clock')),
  questions INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  spaces INTEGER NOT NULL,
  accuracy REAL NOT NULL,
  chars_per_minute INTEGER,
  grade TEXT
);
CREATE TABLE drill_key (
  drill_id INTEGER NOT NULL REFERENCES drill (id) ON DELETE CASCADE,
  key INTEGER NOT NULL,
  hits INTEGER NOT NULL,
  total_ms INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  PRIMARY KEY (drill_id, key)
) WITHOUT ROWID;
CREATE TABLE drill_key_wrong (
  drill_id INTEGER NOT NULL,
  key INTEGER NOT NULL,
  typed INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (drill_id, key, typed),
  FOREIGN KEY (drill_id, key) REFERENCES drill_key (drill_id, key) ON DELETE CASCADE
) WITHOUT ROWID;
CREATE TABLE setting (
  name TEXT PRIMARY KEY,
  value
) WITHOUT ROWID;
)sql";

// Version 2: what sums over years of drills need. Each drill carries its keys'
// hits and reaction time, so that a chart of mean reaction times reads the
// drills alone rather than twenty key rows each; the indexes serve the sums
// by time, by layout (with the keys of the drills found) and by mode.
constexpr const char* kToVersion2 = R"sql(
ALTER TABLE drill ADD COLUMN key_hits INTEGER NOT NULL DEFAULT 0;
ALTER TABLE drill ADD COLUMN key_total_ms INTEGER NOT NULL DEFAULT 0;
UPDATE drill SET (key_hits, key_total_ms) =
  (SELECT coalesce(sum(hits), 0), coalesce(sum(total_ms), 0) FROM drill_key WHERE drill_id = drill.id);
CREATE INDEX drill_by_time ON drill (local_time);
CREATE INDEX drill_by_layout ON drill (layout, local_time);
CREATE INDEX drill_by_mode ON drill (mode, layout, local_time);
)sql";

// Version 3: the keys of each layout summed by day, so that a key sum over
// years reads a few rows a day rather than the key rows of every drill. A
// day is the first ten characters of the drill's time, so that a time that
// does not read still has one. The drills of one mode by day come from an
// index that holds all a day's sum needs, in the order it sums them.
constexpr const char* kToVersion3 = R"sql(
DROP INDEX drill_by_mode;
CREATE INDEX drill_by_mode_day ON drill
  (mode, substr(local_time, 1, 10), layout, local_time, accuracy, chars_per_minute, key_hits, key_total_ms);
CREATE TABLE day_key (
  layout INTEGER NOT NULL,
  day TEXT NOT NULL,
  key INTEGER NOT NULL,
  hits INTEGER NOT NULL,
  total_ms INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  PRIMARY KEY (layout, day, key)
) WITHOUT ROWID;
CREATE TABLE day_key_wrong (
  layout INTEGER NOT NULL,
  day TEXT NOT NULL,
  key INTEGER NOT NULL,
  typed INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (layout, day, key, typed)
) WITHOUT ROWID;
INSERT INTO day_key (layout, day, key, hits, total_ms, misses)
  SELECT drill.layout, substr(drill.local_time, 1, 10), k.key, sum(k.hits), sum(k.total_ms), sum(k.misses)
  FROM drill JOIN drill_key AS k ON k.drill_id = drill.id GROUP BY 1, 2, 3;
INSERT INTO day_key_wrong (layout, day, key, typed, count)
  SELECT drill.layout, substr(drill.local_time, 1, 10), w.key, w.typed, sum(w.count)
  FROM drill JOIN drill_key_wrong AS w ON w.drill_id = drill.id GROUP BY 1, 2, 3, 4;
)sql";

// Version 4: the kana units of the romaji drill, kept as a drill's keys are
// but by their text, in tables of their own so that the keyboard's sums
// never see them.
constexpr const char* kToVersion4 = R"sql(
CREATE TABLE drill_unit (
  drill_id INTEGER NOT NULL REFERENCES drill (id) ON DELETE CASCADE,
  unit TEXT NOT NULL,
  hits INTEGER NOT NULL,
  total_ms INTEGER NOT NULL,
  misses INTEGER NOT NULL,
  PRIMARY KEY (drill_id, unit)
) WITHOUT ROWID;
CREATE TABLE drill_unit_wrong (
  drill_id INTEGER NOT NULL,
  unit TEXT NOT NULL,
  typed INTEGER NOT NULL,
  count INTEGER NOT NULL,
  PRIMARY KEY (drill_id, unit, typed),
  FOREIGN KEY (drill_id, unit) REFERENCES drill_unit (drill_id, unit) ON DELETE CASCADE
) WITHOUT ROWID;
)sql";

// Version 5: the keys a minute of the drills that give their speed, beside
// their characters; the index by mode and day takes them, so that it still
// holds all a day's sum needs.
constexpr const char* kToVersion5 = R"sql(
ALTER TABLE drill ADD COLUMN keys_per_minute INTEGER;
DROP INDEX drill_by_mode_day;
CREATE INDEX drill_by_mode_day ON drill (mode, substr(local_time, 1, 10), layout, local_time, accuracy,
  chars_per_minute, keys_per_minute, key_hits, key_total_ms);
)sql";

}  // namespace

int SchemaVersion(const Db& db) {
    const std::int64_t version = FirstInteger(db, "PRAGMA user_version");
    const std::int64_t app = FirstInteger(db, "PRAGMA application_id");
    if (app == kApplicationId) {
        if (version > kSchemaVersion) throw Trouble{StoreState::Newer, {}};
        if (version >= 1) return static_cast<int>(version);
    }
    if (app != 0 || version != 0 || FirstInteger(db, "SELECT count(*) FROM sqlite_master") != 0)
        throw Trouble{StoreState::Damaged, "not a history file"};
    return 0;
}

void Upgrade(const Db& db, int from) {
    if (from < 1) {
        db.exec(kSchemaVersion1);
        db.exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    }
    if (from < 2) db.exec(kToVersion2);
    if (from < 3) db.exec(kToVersion3);
    if (from < 4) db.exec(kToVersion4);
    if (from < 5) db.exec(kToVersion5);
    db.exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
}

}  // namespace fuwa::history
