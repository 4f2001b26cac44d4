#include "old_history.h"

#include <sqlite3.h>

#include "modes.h"

namespace fuwa::history::test {

namespace {

// The tables of the first version, as the program before the sums made them.
constexpr const char* kVersion1Schema = R"sql(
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
PRAGMA application_id=1179998017;
PRAGMA user_version=1;
)sql";

// What the second version added to them, as its upgrade did.
constexpr const char* kVersion2Schema = R"sql(
ALTER TABLE drill ADD COLUMN key_hits INTEGER NOT NULL DEFAULT 0;
ALTER TABLE drill ADD COLUMN key_total_ms INTEGER NOT NULL DEFAULT 0;
CREATE INDEX drill_by_time ON drill (local_time);
CREATE INDEX drill_by_layout ON drill (layout, local_time);
CREATE INDEX drill_by_mode ON drill (mode, layout, local_time);
PRAGMA user_version=2;
)sql";

// What the third version added to those, as its upgrade did.
constexpr const char* kVersion3Schema = R"sql(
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
PRAGMA user_version=3;
)sql";

// The day sums of the third version's drills, as it kept them drill by drill.
constexpr const char* kVersion3DaySums = R"sql(
INSERT INTO day_key (layout, day, key, hits, total_ms, misses)
  SELECT drill.layout, substr(drill.local_time, 1, 10), k.key, sum(k.hits), sum(k.total_ms), sum(k.misses)
  FROM drill JOIN drill_key AS k ON k.drill_id = drill.id GROUP BY 1, 2, 3;
INSERT INTO day_key_wrong (layout, day, key, typed, count)
  SELECT drill.layout, substr(drill.local_time, 1, 10), w.key, w.typed, sum(w.count)
  FROM drill JOIN drill_key_wrong AS w ON w.drill_id = drill.id GROUP BY 1, 2, 3, 4;
)sql";

struct Failed {
    std::string message;
};

void Check(sqlite3* db, int rc, int want = SQLITE_OK) {
    if (rc != want) throw Failed{sqlite3_errmsg(db)};
}

void Insert(sqlite3* db, sqlite3_stmt* drill, sqlite3_stmt* key, sqlite3_stmt* wrong, const DrillRecord& r,
            int version) {
    sqlite3_bind_text(drill, 1, r.localTime.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(drill, 2, r.mode);
    sqlite3_bind_int(drill, 3, r.layout);
    sqlite3_bind_text(drill, 4, r.endedBy == EndedBy::Clock ? "clock" : "space", -1, SQLITE_STATIC);
    sqlite3_bind_int(drill, 5, r.questions);
    sqlite3_bind_int(drill, 6, r.misses);
    sqlite3_bind_int(drill, 7, r.spaces);
    sqlite3_bind_double(drill, 8, r.accuracy);
    if (r.charsPerMinute)
        sqlite3_bind_int(drill, 9, *r.charsPerMinute);
    else
        sqlite3_bind_null(drill, 9);
    if (r.grade.empty())
        sqlite3_bind_null(drill, 10);
    else
        sqlite3_bind_text(drill, 10, r.grade.c_str(), -1, SQLITE_TRANSIENT);
    // No such version kept kana units.
    const std::vector<ItemRecord> none;
    const std::vector<ItemRecord>& keys = ItemsOf(r.mode) == ItemKind::Key ? r.items : none;
    if (version >= 2) {
        sqlite3_int64 hits = 0, totalMs = 0;
        for (const ItemRecord& k : keys) hits += k.hits, totalMs += k.totalMs;
        sqlite3_bind_int64(drill, 11, hits);
        sqlite3_bind_int64(drill, 12, totalMs);
    }
    Check(db, sqlite3_step(drill), SQLITE_DONE);
    sqlite3_reset(drill);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    for (const ItemRecord& k : keys) {
        const int code = static_cast<unsigned char>(k.key());
        sqlite3_bind_int64(key, 1, id);
        sqlite3_bind_int(key, 2, code);
        sqlite3_bind_int64(key, 3, k.hits);
        sqlite3_bind_int64(key, 4, k.totalMs);
        sqlite3_bind_int64(key, 5, k.misses);
        Check(db, sqlite3_step(key), SQLITE_DONE);
        sqlite3_reset(key);
        for (const auto& [typed, count] : k.wrong) {
            sqlite3_bind_int64(wrong, 1, id);
            sqlite3_bind_int(wrong, 2, code);
            sqlite3_bind_int(wrong, 3, static_cast<unsigned char>(typed));
            sqlite3_bind_int64(wrong, 4, count);
            Check(db, sqlite3_step(wrong), SQLITE_DONE);
            sqlite3_reset(wrong);
        }
    }
}

}  // namespace

std::string MakeOldFile(const std::filesystem::path& p, const std::vector<DrillRecord>& records,
                        int version) {
    std::filesystem::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    sqlite3_stmt *drill = nullptr, *key = nullptr, *wrong = nullptr;
    std::string error;
    try {
        Check(db, sqlite3_open(p.c_str(), &db));
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Check(db, sqlite3_exec(db, kVersion1Schema, nullptr, nullptr, nullptr));
        if (version >= 2) Check(db, sqlite3_exec(db, kVersion2Schema, nullptr, nullptr, nullptr));
        if (version >= 3) Check(db, sqlite3_exec(db, kVersion3Schema, nullptr, nullptr, nullptr));
        Check(db, sqlite3_prepare_v2(
                      db,
                      version < 2 ? "INSERT INTO drill (local_time, mode, layout, ended_by, questions, "
                                    "misses, spaces, accuracy, chars_per_minute, grade) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                                  : "INSERT INTO drill (local_time, mode, layout, ended_by, questions, "
                                    "misses, spaces, accuracy, chars_per_minute, grade, key_hits, "
                                    "key_total_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      -1, &drill, nullptr));
        Check(db, sqlite3_prepare_v2(db, "INSERT INTO drill_key VALUES (?, ?, ?, ?, ?)", -1, &key, nullptr));
        Check(db,
              sqlite3_prepare_v2(db, "INSERT INTO drill_key_wrong VALUES (?, ?, ?, ?)", -1, &wrong, nullptr));
        for (const DrillRecord& r : records) Insert(db, drill, key, wrong, r, version);
        if (version >= 3) Check(db, sqlite3_exec(db, kVersion3DaySums, nullptr, nullptr, nullptr));
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (const Failed& f) {
        error = f.message.empty() ? "failed" : f.message;
    }
    sqlite3_finalize(drill);
    sqlite3_finalize(key);
    sqlite3_finalize(wrong);
    sqlite3_close(db);
    return error;
}

}  // namespace fuwa::history::test
