#include "store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

namespace fuwa::history {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 3;
// "FUWA": tells our file from any other SQLite database.
constexpr int kApplicationId = 0x46555741;
constexpr int kDefaultBusyTimeoutMs = 3000;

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

// The drills of a first-version file as version 2 has them, for reading one
// that cannot be brought up to date (a read-only file or folder).
constexpr const char* kDrillsOfVersion1 =
    "(SELECT *, (SELECT coalesce(sum(hits), 0) FROM drill_key WHERE drill_id = drill.id) AS key_hits, "
    "(SELECT coalesce(sum(total_ms), 0) FROM drill_key WHERE drill_id = drill.id) AS key_total_ms "
    "FROM drill) AS drill";

// What ends an operation early; every public call catches it.
struct Trouble {
    StoreState state;
    std::string detail;
};

bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }

Trouble FromSqlite(sqlite3* db, int rc, const fs::path& path) {
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return {StoreState::Locked, detail};
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return {StoreState::ReadOnly, detail};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT: return {StoreState::Damaged, detail};
        case SQLITE_CANTOPEN: {
            // Mostly a folder where the journal cannot be made.
            std::error_code ec;
            const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
            if ((fs::exists(folder, ec) && !Writable(folder)) || (fs::exists(path, ec) && !Writable(path)))
                return {StoreState::ReadOnly, detail};
            return {StoreState::Failed, detail};
        }
        default: return {StoreState::Failed, detail};
    }
}

Trouble FromErrno(const std::error_code& ec) {
    const auto e = static_cast<std::errc>(ec.value());
    if (e == std::errc::permission_denied || e == std::errc::read_only_file_system ||
        e == std::errc::operation_not_permitted)
        return {StoreState::ReadOnly, ec.message()};
    return {StoreState::Failed, ec.message()};
}

// One connection for one operation. Opening afresh each time follows the
// file if another program moves it aside, and holds no lock in between.
class Db {
public:
    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    ~Db() {
        // Closing rolls back whatever transaction is still open.
        if (h) sqlite3_close_v2(h);
    }
    sqlite3* h = nullptr;
    fs::path path;

    [[noreturn]] void fail(int rc) const { throw FromSqlite(h, rc, path); }
    void exec(const char* sql) const {
        const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) fail(rc);
    }
};

class Stmt {
public:
    Stmt(const Db& db, const char* sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db.h, sql, -1, &s_, nullptr);
        if (rc != SQLITE_OK) db.fail(rc);
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s_); }

    Stmt& bind(int i, std::int64_t v) {
        check(sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    Stmt& bind(int i, double v) {
        check(sqlite3_bind_double(s_, i, v));
        return *this;
    }
    Stmt& bind(int i, const std::string& v) {
        check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Stmt& bindNull(int i) {
        check(sqlite3_bind_null(s_, i));
        return *this;
    }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        db_.fail(rc);
    }
    void run() {
        while (step()) {}
        sqlite3_reset(s_);
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(s_, col); }
    double real(int col) const { return sqlite3_column_double(s_, col); }
    bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    std::string text(int col) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
        return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) db_.fail(rc);
    }
    const Db& db_;
    sqlite3_stmt* s_ = nullptr;
};

std::int64_t PragmaInt(const Db& db, const char* sql) {
    Stmt st(db, sql);
    return st.step() ? st.integer(0) : 0;
}

// The least string above every string that begins with `prefix`; none when
// it is empty or all 0xFF bytes.
std::optional<std::string> PrefixEnd(std::string prefix) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xFF) prefix.pop_back();
    if (prefix.empty()) return std::nullopt;
    prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    return prefix;
}

}  // namespace

struct Store::Impl {
    fs::path path;
    StoreState state = StoreState::Ok;
    std::string detail;
    int busyTimeoutMs = kDefaultBusyTimeoutMs;

    // Opens the file; with `create`, makes the folder and the file as needed.
    // Without it, a missing file leaves `db.h` null: nothing to read.
    void open(Db& db, bool create) const {
        db.path = path;
        std::error_code ec;
        if (!create) {
            const bool there = fs::exists(path, ec);
            if (ec) throw FromErrno(ec);
            if (!there) return;
        } else if (!path.parent_path().empty()) {
            fs::create_directories(path.parent_path(), ec);
            if (ec) throw FromErrno(ec);
        }
        const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
        const int rc = sqlite3_open_v2(path.c_str(), &db.h, flags, nullptr);
        if (rc != SQLITE_OK) db.fail(rc);
        sqlite3_extended_result_codes(db.h, 1);
        sqlite3_busy_timeout(db.h, busyTimeoutMs);
        // A rollback journal: it works in any folder and on any file system,
        // and a drill cut off by a kill is rolled back at the next open.
        db.exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
    }

