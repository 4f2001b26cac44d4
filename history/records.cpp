// The drills themselves: writing one with its keys (and its day's sums),
// reading them all back one at a time, and deleting them.
#include <algorithm>
#include <utility>

#include "store.h"
#include "store_impl.h"

namespace fuwa::history {

namespace {

// The drill's own row; returns its id.
std::int64_t InsertDrill(const Db& db, const DrillRecord& record) {
    Stmt drill(db,
               "INSERT INTO drill (local_time, mode, layout, ended_by, questions, misses, spaces, "
               "accuracy, chars_per_minute, grade, key_hits, key_total_ms) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    drill.bind(1, record.localTime)
        .bind(2, std::int64_t{record.mode})
        .bind(3, std::int64_t{record.layout})
        .bind(4, std::string(record.endedBy == EndedBy::Clock ? "clock" : "space"))
        .bind(5, std::int64_t{record.questions})
        .bind(6, std::int64_t{record.misses})
        .bind(7, std::int64_t{record.spaces})
        .bind(8, record.accuracy);
    if (record.charsPerMinute)
        drill.bind(9, std::int64_t{*record.charsPerMinute});
    else
        drill.bindNull(9);
    if (record.grade.empty())
        drill.bindNull(10);
    else
        drill.bind(10, record.grade);
    std::int64_t hits = 0, totalMs = 0;
    for (const KeyRecord& k : record.keys) hits += k.hits, totalMs += k.totalMs;
    drill.bind(11, hits).bind(12, totalMs);
    drill.run();
    return sqlite3_last_insert_rowid(db.h);
}

void InsertKeys(const Db& db, std::int64_t id, const std::vector<KeyRecord>& keys) {
    Stmt key(db, "INSERT INTO drill_key (drill_id, key, hits, total_ms, misses) VALUES (?1, ?2, ?3, ?4, ?5)");
    Stmt wrong(db, "INSERT INTO drill_key_wrong (drill_id, key, typed, count) VALUES (?1, ?2, ?3, ?4)");
    for (const KeyRecord& k : keys) {
        const std::int64_t code = static_cast<unsigned char>(k.key);
        key.bind(1, id)
            .bind(2, code)
            .bind(3, std::int64_t{k.hits})
            .bind(4, std::int64_t{k.totalMs})
            .bind(5, std::int64_t{k.misses});
        key.run();
        for (const auto& [typed, count] : k.wrong) {
            wrong.bind(1, id)
                .bind(2, code)
                .bind(3, std::int64_t{static_cast<unsigned char>(typed)})
                .bind(4, std::int64_t{count});
            wrong.run();
        }
    }
}

// The day's sums from the rows just written.
void AddToDaySums(const Db& db, std::int64_t id) {
    Stmt dayKeys(db,
                 "INSERT INTO day_key (layout, day, key, hits, total_ms, misses) "
                 "SELECT drill.layout, substr(drill.local_time, 1, 10), k.key, k.hits, k.total_ms, "
                 "k.misses FROM drill JOIN drill_key AS k ON k.drill_id = drill.id WHERE drill.id = ?1 "
                 "ON CONFLICT DO UPDATE SET hits = hits + excluded.hits, "
                 "total_ms = total_ms + excluded.total_ms, misses = misses + excluded.misses");
    dayKeys.bind(1, id).run();
    Stmt dayWrong(db,
                  "INSERT INTO day_key_wrong (layout, day, key, typed, count) "
                  "SELECT drill.layout, substr(drill.local_time, 1, 10), w.key, w.typed, w.count "
                  "FROM drill JOIN drill_key_wrong AS w ON w.drill_id = drill.id WHERE drill.id = ?1 "
                  "ON CONFLICT DO UPDATE SET count = count + excluded.count");
    dayWrong.bind(1, id).run();
}

DrillRecord DrillOf(const Stmt& drills) {
    DrillRecord r;
    r.id = drills.integer(0);
    r.localTime = drills.text(1);
    r.mode = static_cast<int>(drills.integer(2));
    r.layout = static_cast<int>(drills.integer(3));
    r.endedBy = drills.text(4) == "clock" ? EndedBy::Clock : EndedBy::Space;
    r.questions = static_cast<std::int32_t>(drills.integer(5));
    r.misses = static_cast<std::int32_t>(drills.integer(6));
    r.spaces = static_cast<std::int32_t>(drills.integer(7));
    r.accuracy = drills.real(8);
    if (!drills.isNull(9)) r.charsPerMinute = static_cast<std::int32_t>(drills.integer(9));
    r.grade = drills.text(10);
    return r;
}

// Takes the rows of drill `r` from two readers ordered by drill, passing
// over rows of no drill (none is written so); `*row` says whether the
// reader stands on a row.
void ReadKeys(DrillRecord& r, Stmt& keys, bool* keyRow, Stmt& wrong, bool* wrongRow) {
    while (*keyRow && keys.integer(0) < r.id) *keyRow = keys.step();
    for (; *keyRow && keys.integer(0) == r.id; *keyRow = keys.step()) {
        KeyRecord k;
        k.key = static_cast<char>(keys.integer(1));
        k.hits = static_cast<std::uint32_t>(keys.integer(2));
        k.totalMs = static_cast<std::uint32_t>(keys.integer(3));
        k.misses = static_cast<std::uint32_t>(keys.integer(4));
        r.keys.push_back(std::move(k));
    }
    while (*wrongRow && wrong.integer(0) < r.id) *wrongRow = wrong.step();
    for (; *wrongRow && wrong.integer(0) == r.id; *wrongRow = wrong.step()) {
        const char key = static_cast<char>(wrong.integer(1));
        // Both in the order of the codes, as they were read.
        const auto k = std::lower_bound(r.keys.begin(), r.keys.end(), key, [](const KeyRecord& x, char c) {
            return static_cast<unsigned char>(x.key) < static_cast<unsigned char>(c);
        });
        if (k != r.keys.end() && k->key == key)
            k->wrong[static_cast<char>(wrong.integer(2))] = static_cast<std::uint32_t>(wrong.integer(3));
    }
}

}  // namespace

bool Store::add(DrillRecord& record) {
    std::int64_t id = 0;
    const bool ok = impl_->guard([&] {
        impl_->write([&](const Db& db) {
            id = InsertDrill(db, record);
            InsertKeys(db, id, record.keys);
            AddToDaySums(db, id);
        });
    });
    if (ok) record.id = id;
    return ok;
}

bool Store::forEach(const std::function<bool(const DrillRecord&)>& visit) {
    return impl_->read([&](const Db& db, int) {
        // Three readers in step, each in the order of its primary key, so
        // that only the drill being visited is held.
        Stmt drills(db,
                    "SELECT id, local_time, mode, layout, ended_by, questions, misses, spaces, accuracy, "
                    "chars_per_minute, grade FROM drill ORDER BY id");
        Stmt keys(db, "SELECT drill_id, key, hits, total_ms, misses FROM drill_key ORDER BY drill_id, key");
        Stmt wrong(db,
                   "SELECT drill_id, key, typed, count FROM drill_key_wrong ORDER BY drill_id, key, typed");
        bool keyRow = keys.step(), wrongRow = wrong.step();
        while (drills.step()) {
            DrillRecord r = DrillOf(drills);
            ReadKeys(r, keys, &keyRow, wrong, &wrongRow);
            if (!visit(r)) break;
        }
    });
}

bool Store::deleteAll() {
    return impl_->guard([&] {
        impl_->write([](const Db& db) {
            // Deleted records leave nothing readable behind in the file.
            db.exec("PRAGMA secure_delete=ON");
            db.exec(
                "DELETE FROM drill_key_wrong; DELETE FROM drill_key; DELETE FROM drill; "
                "DELETE FROM day_key_wrong; DELETE FROM day_key");
        });
    });
}

}  // namespace fuwa::history
