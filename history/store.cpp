// The store's connection to its file, its state and message, and the one
// setting kept in the file.
#include "store.h"

#include <utility>

#include "store_impl.h"

namespace fuwa::history {

namespace fs = std::filesystem;

int Store::Impl::waitForLock(void* impl, int waitedBefore) {
    constexpr int kStepMs = 10;
    const auto& store = *static_cast<const Impl*>(impl);
    if (waitedBefore * kStepMs >= store.busyTimeoutMs || (store.giveUp && store.giveUp())) return 0;
    sqlite3_sleep(kStepMs);
    return 1;
}

void Store::Impl::open(Db& db, bool create) const {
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
    sqlite3_busy_handler(db.h, waitForLock, const_cast<Impl*>(this));
    // A rollback journal: it works in any folder and on any file system,
    // and a drill cut off by a kill is rolled back at the next open.
    db.exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
}

int Store::Impl::beginRead(Db& db) const {
    open(db, false);
    if (!db.h) return 0;
    if (const int v = SchemaVersion(db); v > 0 && v < kSchemaVersion) {
        try {
            db.exec("BEGIN IMMEDIATE");
            // Another program may have done it meanwhile.
            if (const int now = SchemaVersion(db); now < kSchemaVersion) Upgrade(db, now);
            db.exec("COMMIT");
        } catch (const Trouble&) {
            if (!sqlite3_get_autocommit(db.h)) sqlite3_exec(db.h, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    // One read transaction: a consistent picture while others write.
    db.exec("BEGIN");
    return SchemaVersion(db);
}

Store::Store(fs::path path) : impl_(std::make_unique<Impl>()) { impl_->path = std::move(path); }

Store::~Store() = default;

const fs::path& Store::path() const { return impl_->path; }

StoreState Store::state() const { return impl_->state; }

void Store::setBusyTimeoutMs(int ms) { impl_->busyTimeoutMs = ms; }

void Store::setGiveUp(std::function<bool()> giveUp) { impl_->giveUp = std::move(giveUp); }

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
        const int v = SchemaVersion(db);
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

bool Store::recording() {
    bool on = true;
    impl_->read([&](const Db& db, int) {
        Stmt st(db, "SELECT value FROM setting WHERE name = 'recording'");
        if (st.step()) on = st.integer(0) != 0;
        st.run();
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

}  // namespace fuwa::history
