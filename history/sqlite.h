// The store's thin RAII layer over SQLite: one connection, one statement,
// and what a failure means to the user (a StoreState), thrown as Trouble.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "store.h"

namespace fuwa::history {

// What ends an operation early; every public call of the store catches it.
struct Trouble {
    StoreState state;
    std::string detail;
};

Trouble FromSqlite(sqlite3* db, int rc, const std::filesystem::path& path);
Trouble FromErrno(const std::error_code& ec);

// One connection for one operation. Opening afresh each time follows the
// file if another program moves it aside, and holds no lock in between.
class Db {
public:
    Db() = default;
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    // Closing rolls back whatever transaction is still open.
    ~Db() { sqlite3_close_v2(h); }

    sqlite3* h = nullptr;
    std::filesystem::path path;

    [[noreturn]] void fail(int rc) const { throw FromSqlite(h, rc, path); }
    void exec(const char* sql) const;
};

class Stmt {
public:
    Stmt(const Db& db, const char* sql);
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s_); }

    Stmt& bind(int i, std::int64_t v);
    Stmt& bind(int i, double v);
    Stmt& bind(int i, const std::string& v);
    Stmt& bindNull(int i);
    // True while there is a row.
    bool step();
    // Steps to the end, ready to be bound and run again.
    void run();
    std::int64_t integer(int col) const { return sqlite3_column_int64(s_, col); }
    double real(int col) const { return sqlite3_column_double(s_, col); }
    bool isNull(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
    std::string text(int col) const;

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) db_.fail(rc);
    }
    const Db& db_;
    sqlite3_stmt* s_ = nullptr;
};

// Joins the pieces into one statement at compile time, so that each case
// reads as a fixed statement with no string built at run time.
template <const std::string_view&... Pieces>
constexpr auto JoinSql() {
    std::array<char, (Pieces.size() + ... + 1)> sql{};
    char* at = sql.data();
    ((at = std::copy(Pieces.begin(), Pieces.end(), at)), ...);
    return sql;
}

// The first column of the first row; 0 without one.
std::int64_t FirstInteger(const Db& db, const char* sql);

}  // namespace fuwa::history
