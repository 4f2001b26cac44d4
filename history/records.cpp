// The drills themselves: writing one with its keys (and its day's sums) or
// its kana units, reading them all back one at a time, and deleting them.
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
    // The romaji drill's units count as its keys, for the chart of mean
    // reaction times that reads the drills alone.
    std::int64_t hits = 0, totalMs = 0;
    for (const KeyRecord& k : record.keys) hits += k.hits, totalMs += k.totalMs;
    for (const UnitRecord& u : record.units) hits += u.hits, totalMs += u.totalMs;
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

void InsertUnits(const Db& db, std::int64_t id, const std::vector<UnitRecord>& units) {
    Stmt unit(db,
              "INSERT INTO drill_unit (drill_id, unit, hits, total_ms, misses) VALUES (?1, ?2, ?3, ?4, ?5)");
    Stmt wrong(db, "INSERT INTO drill_unit_wrong (drill_id, unit, typed, count) VALUES (?1, ?2, ?3, ?4)");
    for (const UnitRecord& u : units) {
        unit.bind(1, id)
            .bind(2, u.unit)
            .bind(3, std::int64_t{u.hits})
            .bind(4, std::int64_t{u.totalMs})
            .bind(5, std::int64_t{u.misses});
        unit.run();
        for (const auto& [typed, count] : u.wrong) {
            wrong.bind(1, id)
                .bind(2, u.unit)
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

// A reader of rows ordered by drill, in step with the drills.
class InStep {
public:
    InStep(const Db& db, const char* sql) : st_(db, sql), on_(st_.step()) {}
    // Whether it stands on a row of drill `id`, passing over rows of earlier
    // drills (none is written so).
    bool at(std::int64_t id) {
        while (on_ && st_.integer(0) < id) on_ = st_.step();
        return on_ && st_.integer(0) == id;
    }
    void next() { on_ = st_.step(); }
    const Stmt& row() const { return st_; }

private:
    Stmt st_;
    bool on_;
};

// What a file from before the units, read as it is, gives for them.
constexpr const char* kNoRows = "SELECT NULL WHERE 0";

void ReadKeys(DrillRecord& r, InStep& keys, InStep& wrong) {
    for (; keys.at(r.id); keys.next()) {
        KeyRecord k;
        k.key = static_cast<char>(keys.row().integer(1));
        k.hits = static_cast<std::uint32_t>(keys.row().integer(2));
        k.totalMs = static_cast<std::uint32_t>(keys.row().integer(3));
        k.misses = static_cast<std::uint32_t>(keys.row().integer(4));
        r.keys.push_back(std::move(k));
    }
    for (; wrong.at(r.id); wrong.next()) {
        const char key = static_cast<char>(wrong.row().integer(1));
        // Both in the order of the codes, as they were read.
        const auto k = std::lower_bound(r.keys.begin(), r.keys.end(), key, [](const KeyRecord& x, char c) {
            return static_cast<unsigned char>(x.key) < static_cast<unsigned char>(c);
        });
        if (k != r.keys.end() && k->key == key)
            k->wrong[static_cast<char>(wrong.row().integer(2))] =
                static_cast<std::uint32_t>(wrong.row().integer(3));
    }
}

void ReadUnits(DrillRecord& r, InStep& units, InStep& wrong) {
    for (; units.at(r.id); units.next()) {
        UnitRecord u;
        u.unit = units.row().text(1);
        u.hits = static_cast<std::uint32_t>(units.row().integer(2));
        u.totalMs = static_cast<std::uint32_t>(units.row().integer(3));
        u.misses = static_cast<std::uint32_t>(units.row().integer(4));
        r.units.push_back(std::move(u));
    }
    for (; wrong.at(r.id); wrong.next()) {
        const std::string unit = wrong.row().text(1);
        // Both in SQLite's order of the text, which is std::string's.
        const auto u = std::lower_bound(r.units.begin(), r.units.end(), unit,
                                        [](const UnitRecord& x, const std::string& t) { return x.unit < t; });
        if (u != r.units.end() && u->unit == unit)
            u->wrong[static_cast<char>(wrong.row().integer(2))] =
                static_cast<std::uint32_t>(wrong.row().integer(3));
    }
}

}  // namespace

bool Store::add(DrillRecord& record) {
    std::int64_t id = 0;
    const bool ok = impl_->guard([&] {
        impl_->write([&](const Db& db) {
            id = InsertDrill(db, record);
            InsertKeys(db, id, record.keys);
            InsertUnits(db, id, record.units);
            AddToDaySums(db, id);
        });
    });
    if (ok) record.id = id;
    return ok;
}

bool Store::forEach(const std::function<bool(const DrillRecord&)>& visit) {
    return impl_->read([&](const Db& db, int version) {
        // Readers in step, each in the order of its primary key, so that
        // only the drill being visited is held.
        Stmt drills(db,
                    "SELECT id, local_time, mode, layout, ended_by, questions, misses, spaces, accuracy, "
                    "chars_per_minute, grade FROM drill ORDER BY id");
        InStep keys(db, "SELECT drill_id, key, hits, total_ms, misses FROM drill_key ORDER BY drill_id, key");
        InStep keyWrong(
            db, "SELECT drill_id, key, typed, count FROM drill_key_wrong ORDER BY drill_id, key, typed");
        InStep units(db, version < 4 ? kNoRows
                                     : "SELECT drill_id, unit, hits, total_ms, misses FROM drill_unit "
                                       "ORDER BY drill_id, unit");
        InStep unitWrong(db, version < 4 ? kNoRows
                                         : "SELECT drill_id, unit, typed, count FROM drill_unit_wrong "
                                           "ORDER BY drill_id, unit, typed");
        while (drills.step()) {
            DrillRecord r = DrillOf(drills);
            ReadKeys(r, keys, keyWrong);
            ReadUnits(r, units, unitWrong);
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
                "DELETE FROM drill_key_wrong; DELETE FROM drill_key; DELETE FROM drill_unit_wrong; "
                "DELETE FROM drill_unit; DELETE FROM drill; DELETE FROM day_key_wrong; DELETE FROM day_key");
        });
    });
}

}  // namespace fuwa::history