    // The version of our tables in the file, 0 for an empty database (ours to
    // fill); throws when it is somebody else's or newer than this program.
    // Reading the header also finds a file that is no database at all.
    static int version(const Db& db) {
        const std::int64_t version = PragmaInt(db, "PRAGMA user_version");
        const std::int64_t app = PragmaInt(db, "PRAGMA application_id");
        if (app == kApplicationId) {
            if (version > kSchemaVersion) throw Trouble{StoreState::Newer, {}};
            if (version >= 1) return static_cast<int>(version);
        }
        if (app != 0 || version != 0 || PragmaInt(db, "SELECT count(*) FROM sqlite_master") != 0)
            throw Trouble{StoreState::Damaged, "not a history file"};
        return 0;
    }

    // Brings the tables from `from` up to this program's version, inside the
    // caller's write transaction: a kill on the way leaves the file as it was.
    static void upgrade(const Db& db, int from) {
        if (from < 1) {
            db.exec(kSchemaVersion1);
            db.exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        }
        if (from < 2) db.exec(kToVersion2);
        if (from < 3) db.exec(kToVersion3);
        db.exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    }

    // Runs `work` in one write transaction, making or upgrading the tables
    // first.
    template <class F>
    void write(F&& work) const {
        Db db;
        open(db, true);
        db.exec("BEGIN IMMEDIATE");
        if (const int v = version(db); v < kSchemaVersion) upgrade(db, v);
        work(db);
        db.exec("COMMIT");
    }

