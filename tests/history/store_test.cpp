// The history file: records kept and read back, and a file that is missing,
// damaged, locked, read-only, newer, shared by two programs or cut off by a
// kill in the middle of a write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "store.h"

namespace fuwa::history {
namespace {

namespace fs = std::filesystem;

}  // namespace

void PrintTo(StoreState s, std::ostream* out) {
    static const char* const names[] = {"Ok", "Damaged", "Locked", "ReadOnly", "Newer", "Failed"};
    *out << names[static_cast<int>(s)];
}

namespace {

// A fresh folder per test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "fuwa-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        file = dir / "data" / "fuwarin" / "history.sqlite3";
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_directory(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    fs::path dir, file;
};

// A drill whose every field depends on n, so that any record can be checked.
DrillRecord Sample(int n) {
    DrillRecord r;
    r.localTime = "2026-12-17 08:" + std::to_string(10 + n % 50) + ":00";
    r.mode = n % 6;
    r.layout = n % 2;
    r.endedBy = n % 3 ? EndedBy::Clock : EndedBy::Space;
    r.questions = 100 + n;
    r.misses = n % 7;
    r.spaces = 1;
    r.accuracy = 93.33 + n % 5;
    if (r.mode == 5) {
        r.charsPerMinute = 60 + n;
        r.grade = "三級";
    }
    // Every printable key, with the awkward ones for SQL and CSV among them.
    for (int code = 33; code <= 126; code += 1 + n % 3) {
        KeyRecord k;
        k.key = static_cast<char>(code);
        k.hits = static_cast<std::uint32_t>(code + n);
        k.totalMs = k.hits * 250u + 7u;
        if (code % 4 == 0) {
            k.wrong = {{'"', 1}, {',', 2}, {'\r', 1}, {kOtherKey, 3}};
            k.misses = 7;
        }
        r.keys.push_back(k);
    }
    return r;
}

void ExpectSame(const DrillRecord& got, const DrillRecord& want) {
    EXPECT_EQ(got.localTime, want.localTime);
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.layout, want.layout);
    EXPECT_EQ(got.endedBy, want.endedBy);
    EXPECT_EQ(got.questions, want.questions);
    EXPECT_EQ(got.misses, want.misses);
    EXPECT_EQ(got.spaces, want.spaces);
    EXPECT_EQ(got.accuracy, want.accuracy);
    EXPECT_EQ(got.charsPerMinute, want.charsPerMinute);
    EXPECT_EQ(got.grade, want.grade);
    ASSERT_EQ(got.keys.size(), want.keys.size());
    for (std::size_t i = 0; i < got.keys.size(); ++i) {
        EXPECT_EQ(got.keys[i].key, want.keys[i].key);
        EXPECT_EQ(got.keys[i].hits, want.keys[i].hits);
        EXPECT_EQ(got.keys[i].totalMs, want.keys[i].totalMs);
        EXPECT_EQ(got.keys[i].misses, want.keys[i].misses);
        EXPECT_EQ(got.keys[i].wrong, want.keys[i].wrong);
    }
}

std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own.
void Sql(const fs::path& p, const std::string& sql) {
    fs::create_directories(p.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Runs `body` in a child process and returns its exit status (or 128 + the
// signal); a child that fails a check exits non-zero.
int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(StoreTest, RecordsAreReadBackOldestFirstWithTheirKeys) {
    Store store(file);
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(fs::exists(file)) << "reading makes no file";
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_TRUE(store.message().empty());

    std::vector<DrillRecord> written;
    for (int n : {0, 5, 11}) {
        DrillRecord r = Sample(n);
        ASSERT_TRUE(store.add(r)) << store.message();
        EXPECT_GT(r.id, written.empty() ? 0 : written.back().id);
        written.push_back(r);
    }
    // A second store on the same file sees them all.
    Store other(file);
    const std::vector<DrillRecord> read = other.all();
    EXPECT_EQ(other.state(), StoreState::Ok);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].id, written[i].id);
        ExpectSame(read[i], written[i]);
    }
}

TEST_F(StoreTest, RecordingSwitchIsKeptInTheFileAndSurvivesDeleteAll) {
    Store store(file);
    EXPECT_TRUE(store.recording()) << "on while there is no file";
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(store.setRecording(false));
    EXPECT_FALSE(Store(file).recording());

    DrillRecord r = Sample(1);
    ASSERT_TRUE(store.add(r));
    ASSERT_TRUE(store.deleteAll());
    EXPECT_TRUE(store.all().empty());
    EXPECT_FALSE(store.recording());
    ASSERT_TRUE(store.setRecording(true));
    EXPECT_TRUE(Store(file).recording());
}

TEST_F(StoreTest, SchemaVersionIsWrittenAndANewerFileIsLeftAlone) {
    Store store(file);
    DrillRecord r = Sample(2);
    ASSERT_TRUE(store.add(r));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(st, 0), 2);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    Sql(file, "PRAGMA user_version=3");
    const std::string before = Bytes(file);
    EXPECT_TRUE(store.all().empty());
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_NE(store.message().find("新しい版"), std::string::npos) << store.message();
    EXPECT_FALSE(store.add(r));
    EXPECT_FALSE(store.setRecording(false));
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_TRUE(Bytes(file) == before) << "the file was changed";
}

struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

TEST_F(StoreTest, ADamagedFileIsReportedNeverOverwrittenAndMovedAsideOnRequest) {
    const Damage damages[] = {
        {"text", [](const fs::path& p) { Write(p, std::string(5000, 'x')); }},
        {"a few bytes", [](const fs::path& p) { Write(p, "SQLite"); }},
        {"another program's database", [](const fs::path& p) { Sql(p, "CREATE TABLE notes (t TEXT)"); }},
        {"pages scribbled over",
         [](const fs::path& p) {
             Store s(p);
             for (int n = 0; n < 20; ++n) {
                 DrillRecord r = Sample(n);
                 s.add(r);
             }
             std::string bytes = Bytes(p);
             ASSERT_GT(bytes.size(), 16384u);
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
             Write(p, bytes);
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        fs::remove_all(file.parent_path());
        d.apply(file);
        const std::string before = Bytes(file);

        Store store(file);
        DrillRecord r = Sample(3);
        EXPECT_FALSE(store.add(r));
        EXPECT_EQ(store.state(), StoreState::Damaged);
        EXPECT_NE(store.message().find(file.string()), std::string::npos) << store.message();
        EXPECT_NE(store.message().find("壊れて"), std::string::npos) << store.message();
        EXPECT_TRUE(store.all().empty());
        EXPECT_EQ(store.state(), StoreState::Damaged);
        EXPECT_TRUE(Bytes(file) == before) << "the file was changed";

        const fs::path aside = store.startNewFile();
        EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), file.parent_path());
        EXPECT_EQ(aside.extension(), ".sqlite3");
        EXPECT_TRUE(Bytes(aside) == before) << "the file aside differs";
        ASSERT_TRUE(store.add(r)) << store.message();
        EXPECT_EQ(store.all().size(), 1u);
        // Once more: a second file aside gets a name of its own.
        const fs::path again = store.startNewFile();
        EXPECT_NE(again, aside);
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_TRUE(store.all().empty());
    }
}

TEST_F(StoreTest, ALockHeldBeyondTheTimeoutIsReportedAndPassesWhenReleased) {
    Store store(file);
    DrillRecord first = Sample(4);
    ASSERT_TRUE(store.add(first));
    store.setBusyTimeoutMs(100);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    DrillRecord r = Sample(5);
    EXPECT_FALSE(store.add(r));
    EXPECT_EQ(store.state(), StoreState::Locked);
    EXPECT_NE(store.message().find("使用中"), std::string::npos) << store.message();
    EXPECT_TRUE(store.all().empty());
    EXPECT_EQ(store.state(), StoreState::Locked);

    // Released within the timeout, the write waits for it.
    store.setBusyTimeoutMs(10000);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(store.add(r)) << store.message();
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_EQ(store.all().size(), 2u);
}

