/*
 * Runs SQL and turns failing result codes into a thrown Trouble, so that callers need not check
 * codes themselves. Db::fail hands the connection, code and path to FromSqlite, which picks the
 * StoreState; FromErrno does the same for file system errors. A Stmt is prepared, bound, stepped,
 * then read, its columns belonging to the row last stepped to.
 */
#include "sqlite.h"

#include <unistd.h>

namespace fuwa::history {

namespace fs = std::filesystem;

namespace {
bool Writable(const fs::path& p) { return ::access(p.c_str(), W_OK) == 0; }
}  // namespace

Trouble FromSqlite(sqlite3* db, int rc, const fs::path& path) {
    // Copied into a string because SQLite's message dies with the connection, which unwinding may
    // close.
    const std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The low byte is the primary code, so extended codes land here too: 1032
    // (SQLITE_READONLY_DBMOVED) gives 8, SQLITE_READONLY.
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
            // A bare file name has no parent path; its folder is the current one.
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

void Db::exec(const char* sql) const {
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) fail(rc);
}

Stmt::Stmt(const Db& db, const char* sql) : db_(db) {
    const int rc = sqlite3_prepare_v2(db.h, sql, -1, &s_, nullptr);
    // A throw here skips the destructor, but a failed prepare leaves s_ null, so nothing leaks.
    if (rc != SQLITE_OK) db.fail(rc);
}

Stmt& Stmt::bind(int i, std::int64_t v) {
    check(sqlite3_bind_int64(s_, i, v));
    return *this;
}

Stmt& Stmt::bind(int i, double v) {
    check(sqlite3_bind_double(s_, i, v));
    return *this;
}

Stmt& Stmt::bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `v` may be a temporary.
    check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
    return *this;
}

Stmt& Stmt::bindNull(int i) {
    check(sqlite3_bind_null(s_, i));
    return *this;
}

bool Stmt::step() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.fail(rc);
}

void Stmt::run() {
    while (step()) {}
    // A reset keeps the bindings: a parameter not bound again keeps its last value.
    sqlite3_reset(s_);
}

std::string Stmt::text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, col));
    // The length is asked for after the text, once any conversion to UTF-8 is done; NULL reads as
    // empty.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, col))) : std::string();
}

std::int64_t FirstInteger(const Db& db, const char* sql) {
    Stmt st(db, sql);
    return st.step() ? st.integer(0) : 0;
}

}  // namespace fuwa::history