    // Opens the file and begins a read transaction; returns the version read
    // in it, 0 when there is nothing to read. An older file is upgraded first
    // in a transaction of its own; one that cannot be (read-only, held by
    // another program) is read as it is.
    int beginRead(Db& db) const {
        open(db, false);
        if (!db.h) return 0;
        if (const int v = version(db); v > 0 && v < kSchemaVersion) {
            try {
                db.exec("BEGIN IMMEDIATE");
                // Another program may have done it meanwhile.
                if (const int now = version(db); now < kSchemaVersion) upgrade(db, now);
                db.exec("COMMIT");
            } catch (const Trouble&) {
                if (!sqlite3_get_autocommit(db.h)) sqlite3_exec(db.h, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        // One read transaction: a consistent picture while others write.
        db.exec("BEGIN");
        return version(db);
    }

    // Runs an operation: the state becomes Ok, or says what went wrong.
    template <class F>
    bool guard(F&& op) {
        try {
            op();
            state = StoreState::Ok;
            detail.clear();
            return true;
        } catch (const Trouble& t) {
            state = t.state;
            detail = t.detail;
        } catch (const std::exception& e) {
            state = StoreState::Failed;
            detail = e.what();
        }
        return false;
    }
};

fs::path Store::DefaultPath() {
    fs::path base;
    // The XDG rules: only an absolute XDG_DATA_HOME counts.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] == '\0') {
            const passwd* pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : "/tmp";
        }
        base = fs::path(home) / ".local" / "share";
    }
    return base / "fuwarin" / "history.sqlite3";
}

Store::Store(fs::path path) : impl_(std::make_unique<Impl>()) { impl_->path = std::move(path); }

Store::~Store() = default;

const fs::path& Store::path() const { return impl_->path; }

StoreState Store::state() const { return impl_->state; }

void Store::setBusyTimeoutMs(int ms) { impl_->busyTimeoutMs = ms; }

bool Store::needsUpgrade() const {
    // Read-only and without a busy timeout: the header is read or given up.
    Db db;
    db.path = impl_->path;
    std::error_code ec;
    if (!fs::exists(db.path, ec) ||
        sqlite3_open_v2(db.path.c_str(), &db.h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
        return false;
    try {
        const int v = Impl::version(db);
        return v > 0 && v < kSchemaVersion;
    } catch (...) {
        return false;
    }
}

std::string Store::message() const {
    const std::string file = "記録ファイル「" + impl_->path.string() + "」";
    switch (impl_->state) {
        case StoreState::Ok: return {};
        case StoreState::Damaged: return file + "は壊れているか、ふわりん先生の記録ではありません。";
        case StoreState::Locked: return file + "はほかのプログラムが使用中のため、いまは読み書きできません。";
        case StoreState::ReadOnly: return file + "またはそのフォルダーに書き込めません。";
        case StoreState::Newer:
            return file + "は新しい版のふわりん先生が書いたもので、この版では扱えません。";
        case StoreState::Failed: break;
    }
    return file + "を読み書きできません（" + impl_->detail + "）。";
}

bool Store::add(DrillRecord& record) {
    std::int64_t id = 0;
    const bool ok = impl_->guard([&] {
        impl_->write([&](const Db& db) {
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
            id = sqlite3_last_insert_rowid(db.h);

            Stmt key(
                db,
                "INSERT INTO drill_key (drill_id, key, hits, total_ms, misses) VALUES (?1, ?2, ?3, ?4, ?5)");
            Stmt wrong(db,
                       "INSERT INTO drill_key_wrong (drill_id, key, typed, count) VALUES (?1, ?2, ?3, ?4)");
            for (const KeyRecord& k : record.keys) {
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
            // The day's sums from the rows just written.
            Stmt dayKeys(
                db,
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
        });
    });
    if (ok) record.id = id;
    return ok;
}

bool Store::forEach(const std::function<bool(const DrillRecord&)>& visit) {
    return impl_->guard([&] {
        Db db;
        if (!impl_->beginRead(db)) return;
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

            // Rows of no drill (none is written so) are passed over.
            while (keyRow && keys.integer(0) < r.id) keyRow = keys.step();
            for (; keyRow && keys.integer(0) == r.id; keyRow = keys.step()) {
                KeyRecord k;
                k.key = static_cast<char>(keys.integer(1));
                k.hits = static_cast<std::uint32_t>(keys.integer(2));
                k.totalMs = static_cast<std::uint32_t>(keys.integer(3));
                k.misses = static_cast<std::uint32_t>(keys.integer(4));
                r.keys.push_back(std::move(k));
            }
            while (wrongRow && wrong.integer(0) < r.id) wrongRow = wrong.step();
            for (; wrongRow && wrong.integer(0) == r.id; wrongRow = wrong.step()) {
                const char key = static_cast<char>(wrong.integer(1));
                // Both in the order of the codes, as they were read.
                const auto k =
                    std::lower_bound(r.keys.begin(), r.keys.end(), key, [](const KeyRecord& x, char c) {
                        return static_cast<unsigned char>(x.key) < static_cast<unsigned char>(c);
                    });
                if (k != r.keys.end() && k->key == key)
                    k->wrong[static_cast<char>(wrong.integer(2))] =
                        static_cast<std::uint32_t>(wrong.integer(3));
            }
            if (!visit(r)) break;
        }
        db.exec("COMMIT");
    });
}

std::vector<DrillRecord> Store::all() {
    std::vector<DrillRecord> out;
    const bool ok = forEach([&](const DrillRecord& r) {
        out.push_back(r);
        return true;
    });
    if (!ok) out.clear();
    return out;
}

Overview Store::overview() {
    Overview o;
    impl_->guard([&] {
        Db db;
        if (!impl_->beginRead(db)) return;
        // The first and last time each read from an end of the time index,
        // passing over any that cannot be read as a time.
        Stmt all(db,
                 "SELECT (SELECT count(*) FROM drill), "
                 "(SELECT local_time FROM drill WHERE julianday(local_time) IS NOT NULL "
                 "ORDER BY local_time LIMIT 1), "
                 "(SELECT local_time FROM drill WHERE julianday(local_time) IS NOT NULL "
                 "ORDER BY local_time DESC LIMIT 1)");
        if (all.step()) {
            o.drills = all.integer(0);
            o.firstTime = all.text(1);
            o.lastTime = all.text(2);
        }
        Stmt last(db, "SELECT id, local_time, mode, layout FROM drill ORDER BY id DESC LIMIT 1");
        if (last.step()) {
            o.lastId = last.integer(0);
            o.lastWrittenTime = last.text(1);
            o.lastMode = static_cast<int>(last.integer(2));
            o.lastLayout = static_cast<int>(last.integer(3));
        }
        db.exec("COMMIT");
    });
    return o;
}

std::vector<PeriodSum> Store::periods(const PeriodFilter& filter) {
    std::vector<PeriodSum> out;
    const bool ok = impl_->guard([&] {
        Db db;
        const int version = impl_->beginRead(db);
        if (!version) return;
        // Periods in local time as the drills were kept: no time zone is
        // applied, so a drill stays in the day it was made on. Weeks begin
        // on Monday.
        const char* start = nullptr;
        // Days are grouped as the mode's index orders them.
        const bool byDay = filter.granularity == Granularity::Day;
        switch (filter.granularity) {
            case Granularity::Drill: start = "strftime('%Y-%m-%d %H:%M:%S', local_time)"; break;
            case Granularity::Hour: start = "strftime('%Y-%m-%d %H:00:00', local_time)"; break;
            case Granularity::Day: start = "substr(local_time, 1, 10) || ' 00:00:00'"; break;
            case Granularity::Week:
                start = "strftime('%Y-%m-%d 00:00:00', local_time, '-6 days', 'weekday 1')";
                break;
            case Granularity::Month: start = "strftime('%Y-%m-01 00:00:00', local_time)"; break;
        }
        const char* each = filter.granularity == Granularity::Drill ? ", id" : "";
        std::string sql = std::string("SELECT ") + start +
                          " AS start, mode, layout, count(*), avg(accuracy), count(chars_per_minute), "
                          "avg(chars_per_minute), max(chars_per_minute), count(nullif(key_hits, 0)), "
                          "avg(key_total_ms * 1.0 / nullif(key_hits, 0)), sum(key_hits), sum(key_total_ms) "
                          "FROM " +
                          (version < 2 ? kDrillsOfVersion1 : "drill") + " WHERE 1";
        // Without a time, every drill: read in the table's order rather than
        // through the time index.
        if (!filter.since.empty()) sql += " AND local_time >= ?1";
        if (filter.mode) sql += " AND mode = ?2";
        if (filter.layout) sql += " AND layout = ?3";
        // A time that does not read gives a period of none, dropped whole.
        sql += std::string(" GROUP BY ") + (byDay ? "substr(local_time, 1, 10)" : "start") +
               ", mode, layout" + each +
               (byDay ? " HAVING julianday(start) IS NOT NULL" : " HAVING start IS NOT NULL") + " ORDER BY " +
               (byDay ? "substr(local_time, 1, 10)" : "start") + ", mode, layout" + each;
        Stmt st(db, sql.c_str());
        if (!filter.since.empty()) st.bind(1, filter.since);
        if (filter.mode) st.bind(2, std::int64_t{*filter.mode});
        if (filter.layout) st.bind(3, std::int64_t{*filter.layout});
        while (st.step()) {
            PeriodSum p;
            p.start = st.text(0);
            p.mode = static_cast<int>(st.integer(1));
            p.layout = static_cast<int>(st.integer(2));
            p.drills = st.integer(3);
            p.meanAccuracy = st.real(4);
            p.exams = st.integer(5);
            p.meanCharsPerMinute = st.real(6);
            p.bestCharsPerMinute = static_cast<std::int32_t>(st.integer(7));
            p.timedDrills = st.integer(8);
            p.meanMs = st.real(9);
            p.hits = static_cast<std::uint64_t>(st.integer(10));
            p.totalMs = static_cast<std::uint64_t>(st.integer(11));
            out.push_back(std::move(p));
        }
        db.exec("COMMIT");
    });
    if (!ok) out.clear();
    return out;
}

std::vector<KeySum> Store::keys(const KeySpan& span) {
    std::vector<KeySum> out;
    const bool ok = impl_->guard([&] {
        Db db;
        const int version = impl_->beginRead(db);
        if (!version) return;
        // Whole days after the one `since` falls on are read from the day
        // tables; the drills of that day from `since` on, or the last drill,
        // by the layout's index, with their keys by their primary keys. A
        // file that could not be upgraded has no day tables: its drills are
        // all read so.
        const bool byDay = !span.lastDrillOnly && version >= 3;
        std::string day;
        std::optional<std::string> dayEnd;
        std::string drills;
        if (span.lastDrillOnly) {
            drills = "SELECT id FROM drill WHERE layout = ?1 ORDER BY id DESC LIMIT 1";
        } else if (!byDay) {
            drills = "SELECT id FROM drill WHERE layout = ?1 AND local_time >= ?2";
        } else {
            Stmt cut(db, "SELECT substr(?1, 1, 10)");
            cut.bind(1, span.since);
            if (cut.step()) day = cut.text(0);
            // The times of that day begin with it (an empty day's are empty
            // or begin with a NUL, where SQLite ends the text).
            dayEnd = PrefixEnd(day.empty() ? std::string(1, '\0') : day);
            drills = std::string("SELECT id FROM drill WHERE layout = ?1 AND local_time >= ?2") +
                     (dayEnd ? " AND local_time < ?4" : "") + " AND substr(local_time, 1, 10) = ?3";
        }
        std::string keyRows =
            "SELECT k.key, k.hits, k.total_ms AS ms, k.misses FROM span JOIN drill_key AS k "
            "ON k.drill_id = span.id";
        std::string wrongRows =
            "SELECT w.key, w.typed, w.count AS n FROM span JOIN drill_key_wrong AS w ON w.drill_id = span.id";
        if (byDay) {
            keyRows =
                "SELECT key, hits, total_ms AS ms, misses FROM day_key WHERE layout = ?1 AND day > ?3 "
                "UNION ALL " +
                keyRows;
            wrongRows =
                "SELECT key, typed, count AS n FROM day_key_wrong WHERE layout = ?1 AND day > ?3 "
                "UNION ALL " +
                wrongRows;
        }
        // The most frequent wrong key of each key is the first of its wrong
        // keys by count, then by code.
        const std::string sql =
            "WITH span AS (" + drills + "), " +
            "sums AS (SELECT key, sum(hits) AS hits, sum(ms) AS ms, sum(misses) AS misses FROM (" + keyRows +
            ") GROUP BY key), "
            "wrong AS (SELECT key, typed, sum(n) AS n FROM (" +
            wrongRows +
            ") GROUP BY key, typed), "
            "ranked AS (SELECT key, typed, n, "
            "  row_number() OVER (PARTITION BY key ORDER BY n DESC, typed) AS place FROM wrong) "
            "SELECT sums.key, hits, ms, misses, ranked.typed, ranked.n FROM sums "
            "  LEFT JOIN ranked ON ranked.key = sums.key AND ranked.place = 1 ORDER BY sums.key";
        Stmt st(db, sql.c_str());
        st.bind(1, std::int64_t{span.layout});
        if (!span.lastDrillOnly) st.bind(2, span.since);
        if (byDay) st.bind(3, day);
        if (dayEnd) st.bind(4, *dayEnd);
        while (st.step()) {
            KeySum k;
            k.key = static_cast<char>(st.integer(0));
            k.hits = static_cast<std::uint64_t>(st.integer(1));
            k.totalMs = static_cast<std::uint64_t>(st.integer(2));
            k.misses = static_cast<std::uint64_t>(st.integer(3));
            if (!st.isNull(4) && st.integer(5) > 0) {
                k.mostWrong = static_cast<char>(st.integer(4));
                k.mostWrongCount = static_cast<std::uint64_t>(st.integer(5));
            }
            out.push_back(k);
        }
        db.exec("COMMIT");
    });
    if (!ok) out.clear();
    return out;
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

bool Store::recording() {
    bool on = true;
    impl_->guard([&] {
        Db db;
        if (!impl_->beginRead(db)) return;
        Stmt st(db, "SELECT value FROM setting WHERE name = 'recording'");
        if (st.step()) on = st.integer(0) != 0;
        st.run();
        db.exec("COMMIT");
    });
    return on;
}

bool Store::setRecording(bool on) {
    return impl_->guard([&] {
        impl_->write([&](const Db& db) {
            Stmt st(db, "INSERT OR REPLACE INTO setting (name, value) VALUES ('recording', ?1)");
            st.bind(1, std::int64_t{on ? 1 : 0});
            st.run();
        });
    });
}

fs::path Store::startNewFile() {
    fs::path aside;
    impl_->guard([&] {
        const fs::path& path = impl_->path;
        std::error_code ec;
        if (fs::exists(path, ec)) {
            // history.sqlite3 -> history.20261217-081500.sqlite3 (then -2, -3, ...)
            const std::string stem = path.stem().string() + "." + LocalTimeNow("%Y%m%d-%H%M%S");
            for (int n = 1;; ++n) {
                aside = path.parent_path() /
                        (stem + (n > 1 ? "-" + std::to_string(n) : "") + path.extension().string());
                if (!fs::exists(aside, ec) && !fs::exists(aside.string() + "-journal", ec)) break;
            }
            fs::rename(path, aside, ec);
            if (ec) {
                aside.clear();
                throw FromErrno(ec);
            }
            // A journal belongs with its database: it may hold what a killed
            // write left half done.
            for (const char* suffix : {"-journal", "-wal", "-shm"}) {
                const fs::path from = path.string() + suffix;
                if (fs::exists(from, ec)) fs::rename(from, aside.string() + suffix, ec);
            }
        }
        impl_->write([](const Db&) {});
    });
    return aside;
}

std::string LocalTime(std::time_t when, const char* format) {
    std::tm tm{};
    localtime_r(&when, &tm);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

std::string LocalTimeNow(const char* format) { return LocalTime(std::time(nullptr), format); }

}  // namespace fuwa::history