// As root every file is writable; the read-only cases run as nobody.
int AsUnprivileged(const std::function<int()>& body) {
    return InChild([&] {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 90;
        }
        return body();
    });
}

TEST_F(StoreTest, AReadOnlyFolderOrFileIsReportedAndStillRead) {
    fs::create_directories(file.parent_path());
    fs::permissions(dir, fs::perms::all);  // nobody may pass through
    fs::permissions(dir / "data", fs::perms::all);
    {
        Store store(file);
        DrillRecord r = Sample(6);
        ASSERT_TRUE(store.add(r));
    }
    const auto readOnlyDir = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    const auto readOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

    struct Case {
        const char* name;
        fs::perms folder, history;
        bool fileThere;
    } cases[] = {
        {"read-only folder", readOnlyDir, fs::perms::all, true},
        {"read-only file", fs::perms::all, readOnlyFile, true},
        {"read-only folder, no file yet", readOnlyDir, fs::perms::all, false},
    };
    const fs::path moved = dir / "kept.sqlite3";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.fileThere) fs::rename(file, moved);
        fs::permissions(file.parent_path(), fs::perms::all);
        if (c.fileThere) fs::permissions(file, c.history);
        fs::permissions(file.parent_path(), c.folder);
        const int status = AsUnprivileged([&] {
            Store store(file);
            if (store.all().size() != (c.fileThere ? 1u : 0u) || store.state() != StoreState::Ok) return 1;
            DrillRecord r = Sample(7);
            if (store.add(r) || store.state() != StoreState::ReadOnly) return 2;
            if (store.message().find("書き込めません") == std::string::npos) return 3;
            if (store.setRecording(false) || !store.recording()) return 4;
            return 0;
        });
        EXPECT_EQ(status, 0);
        fs::permissions(file.parent_path(), fs::perms::all);
        if (!c.fileThere) fs::rename(moved, file);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    // A data folder that cannot be made.
    fs::permissions(dir / "data", readOnlyDir);
    const fs::path deeper = dir / "data" / "new" / "history.sqlite3";
    EXPECT_EQ(AsUnprivileged([&] {
                  Store store(deeper);
                  DrillRecord r = Sample(8);
                  return !store.add(r) && store.state() == StoreState::ReadOnly ? 0 : 1;
              }),
              0);
}

TEST_F(StoreTest, TwoProgramsWritingAtOnceBothRecordEverything) {
    constexpr int kEach = 40;
    const auto writer = [&](int layout) {
        return [&, layout] {
            Store store(file);
            for (int n = 0; n < kEach; ++n) {
                DrillRecord r = Sample(n);
                r.layout = layout;
                if (!store.add(r)) {
                    std::fprintf(stderr, "writer %d: %s\n", layout, store.message().c_str());
                    return 1;
                }
            }
            return 0;
        };
    };
    int a = -1, b = -1;
    std::thread ta([&] { a = InChild(writer(0)); });
    std::thread tb([&] { b = InChild(writer(1)); });
    ta.join();
    tb.join();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    Store store(file);
    const auto all = store.all();
    ASSERT_EQ(all.size(), 2u * kEach);
    int perLayout[2] = {};
    for (const auto& r : all) ++perLayout[r.layout];
    EXPECT_EQ(perLayout[0], kEach);
    EXPECT_EQ(perLayout[1], kEach);
}

