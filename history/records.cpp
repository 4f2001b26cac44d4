// The drills themselves: writing one with its items (and, for keys, its
// day's sums), reading them all back one at a time, and deleting them.
#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "item_tables.h"
#include "modes.h"
#include "store.h"
#include "store_impl.h"

namespace fuwa::history {

namespace {

void BindOptional(Stmt& st, int i, const std::optional<std::int32_t>& v) {
    if (v)
        st.bind(i, std::int64_t{*v});
    else
        st.bindNull(i);
}

// The drill's own row; returns its id.
std::int64_t InsertDrill(const Db& db, const DrillRecord& record) {
    Stmt drill(db,
               "INSERT INTO drill (local_time, mode, layout, ended_by, questions, misses, spaces, "
               "accuracy, chars_per_minute, grade, key_hits, key_total_ms, keys_per_minute) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    drill.bind(1, record.localTime)
        .bind(2, std::int64_t{record.mode})
        .bind(3, std::int64_t{record.layout})
        .bind(4, std::string(record.endedBy == EndedBy::Clock ? "clock" : "space"))
        .bind(5, std::int64_t{record.questions})
        .bind(6, std::int64_t{record.misses})
        .bind(7, std::int64_t{record.spaces})
        .bind(8, record.accuracy);
    BindOptional(drill, 9, record.charsPerMinute);
    BindOptional(drill, 13, record.keysPerMinute);
    if (record.grade.empty())
        drill.bindNull(10);
    else
        drill.bind(10, record.grade);
    // A drill's kana units count as its keys, for the chart of mean reaction
    // times that reads the drills alone.
    std::int64_t hits = 0, totalMs = 0;
    for (const ItemRecord& i : record.items) hits += i.hits, totalMs += i.totalMs;
    drill.bind(11, hits).bind(12, totalMs);
    drill.run();
    return sqlite3_last_insert_rowid(db.h);
}

void InsertItems(const Db& db, std::int64_t id, const ItemTables& tables,
                 const std::vector<ItemRecord>& items) {
    Stmt item(db, tables.insertItem);
    Stmt wrong(db, tables.insertWrong);
    for (const ItemRecord& i : items) {
        item.bind(1, id);
        BindItem(item, 2, tables, i.item);
        item.bind(3, std::int64_t{i.hits}).bind(4, std::int64_t{i.totalMs}).bind(5, std::int64_t{i.misses});
        item.run();
        for (const auto& [typed, count] : i.wrong) {
            wrong.bind(1, id);
            BindItem(wrong, 2, tables, i.item);
            wrong.bind(3, std::int64_t{static_cast<unsigned char>(typed)}).bind(4, std::int64_t{count});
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
    if (!drills.isNull(11)) r.keysPerMinute = static_cast<std::int32_t>(drills.integer(11));
    return r;
}

// Every drill by id, its columns as DrillOf reads them: from the table, or
// from an older one read as it is.
constexpr std::string_view kDrillColumns =
    "SELECT id, local_time, mode, layout, ended_by, questions, misses, spaces, accuracy, chars_per_minute, "
    "grade, keys_per_minute FROM ";
constexpr std::string_view kDrillTable = "drill";
constexpr std::string_view kById = " ORDER BY id";
constexpr auto kReadDrills = JoinSql<kDrillColumns, kDrillTable, kById>();
constexpr auto kReadOlderDrills = JoinSql<kDrillColumns, kDrillsBeforeVersion5, kById>();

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

// What a file older than a pair of tables, read as it is, gives for it.
constexpr const char* kNoRows = "SELECT NULL WHERE 0";

// One pair of tables read in step with the drills.
class ItemReader {
public:
    ItemReader(const Db& db, int version, const ItemTables& tables)
        : tables_(tables),
          items_(db, version < tables.since ? kNoRows : tables.readItems),
          wrong_(db, version < tables.since ? kNoRows : tables.readWrong) {}

    // Adds the drill's rows of this pair to its items.
    void addTo(DrillRecord& r) {
        const std::size_t first = r.items.size();
        for (; items_.at(r.id); items_.next()) {
            ItemRecord i;
            i.item = ItemAt(items_.row(), 1, tables_);
            i.hits = static_cast<std::uint32_t>(items_.row().integer(2));
            i.totalMs = static_cast<std::uint32_t>(items_.row().integer(3));
            i.misses = static_cast<std::uint32_t>(items_.row().integer(4));
            r.items.push_back(std::move(i));
        }
        const auto begin = r.items.begin() + static_cast<std::ptrdiff_t>(first);
        for (; wrong_.at(r.id); wrong_.next()) {
            const std::string item = ItemAt(wrong_.row(), 1, tables_);
            // Both in the order of the item column, as they were read.
            const auto i =
                std::lower_bound(begin, r.items.end(), item,
                                 [](const ItemRecord& x, const std::string& t) { return x.item < t; });
            if (i != r.items.end() && i->item == item)
                i->wrong[static_cast<char>(wrong_.row().integer(2))] =
                    static_cast<std::uint32_t>(wrong_.row().integer(3));
        }
    }

private:
    const ItemTables& tables_;
    InStep items_, wrong_;
};

}  // namespace

bool Store::add(DrillRecord& record) {
    std::int64_t id = 0;
    const bool ok = impl_->guard([&] {
        impl_->write([&](const Db& db) {
            id = InsertDrill(db, record);
            InsertItems(db, id, TablesOf(ItemsOf(record.mode)), record.items);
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
        Stmt drills(db, version < kKeysPerMinuteSince ? kReadOlderDrills.data() : kReadDrills.data());
        ItemReader keys(db, version, TablesOf(ItemKind::Key));
        ItemReader units(db, version, TablesOf(ItemKind::Unit));
        while (drills.step()) {
            DrillRecord r = DrillOf(drills);
            // A drill has rows in one pair only, but a mode this program does
            // not know may keep either; the keys' single bytes sort before
            // any kana.
            keys.addTo(r);
            units.addTo(r);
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
