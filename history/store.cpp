#include "store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace fuwa::history {

namespace fs = std::filesystem;

namespace {

constexpr int kSchemaVersion = 1;
// "FUWA": tells our file from any other SQLite database.
constexpr int kApplicationId = 0x46555741;
constexpr int kDefaultBusyTimeoutMs = 3000;

// Keys and typed characters are kept by their codes. A miss always belongs to
// a key of the drill, so key rows are written before their wrong keys.
constexpr const char* kSchema = R"sql(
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

    // Whether the file holds our tables; throws when it is somebody else's
    // or newer than this program. Reading the header also finds a file that
    // is no database at all.
    static bool hasSchema(const Db& db) {
        const std::int64_t version = PragmaInt(db, "PRAGMA user_version");
        const std::int64_t app = PragmaInt(db, "PRAGMA application_id");
        if (app == kApplicationId) {
            if (version > kSchemaVersion) throw Trouble{StoreState::Newer, {}};
            if (version == kSchemaVersion) return true;
        }
        if (app != 0 || version != 0 || PragmaInt(db, "SELECT count(*) FROM sqlite_master") != 0)
            throw Trouble{StoreState::Damaged, "not a history file"};
        return false;  // an empty database: ours to fill
    }

    // Runs `work` in one write transaction, making the tables first in a new
    // file.
    template <class F>
    void write(F&& work) const {
        Db db;
        open(db, true);
        db.exec("BEGIN IMMEDIATE");
        if (!hasSchema(db)) {
            db.exec(kSchema);
            db.exec(("PRAGMA application_id=" + std::to_string(kApplicationId) +
                     "; PRAGMA user_version=" + std::to_string(kSchemaVersion))
                        .c_str());
        }
        work(db);
        db.exec("COMMIT");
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
                       "accuracy, chars_per_minute, grade) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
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
        });
    });
    if (ok) record.id = id;
    return ok;
}

std::vector<DrillRecord> Store::all() {
    std::vector<DrillRecord> out;
    const bool ok = impl_->guard([&] {
        Db db;
        impl_->open(db, false);
        if (!db.h) return;
        // One read transaction: a consistent picture while others write.
        db.exec("BEGIN");
        if (!Impl::hasSchema(db)) return;

        Stmt drills(db,
                    "SELECT id, local_time, mode, layout, ended_by, questions, misses, spaces, accuracy, "
                    "chars_per_minute, grade FROM drill ORDER BY id");
        std::unordered_map<std::int64_t, std::size_t> at;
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
            at.emplace(r.id, out.size());
            out.push_back(std::move(r));
        }

        Stmt keys(db, "SELECT drill_id, key, hits, total_ms, misses FROM drill_key ORDER BY drill_id, key");
        while (keys.step()) {
            const auto it = at.find(keys.integer(0));
            if (it == at.end()) continue;
            KeyRecord k;
            k.key = static_cast<char>(keys.integer(1));
            k.hits = static_cast<std::uint32_t>(keys.integer(2));
            k.totalMs = static_cast<std::uint32_t>(keys.integer(3));
            k.misses = static_cast<std::uint32_t>(keys.integer(4));
            out[it->second].keys.push_back(std::move(k));
        }

        Stmt wrong(db, "SELECT drill_id, key, typed, count FROM drill_key_wrong");
        while (wrong.step()) {
            const auto it = at.find(wrong.integer(0));
            if (it == at.end()) continue;
            auto& keysOf = out[it->second].keys;
            const char key = static_cast<char>(wrong.integer(1));
            // Both in the order of the codes, as they were read.
            const auto k =
                std::lower_bound(keysOf.begin(), keysOf.end(), key, [](const KeyRecord& r, char c) {
                    return static_cast<unsigned char>(r.key) < static_cast<unsigned char>(c);
                });
            if (k != keysOf.end() && k->key == key)
                k->wrong[static_cast<char>(wrong.integer(2))] = static_cast<std::uint32_t>(wrong.integer(3));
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
            db.exec("DELETE FROM drill_key_wrong; DELETE FROM drill_key; DELETE FROM drill");
        });
    });
}

bool Store::recording() {
    bool on = true;
    impl_->guard([&] {
        Db db;
        impl_->open(db, false);
        if (!db.h || !Impl::hasSchema(db)) return;
        Stmt st(db, "SELECT value FROM setting WHERE name = 'recording'");
        if (st.step()) on = st.integer(0) != 0;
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

std::string LocalTimeNow(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

}  // namespace fuwa::history