// A writer killed at random moments, most of them inside a transaction:
// every drill it finished before the kill is still there, whole, and the
// file stays usable.
TEST_F(StoreTest, AKillDuringAWriteLosesNothingWrittenBefore) {
    std::mt19937 random(20261217);
    int committed = 0;
    // Roughly how long one drill takes to write here, so that the kills
    // land across whole transactions rather than only between them.
    auto started = std::chrono::steady_clock::now();
    {
        Store store(file);
        for (int n = 0; n < 5; ++n) {
            DrillRecord r = Sample(n);
            ASSERT_TRUE(store.add(r));
        }
        committed = 5;
    }
    const auto perWrite =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 5;

    int midWrite = 0;
    for (int round = 0; round < 30; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipeFds[0]);
            Store store(file);
            for (int n = committed;; ++n) {
                DrillRecord r = Sample(n);
                if (!store.add(r)) _exit(1);
                const std::int32_t done = n + 1;
                if (write(pipeFds[1], &done, sizeof done) != sizeof done) _exit(2);
            }
        }
        close(pipeFds[1]);
        std::uniform_int_distribution<long> delay(0, perWrite.count() * 6 + 200);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself: " << status;
        // A journal left behind: the kill came inside a transaction.
        if (fs::exists(file.string() + "-journal")) ++midWrite;
        std::int32_t done = committed, n = 0;
        while (read(pipeFds[0], &n, sizeof n) == sizeof n) done = n;
        close(pipeFds[0]);

        Store store(file);
        const auto all = store.all();
        ASSERT_EQ(store.state(), StoreState::Ok) << store.message();
        // The drill being written when the kill came may or may not be there.
        ASSERT_GE(static_cast<int>(all.size()), done);
        ASSERT_LE(static_cast<int>(all.size()), done + 1);
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSame(all[i], Sample(static_cast<int>(i)));
        }
        committed = static_cast<int>(all.size());
    }
    EXPECT_GT(committed, 5);
    EXPECT_GT(midWrite, 0) << "no kill came inside a transaction";
    std::printf("%d of 30 kills came inside a transaction; %d drills kept\n", midWrite, committed);
}

TEST(Csv, OneLinePerDrillThenOnePerKeyQuotedWhereNeeded) {
    DrillRecord exam;
    exam.id = 7;
    exam.localTime = "2026-12-17 09:05:00";
    exam.mode = 5;
    exam.layout = 0;
    exam.endedBy = EndedBy::Clock;
    exam.questions = 95;
    exam.misses = 3;
    exam.spaces = 1;
    exam.accuracy = 96.84;
    exam.charsPerMinute = 92;
    exam.grade = "一級";
    KeyRecord comma;
    comma.key = ',';
    comma.hits = 3;
    comma.totalMs = 1000;
    comma.misses = 4;
    comma.wrong = {{'\r', 1}, {'"', 2}, {kOtherKey, 1}};
    KeyRecord quote;
    quote.key = '"';
    quote.misses = 1;
    quote.wrong = {{':', 1}};
    exam.keys = {quote, comma};
    DrillRecord practice;
    practice.id = 8;
    practice.localTime = "2026-12-17 09:07:30";
    practice.mode = 2;
    practice.layout = 1;
    practice.questions = 12;
    practice.misses = 2;
    practice.spaces = 1;
    practice.accuracy = 83.33;

    std::ostringstream out;
    WriteCsv({exam, practice}, out);
    EXPECT_EQ(out.str(),
              "kind,drill,local_time,mode,mode_name,layout,layout_name,ended_by,questions,misses,spaces,"
              "accuracy,chars_per_minute,grade,key,key_code,hits,total_ms,average_ms,key_misses,wrong\n"
              "drill,7,2026-12-17 09:05:00,5,検定試験,0,日本語,clock,95,3,1,96.84,92,一級,,,,,,,\n"
              "key,7,,,,,,,,,,,,,\"\"\"\",34,0,0,,1,::1\n"
              "key,7,,,,,,,,,,,,,\",\",44,3,1000,333.3,4,\"other:1 U+000D:1 \"\":2\"\n"
              "drill,8,2026-12-17 09:07:30,2,中段の練習,1,英語,space,12,2,1,83.33,,,,,,,,,\n");
}

}  // namespace
}  // namespace fuwa::history
