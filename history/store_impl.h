// What every part of the store shares: the file's path and state, opening
// it for one read or one write, and turning trouble into a state.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "schema.h"
#include "sqlite.h"
#include "store.h"

namespace fuwa::history {

struct Store::Impl {
    std::filesystem::path path;
    StoreState state = StoreState::Ok;
    std::string detail;
    int busyTimeoutMs = 3000;
    std::function<bool()> giveUp;

    // SQLite's wait for another program's lock (`impl` is this), in steps
    // short enough that a give-up ends it at once.
    static int waitForLock(void* impl, int waitedBefore);

    // Opens the file; with `create`, makes the folder and the file as needed.
    // Without it, a missing file leaves `db.h` null: nothing to read.
    void open(Db& db, bool create) const;

    // Opens the file and begins a read transaction; returns the version read
    // in it, 0 when there is nothing to read. An older file is upgraded first
    // in a transaction of its own; one that cannot be (read-only, held by
    // another program) is read as it is.
    int beginRead(Db& db) const;

    // Runs `work` in one write transaction, making or upgrading the tables
    // first.
    template <class F>
    void write(F&& work) const {
        Db db;
        open(db, true);
        db.exec("BEGIN IMMEDIATE");
        if (const int v = SchemaVersion(db); v < kSchemaVersion) Upgrade(db, v);
        work(db);
        db.exec("COMMIT");
    }

    // Runs `work(db, version)` in one read transaction when there is a file
    // to read; as guard() does, the state says how it went.
    template <class F>
    bool read(F&& work) {
        return guard([&] {
            Db db;
            const int version = beginRead(db);
            if (!version) return;
            work(db, version);
            db.exec("COMMIT");
        });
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

}  // namespace fuwa::history
