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

// What the fourth version added to those, as its upgrade did: the kana units.
constexpr const char* kVersion4Schema = R"sql(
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
PRAGMA user_version=4;
)sql";

struct Failed {
    std::string message;
};

void Check(sqlite3* db, int rc, int want = SQLITE_OK) {
    if (rc != want) throw Failed{sqlite3_errmsg(db)};
}

// The statements that write a pair of item tables: the items, and the keys
// typed instead.
struct ItemStatements {
    sqlite3_stmt* item = nullptr;
    sqlite3_stmt* wrong = nullptr;
};

// A drill's items into their pair: keys by their codes, units by their text.
void InsertItems(sqlite3* db, const ItemStatements& st, sqlite3_int64 id,
                 const std::vector<ItemRecord>& items, bool byCode) {
    auto bindItem = [&](sqlite3_stmt* s, const ItemRecord& i) {
        if (byCode)
            sqlite3_bind_int(s, 2, static_cast<unsigned char>(i.key()));
        else
            sqlite3_bind_text(s, 2, i.item.c_str(), -1, SQLITE_TRANSIENT);
    };
    for (const ItemRecord& i : items) {
        sqlite3_bind_int64(st.item, 1, id);
        bindItem(st.item, i);
        sqlite3_bind_int64(st.item, 3, i.hits);
        sqlite3_bind_int64(st.item, 4, i.totalMs);
        sqlite3_bind_int64(st.item, 5, i.misses);
        Check(db, sqlite3_step(st.item), SQLITE_DONE);
        sqlite3_reset(st.item);
        for (const auto& [typed, count] : i.wrong) {
            sqlite3_bind_int64(st.wrong, 1, id);
            bindItem(st.wrong, i);
            sqlite3_bind_int(st.wrong, 3, static_cast<unsigned char>(typed));
            sqlite3_bind_int64(st.wrong, 4, count);
            Check(db, sqlite3_step(st.wrong), SQLITE_DONE);
            sqlite3_reset(st.wrong);
        }
    }
}

void Insert(sqlite3* db, sqlite3_stmt* drill, const ItemStatements& keys, const ItemStatements& units,
            const DrillRecord& r, int version) {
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
    // Kana units from the fourth version on, counted as the drill's keys.
    const bool unitDrill = ItemsOf(r.mode) == ItemKind::Unit;
    const std::vector<ItemRecord> none;
    const std::vector<ItemRecord>& kept = unitDrill && version < 4 ? none : r.items;
    if (version >= 2) {
        sqlite3_int64 hits = 0, totalMs = 0;
        for (const ItemRecord& i : kept) hits += i.hits, totalMs += i.totalMs;
        sqlite3_bind_int64(drill, 11, hits);
        sqlite3_bind_int64(drill, 12, totalMs);
    }
    Check(db, sqlite3_step(drill), SQLITE_DONE);
    sqlite3_reset(drill);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    InsertItems(db, unitDrill ? units : keys, id, kept, !unitDrill);
}

void Prepare(sqlite3* db, const char* sql, sqlite3_stmt** st) {
    Check(db, sqlite3_prepare_v2(db, sql, -1, st, nullptr));
}

}  // namespace

std::string MakeOldFile(const std::filesystem::path& p, const std::vector<DrillRecord>& records,
                        int version) {
    std::filesystem::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    sqlite3_stmt* drill = nullptr;
    ItemStatements keys, units;
    std::string error;
    try {
        Check(db, sqlite3_open(p.c_str(), &db));
        Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr));
        Check(db, sqlite3_exec(db, kVersion1Schema, nullptr, nullptr, nullptr));
        if (version >= 2) Check(db, sqlite3_exec(db, kVersion2Schema, nullptr, nullptr, nullptr));
        if (version >= 3) Check(db, sqlite3_exec(db, kVersion3Schema, nullptr, nullptr, nullptr));
        if (version >= 4) Check(db, sqlite3_exec(db, kVersion4Schema, nullptr, nullptr, nullptr));
        Prepare(db,
                version < 2 ? "INSERT INTO drill (local_time, mode, layout, ended_by, questions, "
                              "misses, spaces, accuracy, chars_per_minute, grade) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"
                            : "INSERT INTO drill (local_time, mode, layout, ended_by, questions, "
                              "misses, spaces, accuracy, chars_per_minute, grade, key_hits, "
                              "key_total_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                &drill);
        Prepare(db, "INSERT INTO drill_key VALUES (?, ?, ?, ?, ?)", &keys.item);
        Prepare(db, "INSERT INTO drill_key_wrong VALUES (?, ?, ?, ?)", &keys.wrong);
        if (version >= 4) {
            Prepare(db, "INSERT INTO drill_unit VALUES (?, ?, ?, ?, ?)", &units.item);
            Prepare(db, "INSERT INTO drill_unit_wrong VALUES (?, ?, ?, ?)", &units.wrong);
        }
        for (const DrillRecord& r : records) Insert(db, drill, keys, units, r, version);
        if (version >= 3) Check(db, sqlite3_exec(db, kVersion3DaySums, nullptr, nullptr, nullptr));
        Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr));
    } catch (const Failed& f) {
        error = f.message.empty() ? "failed" : f.message;
    }
    for (sqlite3_stmt* st : {drill, keys.item, keys.wrong, units.item, units.wrong}) sqlite3_finalize(st);
    sqlite3_close(db);
    return error;
}

}  // namespace fuwa::history::test
