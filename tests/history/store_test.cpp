// The history file: records kept and read back, and a file that is missing,
// damaged, locked, read-only, newer, shared by two programs or cut off by a
// kill in the middle of a write or of its upgrade from an older version; the
// kana units of the romaji drill; the sums worked out in the file, and the
// export.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "modes.h"
#include "old_history.h"
#include "pending.h"
#include "records.h"
#include "store.h"

namespace fuwa::history {
namespace {

namespace fs = std::filesystem;
using test::Drill;
using test::Exam;
using test::Item;
using test::Key;
using test::MakeOldFile;
using test::Timed;

}  // namespace

// GoogleTest finds this overload by argument-dependent lookup, so that a failed comparison of two
// states prints their names rather than raw bytes or numbers. That lookup does not reach into an
// unnamed namespace, which is why the function stands between the two unnamed blocks and not
// inside one.
void PrintTo(StoreState s, std::ostream* out) {
    // The enumerator's value is the index, so the names must follow the order in which StoreState
    // declares its states. A state added there needs its name here at the same place, or the
    // lookup runs past the end of the array.
    static const char* const names[] = {"Ok", "Damaged", "Locked", "ReadOnly", "Newer", "Failed"};
    *out << names[static_cast<int>(s)];
}

namespace {

// A fresh folder per test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
    // Nothing is made here but the top folder. `file` is a path two levels further down whose
    // folders do not exist yet, so a test sees whether the store makes them, and a test that needs
    // them earlier has to create them itself.
    void SetUp() override {
        // mkdtemp overwrites the six X in place with characters that make the name unique, so it
        // needs a writable buffer that ends in exactly those six. The string owns that buffer and
        // holds the real name after the call.
        std::string templ = (fs::temp_directory_path() / "fuwa-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir = templ;
        file = dir / "data" / "fuwarin" / "history.sqlite3";
    }
    // Runs after a failed test as well, when folders may still be read-only. The calls take an
    // error code, so that trouble while tidying up is not thrown out of the fixture.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        // Folders are made accessible from the top down. The loop's body runs for a folder before
        // the iterator steps into it, so its rights are back by the time its entries are read;
        // without them remove_all could not empty it.
        for (const auto& e : fs::recursive_directory_iterator(dir, ec))
            if (e.is_directory(ec))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    // What the export writes for the store's file.
    std::string exported(Store& store);
    // What it writes for `records`, numbered 1, 2, ... as a new file numbers
    // them.
    std::string csvOf(const std::vector<DrillRecord>& records);

    // `dir` is the root of everything a test makes and goes away in TearDown; `file` is the
    // history inside it. Copies, exports and files moved aside should stay under `dir`, or they
    // outlive the test.
    fs::path dir, file;
};

// A drill whose every field depends on n, so that any record can be checked.
DrillRecord Sample(int n) {
    // As an example, Sample(5) is an exam at 08:15:00 on layout 1, ended by the clock, with 105
    // questions, 5 misses, accuracy 93.33, 65 characters a minute and the grade 三級. Tests rebuild
    // the same record from n alone and compare it with what was read.
    DrillRecord r;
    // The row drills, all rows and the exam in turn.
    constexpr int kTurns[] = {mode::NumberRow, mode::UpperRow, mode::HomeRow,
                              mode::LowerRow,  mode::AllRows,  mode::Exam};
    // The minute stays between 10 and 59 and so needs no padding. Times repeat after fifty drills:
    // Sample(0) and Sample(50) both read 08:10:00, so a long run of samples cannot be put in order
    // by time, only by the order of writing.
    r.localTime = "2026-12-17 08:" + std::to_string(10 + n % 50) + ":00";
    r.mode = kTurns[n % 6];
    r.layout = n % 2;
    r.endedBy = n % 3 ? EndedBy::Clock : EndedBy::Space;
    r.questions = 100 + n;
    r.misses = n % 7;
    r.spaces = 1;
    // The results, 93.33 up to 97.33, have no exact binary form. ExpectSame compares them with
    // plain equality, so a store that rounded or reformatted the number on the way would be
    // caught.
    r.accuracy = 93.33 + n % 5;
    // Holds for n = 5, 11, 17 and so on. The other samples leave speed and grade unset, so that a
    // value absent is tested as well as a value present.
    if (r.mode == mode::Exam) {
        r.charsPerMinute = 60 + n;
        r.grade = "三級";
    }
    // Every printable key, with the awkward ones for SQL and CSV among them.
    for (int code = 33; code <= 126; code += 1 + n % 3) {
        // The loop's step depends on n: Sample(0) has all 94 codes from 33 to 126, Sample(1) every
        // second one, 47 in all, and Sample(2) every third, 32 in all. Hits grow with both the
        // code and n, so that keys or drills swapped with one another do not compare equal.
        const auto hits = static_cast<std::uint32_t>(code + n);
        // These keys carry 7 misses, which their wrong keys add up to: 1 + 2 + 1 + 3. Code 36 in
        // Sample(0) gets 36 hits and 36 * 250 + 7 = 9007 ms; the odd 7 ms keeps the total from
        // being a plain multiple of the hits.
        if (code % 4 == 0)
            r.items.push_back(Key(static_cast<char>(code), hits, hits * 250u + 7u, 7,
                                  {{'"', 1}, {',', 2}, {'\r', 1}, {kOtherKey, 3}}));
        else
            r.items.push_back(Key(static_cast<char>(code), hits, hits * 250u + 7u));
    }
    return r;
}

// Sample(n) as the romaji drill makes it: kana units of one and two
// characters in place of keys, with wrong keys beyond ASCII among them.
DrillRecord RomajiSample(int n) {
    // Only the mode and the items are replaced. Time, layout and counts stay those of Sample(n),
    // and where n % 6 is 5 the exam's speed and grade stay too, although the mode is no longer the
    // exam.
    DrillRecord r = Sample(n);
    r.mode = mode::Kana;
    r.items.clear();
    std::vector<std::string> kana = {"ん", "きゃ", "あ", "っか", "か", "ちゃ", "しゅ", "を"};
    // ExpectSame compares items position by position, so the record must already stand in the
    // order in which units are read back. std::string compares bytes, which for UTF-8 is the order
    // of the code points.
    std::sort(kana.begin(), kana.end());
    for (std::size_t i = 0; i < kana.size(); i += 1 + n % 2) {
        // The 1 added keeps hits above zero even for the first unit of RomajiSample(0). An even n
        // takes all eight units, an odd n those at 0, 2, 4 and 6.
        const auto hits = static_cast<std::uint32_t>(i) + static_cast<std::uint32_t>(n) + 1;
        // Units at a multiple of three get 4 misses, the sum of their wrong keys 1 + 2 + 1. For an
        // even n these are the units at 0, 3 and 6, for an odd n those at 0 and 6.
        if (i % 3 == 0)
            r.items.push_back(Item(kana[i], hits, hits * 400u + 3u, 4, {{'k', 1}, {kOtherKey, 2}, {'"', 1}}));
        else
            r.items.push_back(Item(kana[i], hits, hits * 400u + 3u));
    }
    return r;
}

// RomajiSample(n) as the words or the sentences make it: its units, with
// its speed in characters and keys a minute.
DrillRecord SpeedSample(int n) {
    DrillRecord r = RomajiSample(n);
    // Even n gives words, odd n sentences. SpeedSample(1) is thus a sentences drill with 81
    // characters and 152 keys a minute, and SpeedSample(2) a words drill with 82 and 154.
    r.mode = n % 2 ? mode::Sentences : mode::Words;
    r.endedBy = EndedBy::Space;
    return Timed(std::move(r), 80 + n, 150 + 2 * n);
}

// The id is left out on purpose of use: one side is often a sample that was never written, or a
// drill that had another number in the file of waiting drills. A test that cares about ids
// compares them itself.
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
    EXPECT_EQ(got.keysPerMinute, want.keysPerMinute);
    EXPECT_EQ(got.grade, want.grade);
    // Has to be an assertion that returns, since the loop below indexes both lists by the length
    // of one. It leaves this helper only; the calling test is marked as failed but goes on.
    ASSERT_EQ(got.items.size(), want.items.size());
    for (std::size_t i = 0; i < got.items.size(); ++i) {
        EXPECT_EQ(got.items[i].item, want.items[i].item);
        EXPECT_EQ(got.items[i].hits, want.items[i].hits);
        EXPECT_EQ(got.items[i].totalMs, want.items[i].totalMs);
        EXPECT_EQ(got.items[i].misses, want.items[i].misses);
        EXPECT_EQ(got.items[i].wrong, want.items[i].wrong);
    }
}

// Everything a child writes into a pipe, until it closes its end; closes ours.
std::string ReadToEnd(int fd) {
    std::string got;
    char buf[4096];
    // read gives 0 only when no process holds the write end any more, so the parent has to close
    // its own copy before calling this, or the loop waits for ever. A read error, -1, ends the
    // loop as well and keeps what came so far.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    close(fd);
    return got;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Tests that must
// tell the two apart ask fs::exists as well.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string StoreTest::exported(Store& store) {
    // The file goes into `dir` itself, not beside the history, so the export can still write it
    // when the history's folder is read-only. It is removed after reading, so the next call does
    // not meet an earlier export.
    const fs::path csv = dir / "exported.csv";
    EXPECT_EQ(ExportCsv(store, csv.string()), "");
    std::string bytes = Bytes(csv);
    fs::remove(csv);
    return bytes;
}

std::string StoreTest::csvOf(const std::vector<DrillRecord>& records) {
    Store scratch(dir / "scratch" / "history.sqlite3");
    // Taken by value because add() puts the new id into the record it is given, and the caller's
    // list is const.
    for (DrillRecord r : records) EXPECT_TRUE(scratch.add(r)) << scratch.message();
    std::string csv = exported(scratch);
    // With the folder gone the next call begins a new file, and its drills are numbered from 1
    // again. Without this, a second call would export the drills of the first as well. An empty
    // list gives just the header line.
    fs::remove_all(dir / "scratch");
    return csv;
}

// Every drill of the file, oldest first, as forEach visits them; none when
// the file cannot be read.
std::vector<DrillRecord> ReadAll(Store& store) {
    std::vector<DrillRecord> out;
    const bool read = store.forEach([&](const DrillRecord& r) {
        out.push_back(r);
        return true;
    });
    // A read that broke off half-way has already pushed some drills; they are dropped so that no
    // test takes a part for the whole. An empty result therefore means either no drills or a
    // failed read, and the callers look at store.state() to tell which.
    if (!read) out.clear();
    return out;
}

void Write(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement, and the
    // bytes are in the file before the function returns. Truncation makes the file hold exactly
    // `bytes`, whatever was there.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own.
void Sql(const fs::path& p, const std::string& sql) {
    // SQLite makes a missing file when it opens one but not a missing folder, so the folder comes
    // first. This lets a case build a database from nothing, without the store having run.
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
    // What this process printed must not come out again in the child's output.
    std::fflush(nullptr);
    const pid_t pid = fork();
    // _exit ends the child on the spot: it does not go back into the test, whose TearDown would
    // delete the folder the parent is still using, and it does not flush stdio buffers or run exit
    // handlers. A failed EXPECT in the child is noted in the child's memory only, so `body` has to
    // report through its return value.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by SIGKILL, signal 9, gives 137. Exit codes that the bodies return are small,
    // so the two cannot be mixed up.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(StoreTest, RecordsAreReadBackOldestFirstWithTheirKeys) {
    Store store(file);
    EXPECT_TRUE(ReadAll(store).empty());
    EXPECT_FALSE(fs::exists(file)) << "reading makes no file";
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_TRUE(store.message().empty());

    std::vector<DrillRecord> written;
    for (int n : {0, 5, 11}) {
        DrillRecord r = Sample(n);
        ASSERT_TRUE(store.add(r)) << store.message();
        // add() sets r.id. The first id only has to be above 0; each later one must be greater
        // than the last, because the order of the ids is what "oldest first" rests on when times
        // are equal.
        EXPECT_GT(r.id, written.empty() ? 0 : written.back().id);
        written.push_back(r);
    }
    // A second store on the same file sees them all.
    Store other(file);
    // A separate Store object has to get everything from the file, so nothing that the first one
    // might hold in memory can make this comparison pass. Of the three drills two are exams, which
    // brings speed and grade into it.
    const std::vector<DrillRecord> read = ReadAll(other);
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
    // Writes the setting although no drill has been recorded, so this call is what makes the file.
    // The new Store in the next line can know the answer only from there.
    ASSERT_TRUE(store.setRecording(false));
    EXPECT_FALSE(Store(file).recording());

    DrillRecord r = Sample(1);
    // add() succeeds although recording is switched off. That gives deleteAll() something to work
    // on while the switch stands at off, and the switch must still be off afterwards.
    ASSERT_TRUE(store.add(r));
    ASSERT_TRUE(store.deleteAll());
    EXPECT_TRUE(ReadAll(store).empty());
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
        // The version this program writes. When the schema gets a new version, this number, the
        // newer one set below and the expected versions in the upgrade tests have to move
        // together.
        EXPECT_EQ(sqlite3_column_int(st, 0), 5);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }

    // One above the current version is enough to make the file a newer one. The tables are
    // untouched, so it is the number alone that makes the store refuse it.
    Sql(file, "PRAGMA user_version=6");
    const std::string before = Bytes(file);
    EXPECT_TRUE(ReadAll(store).empty());
    EXPECT_EQ(store.state(), StoreState::Newer);
    // The state is looked at again after each call that follows, writes and reads alike, so that a
    // call which quietly put it back to Ok while returning an empty answer would show up.
    EXPECT_NE(store.message().find("新しい版"), std::string::npos) << store.message();
    EXPECT_FALSE(store.add(r));
    EXPECT_FALSE(store.setRecording(false));
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_EQ(store.overview().drills, 0);
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_TRUE(store.periods({}).empty());
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_TRUE(store.sums({}).empty());
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_TRUE(store.sums(ItemSpan::Units()).empty());
    EXPECT_EQ(store.state(), StoreState::Newer);
    EXPECT_TRUE(store.bests().empty());
    EXPECT_EQ(store.state(), StoreState::Newer);
    // Compared inside EXPECT_TRUE rather than EXPECT_EQ, which would print both files byte by byte
    // on a failure.
    EXPECT_TRUE(Bytes(file) == before) << "the file was changed";
}

// A way of spoiling a file: `apply` leaves the file at the given path in the named condition, and
// `name` goes into the trace of a failure. The test of needsUpgrade() uses it for a newer file as
// well.
struct Damage {
    const char* name;
    std::function<void(const fs::path&)> apply;
};

// Four kinds of damage go through the same steps: no call may change the file, startNewFile()
// moves it aside byte for byte, and the store then works on a new one. The database of another
// program counts as damaged too: it is sound SQLite but lacks the tables of the history.
TEST_F(StoreTest, ADamagedFileIsReportedNeverOverwrittenAndMovedAsideOnRequest) {
    const Damage damages[] = {
        {"text", [](const fs::path& p) { Write(p, std::string(5000, 'x')); }},
        {"a few bytes", [](const fs::path& p) { Write(p, "SQLite"); }},
        {"another program's database", [](const fs::path& p) { Sql(p, "CREATE TABLE notes (t TEXT)"); }},
        {"pages scribbled over",
         [](const fs::path& p) {
             // A sound history is written first, with enough drills to fill many pages, and is
             // then spoiled from outside. The Store is destroyed at the end of this lambda, after
             // the damage is done.
             Store s(p);
             for (int n = 0; n < 20; ++n) {
                 DrillRecord r = Sample(n);
                 s.add(r);
             }
             std::string bytes = Bytes(p);
             // Makes sure that there is something to spoil: were the samples to shrink until the
             // file was one page long, the loop below would change nothing and the case would test
             // a healthy file.
             ASSERT_GT(bytes.size(), 16384u);
             // The first 4096 bytes stay as they were, and with them SQLite's 100-byte header, so
             // the file still looks like a database when opened and the damage is met further in.
             // The bytes written depend on the position, so a later page is not simply blank.
             for (std::size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
             Write(p, bytes);
         }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // Also removes the files moved aside by the case before, so each kind of damage begins in
        // a folder that holds nothing else.
        fs::remove_all(file.parent_path());
        d.apply(file);
        const std::string before = Bytes(file);

        Store store(file);
        DrillRecord r = Sample(3);
        EXPECT_FALSE(store.add(r));
        EXPECT_EQ(store.state(), StoreState::Damaged);
        EXPECT_NE(store.message().find(file.string()), std::string::npos) << store.message();
        EXPECT_NE(store.message().find("壊れて"), std::string::npos) << store.message();
        EXPECT_TRUE(ReadAll(store).empty());
        EXPECT_EQ(store.state(), StoreState::Damaged);
        EXPECT_TRUE(Bytes(file) == before) << "the file was changed";

        // Returns where the old file went. The checks below fix the rule for that name: same
        // folder, same extension, same bytes, so that the user can find the file and still open it
        // with other tools.
        const fs::path aside = store.startNewFile();
        EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
        ASSERT_FALSE(aside.empty());
        EXPECT_EQ(aside.parent_path(), file.parent_path());
        EXPECT_EQ(aside.extension(), ".sqlite3");
        EXPECT_TRUE(Bytes(aside) == before) << "the file aside differs";
        ASSERT_TRUE(store.add(r)) << store.message();
        EXPECT_EQ(ReadAll(store).size(), 1u);
        // Once more: a second file aside gets a name of its own.
        const fs::path again = store.startNewFile();
        // The file moved this time is a healthy one with a single drill. Its name must differ from
        // the first, or the damaged file put aside earlier would be overwritten.
        EXPECT_NE(again, aside);
        EXPECT_TRUE(fs::exists(aside));
        EXPECT_TRUE(ReadAll(store).empty());
    }
}

TEST_F(StoreTest, ALockHeldBeyondTheTimeoutIsReportedAndPassesWhenReleased) {
    Store store(file);
    DrillRecord first = Sample(4);
    ASSERT_TRUE(store.add(first));
    // Keeps the two calls that are meant to fail short. Each of them waits this long for the lock
    // before it gives up.
    store.setBusyTimeoutMs(100);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // An exclusive lock keeps readers out as well as writers, so both add() and ReadAll() have to
    // run into it below. An ordinary BEGIN takes no lock until it is used and would block neither.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    DrillRecord r = Sample(5);
    EXPECT_FALSE(store.add(r));
    EXPECT_EQ(store.state(), StoreState::Locked);
    EXPECT_NE(store.message().find("使用中"), std::string::npos) << store.message();
    EXPECT_TRUE(ReadAll(store).empty());
    EXPECT_EQ(store.state(), StoreState::Locked);

    // Released within the timeout, the write waits for it.
    store.setBusyTimeoutMs(10000);
    // The lock goes after 200 ms, far inside the ten seconds allowed, so add() begins while the
    // file is still held and has to wait rather than fail.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    });
    EXPECT_TRUE(store.add(r)) << store.message();
    // The thread uses `holder`, so it has to be finished before that connection is closed. The
    // count of 2 afterwards shows that the write refused earlier left nothing behind: there are
    // just the first drill and the one that waited.
    release.join();
    sqlite3_close(holder);
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_EQ(ReadAll(store).size(), 2u);
}

// As root every file is writable; the read-only cases run as nobody.
int AsUnprivileged(const std::function<int()>& body) {
    return InChild([&] {
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            // The group is changed first, since a process that has given up root may no longer
            // change it. 90 is a code that the bodies do not use, so a machine without this user,
            // or a refused change, is not taken for a failed check.
            if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) return 90;
        }
        return body();
    });
}

TEST_F(StoreTest, AReadOnlyFolderOrFileIsReportedAndStillRead) {
    // mkdtemp makes a folder for its owner alone, so another user could not even reach the history
    // below it. The folders above the history are opened to all here, and each case then sets the
    // rights of the last folder and of the file.
    fs::create_directories(file.parent_path());
    fs::permissions(dir, fs::perms::all);  // nobody may pass through
    fs::permissions(dir / "data", fs::perms::all);
    {
        Store store(file);
        DrillRecord r = Sample(6);
        ASSERT_TRUE(store.add(r));
    }
    // Reading and passing through are allowed, creating is not. That alone stops writes to a
    // history whose own bits allow them, because SQLite has to create its journal beside the file
    // first.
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
        // The history is moved out while the folder can still be changed; a rename needs the right
        // to write in the folder, not in the file. The folder's own rights come last for that
        // reason.
        if (!c.fileThere) fs::rename(file, moved);
        fs::permissions(file.parent_path(), fs::perms::all);
        if (c.fileThere) fs::permissions(file, c.history);
        fs::permissions(file.parent_path(), c.folder);
        // Each number returned stands for one step: 1 reading, 2 the refused write and its state,
        // 3 the message, 4 the recording switch. The parent sees nothing else of the child, so the
        // number in a failure is the clue to follow.
        const int status = AsUnprivileged([&] {
            Store store(file);
            if (ReadAll(store).size() != (c.fileThere ? 1u : 0u) || store.state() != StoreState::Ok) return 1;
            DrillRecord r = Sample(7);
            if (store.add(r) || store.state() != StoreState::ReadOnly) return 2;
            if (store.message().find("書き込めません") == std::string::npos) return 3;
            // The change has to be refused, and the switch must still read as on: a store that
            // remembered the new value in memory without having written it would fail here.
            if (store.setRecording(false) || !store.recording()) return 4;
            return 0;
        });
        EXPECT_EQ(status, 0);
        fs::permissions(file.parent_path(), fs::perms::all);
        // Puts the history back for whatever follows. The folder's rights were opened one line
        // earlier, since the rename needs them.
        if (!c.fileThere) fs::rename(moved, file);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    // A data folder that cannot be made.
    fs::permissions(dir / "data", readOnlyDir);
    // The folder `new` would have to be made inside one that cannot be written. The store should
    // call that ReadOnly, the same as for a file it cannot write, although it never gets as far as
    // opening a database.
    const fs::path deeper = dir / "data" / "new" / "history.sqlite3";
    EXPECT_EQ(AsUnprivileged([&] {
                  Store store(deeper);
                  DrillRecord r = Sample(8);
                  return !store.add(r) && store.state() == StoreState::ReadOnly ? 0 : 1;
              }),
              0);
}

// The day sums a file holds, and those worked out from its drills, one line
// a row in the order of their keys.
std::string DaySums(const fs::path& p);
std::string DaySums(const std::vector<DrillRecord>& all);

TEST_F(StoreTest, TwoProgramsWritingAtOnceBothRecordEverything) {
    constexpr int kEach = 40;
    // Returns the work of one child as a function. `layout` is captured by value because the outer
    // parameter is gone by the time the inner function runs; `file` belongs to the fixture and
    // lives on.
    const auto writer = [&](int layout) {
        return [&, layout] {
            Store store(file);
            for (int n = 0; n < kEach; ++n) {
                DrillRecord r = Sample(n);
                // Both programs write the same forty samples, so the layout is the one mark of who
                // wrote a drill. It replaces the layout Sample chose, and the counts at the end
                // rest on it.
                r.layout = layout;
                if (!store.add(r)) {
                    std::fprintf(stderr, "writer %d: %s\n", layout, store.message().c_str());
                    return 1;
                }
            }
            return 0;
        };
    };
    // Both forked from this one thread: a child forked while another thread
    // holds the allocator's lock (as the sanitizers' may) waits for ever.
    pid_t pids[2];
    // Both children are started before either is waited for; waiting inside this loop would run
    // them one after the other and there would be no competition for the file.
    for (int layout : {0, 1})
        if ((pids[layout] = fork()) == 0) _exit(writer(layout)());
    for (int layout : {0, 1}) {
        int status = 0;
        waitpid(pids[layout], &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer " << layout << ": " << status;
    }
    Store store(file);
    const auto all = ReadAll(store);
    ASSERT_EQ(all.size(), 2u * kEach);
    int perLayout[2] = {};
    for (const auto& r : all) ++perLayout[r.layout];
    EXPECT_EQ(perLayout[0], kEach);
    EXPECT_EQ(perLayout[1], kEach);
    // The file keeps running sums for each day, brought up to date as drills are written.
    // Comparing them with sums made afresh from all 80 drills shows that neither program overwrote
    // what the other had added.
    EXPECT_EQ(DaySums(file), DaySums(all));
}

// Drills the history could not take wait beside it, whole, and go in, in
// their order, once it takes them: the file goes then. One the history
// refuses keeps it and those after it waiting, and none written is written
// again; while recording is off they are forgotten.
TEST_F(StoreTest, KeptDrillsGoInOnceTheHistoryTakesThem) {
    Store store(file);
    DrillRecord first = Sample(0);
    ASSERT_TRUE(store.add(first));
    const fs::path pending = PendingFile(file);
    EXPECT_EQ(pending, file.parent_path() / "history.pending");
    EXPECT_TRUE(WritePending(store, pending));  // none kept
    EXPECT_FALSE(fs::exists(pending));

    std::vector<DrillRecord> kept = {Sample(1), RomajiSample(2), Sample(5), Sample(7)};  // an exam among them
    // Gives the third drill a time that no other has, so that the trigger further down can pick
    // out exactly this one.
    kept[2].localTime = "2026-12-17 09:00:00";
    for (const DrillRecord& r : kept) EXPECT_EQ(KeepPending(pending, r), "");
    ASSERT_TRUE(fs::exists(pending));

    // Held by another program.
    store.setBusyTimeoutMs(100);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(WritePending(store, pending));
    EXPECT_EQ(store.state(), StoreState::Locked);
    // Closing the connection rolls back its open transaction, and the lock goes with it. The
    // failed attempt must have moved nothing, so the history still holds just its first drill.
    sqlite3_close(holder);
    EXPECT_EQ(ReadAll(store).size(), 1u);

    // The third refused: the first two go in, the rest wait.
    Sql(file,
        "CREATE TRIGGER refuse BEFORE INSERT ON drill WHEN NEW.local_time = '2026-12-17 09:00:00' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The first two kept drills are written, which makes 3 with the one already there. Writing
    // stops at the refused drill instead of passing over it, so the fourth stays behind although
    // the trigger would have let it in.
    EXPECT_FALSE(WritePending(store, pending));
    EXPECT_EQ(ReadAll(store).size(), 3u);
    // The waiting drills are kept in a file of the same form as the history, so a Store can open
    // it. It holds the two that did not go in, in their order, and no longer the two that did.
    Store waiting(pending);
    const auto rest = ReadAll(waiting);
    ASSERT_EQ(rest.size(), 2u);
    ExpectSame(rest[0], kept[2]);
    ExpectSame(rest[1], kept[3]);

    Sql(file, "DROP TRIGGER refuse");
    // Goes on from where the last attempt stopped. Had the first two been left in the waiting
    // file, they would now be in the history twice, and the count of 1 + 4 would be wrong.
    EXPECT_TRUE(WritePending(store, pending));
    EXPECT_FALSE(fs::exists(pending));
    const auto all = ReadAll(store);
    ASSERT_EQ(all.size(), 1 + kept.size());
    ExpectSame(all[0], first);
    for (std::size_t i = 0; i < kept.size(); ++i) ExpectSame(all[i + 1], kept[i]);
    EXPECT_EQ(DaySums(file), DaySums(all));

    // Recording switched off meanwhile.
    EXPECT_EQ(KeepPending(pending, Sample(9)), "");
    // With recording off, WritePending reports success and removes the waiting file, but the
    // history does not grow: the drill is dropped, and is not held back until recording is on
    // again.
    ASSERT_TRUE(store.setRecording(false));
    EXPECT_TRUE(WritePending(store, pending));
    EXPECT_FALSE(fs::exists(pending));
    EXPECT_EQ(ReadAll(store).size(), all.size());
}

// Programs keeping drills while others write the kept ones in: every drill
// goes in, once.
TEST_F(StoreTest, KeepingAndWritingAtOnceLosesNoDrillNorWritesOneTwice) {
    constexpr int kKeepers = 3, kEach = 12, kWriters = 2;
    const fs::path pending = PendingFile(file);
    // Each pair of keeper and number gets a time of its own, such as "2026-02-01 10:03:00" for
    // keeper 1 and drill 3, so a drill lost or written twice shows in the list of times. The
    // padding makes the order as text the order of the numbers, which holds for up to nine
    // keepers.
    const auto when = [](int keeper, int n) {
        return "2026-0" + std::to_string(keeper + 1) + "-01 10:" + (n < 10 ? "0" : "") + std::to_string(n) +
               ":00";
    };
    // The writers go on until the keepers have all ended, which closes the pipe.
    int keeping[2];
    // Used as a signal, with no byte ever sent. While a keeper holds the write end, a read that
    // does not block returns -1; once the last has exited it returns 0. The writers loop on that
    // difference.
    ASSERT_EQ(pipe2(keeping, O_NONBLOCK), 0);
    std::vector<pid_t> pids;
    for (int k = 0; k < kKeepers; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The write end stays open on purpose until _exit closes it: that is how the writers
            // learn that this keeper has finished.
            close(keeping[0]);
            for (int n = 0; n < kEach; ++n) {
                DrillRecord r = Sample(n);
                r.localTime = when(k, n);
                // KeepPending returns the text of the problem, empty when the drill was kept. A
                // single drill that could not be kept ends the child with 1, which the parent sees
                // when it collects the status.
                if (!KeepPending(pending, r).empty()) _exit(1);
            }
            _exit(0);
        }
        pids.push_back(pid);
    }
    // Must come before the writers are forked. They would inherit this end, and as they then hold
    // the pipe open themselves, their read would never return 0 and they would run for ever.
    close(keeping[1]);
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            Store store(file);
            char byte;
            while (read(keeping[0], &byte, 1) != 0) WritePending(store, pending);
            _exit(0);
        }
        pids.push_back(pid);
    }
    close(keeping[0]);
    for (const pid_t pid : pids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    Store store(file);
    // Takes in drills that a keeper put aside after the writers' last pass. After this call
    // nothing may be waiting, so the history alone has to account for all 3 * 12 = 36 drills.
    EXPECT_TRUE(WritePending(store, pending));
    EXPECT_FALSE(fs::exists(pending));
    std::vector<std::string> times, want;
    for (const DrillRecord& r : ReadAll(store)) times.push_back(r.localTime);
    for (int k = 0; k < kKeepers; ++k)
        for (int n = 0; n < kEach; ++n) want.push_back(when(k, n));
    // `want` is built by keeper and then by number, which is already the sorted order, so only the
    // times read need sorting. A drill written twice makes the list longer, a lost one shorter,
    // and either breaks the equality.
    std::sort(times.begin(), times.end());
    EXPECT_EQ(times, want);
}

// A writer killed at random moments, most of them inside a transaction:
// every drill it finished before the kill is still there, whole, and the
// file stays usable.
TEST_F(StoreTest, AKillDuringAWriteLosesNothingWrittenBefore) {
    // The fixed seed repeats the same series of random numbers, but the delays are scaled by the
    // speed measured below and the system schedules the child as it likes, so the kills do not
    // fall at the same points in each run.
    std::mt19937 random(20261217);
    // Every third drill a romaji drill: its units are written with it or not at all.
    const auto drill = [](int n) { return n % 3 == 2 ? RomajiSample(n) : Sample(n); };
    int committed = 0;
    // Roughly how long one drill takes to write here, so that the kills
    // land across whole transactions rather than only between them.
    auto started = std::chrono::steady_clock::now();
    {
        Store store(file);
        for (int n = 0; n < 5; ++n) {
            DrillRecord r = drill(n);
            ASSERT_TRUE(store.add(r));
        }
        committed = 5;
    }
    // An average over five writes that includes opening the store and making the file. It sets the
    // scale of the delays below and does not need to be exact.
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
            // Has no end of its own: the child writes until it is killed. It goes on from
            // `committed`, so that drill number n in the file is still the record drill(n) after
            // any number of rounds.
            for (int n = committed;; ++n) {
                DrillRecord r = drill(n);
                if (!store.add(r)) _exit(1);
                const std::int32_t done = n + 1;
                // Sent only once add() has returned, so a number in the pipe vouches for a
                // finished write. Four bytes go into a pipe in one piece, so the kill cannot leave
                // half a number there.
                if (write(pipeFds[1], &done, sizeof done) != sizeof done) _exit(2);
            }
        }
        close(pipeFds[1]);
        // With 500 µs a write, for instance, the delay lies between 0 and 3200 µs. Some kills come
        // before the child has even opened the file, others after several drills.
        std::uniform_int_distribution<long> delay(0, perWrite.count() * 6 + 200);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself: " << status;
        // A journal left behind: the kill came inside a transaction.
        if (fs::exists(file.string() + "-journal")) ++midWrite;
        // What the child wrote before it died stays in the pipe and can still be read. `done`
        // begins at the old count in case the child was killed before it reported anything.
        std::int32_t done = committed, n = 0;
        while (read(pipeFds[0], &n, sizeof n) == sizeof n) done = n;
        close(pipeFds[0]);

        // The first use after a kill. If a journal was left behind, SQLite rolls the half-finished
        // transaction back here, before ReadAll sees a single row.
        Store store(file);
        const auto all = ReadAll(store);
        ASSERT_EQ(store.state(), StoreState::Ok) << store.message();
        // The drill being written when the kill came may or may not be there.
        ASSERT_GE(static_cast<int>(all.size()), done);
        // One more than reported is allowed because the kill may fall between the commit and the
        // report. Two more is not possible, as the child reports each drill before it begins the
        // next.
        ASSERT_LE(static_cast<int>(all.size()), done + 1);
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSame(all[i], drill(static_cast<int>(i)));
        }
        // The sums of a day belong to the same transaction as the drill. Had a kill separated the
        // two, the stored sums would differ here from those made out of the drills.
        ASSERT_EQ(DaySums(file), DaySums(all));
        // Takes the number found, not the number reported, so that a drill which went in without
        // its report is not written a second time in the next round.
        committed = static_cast<int>(all.size());
    }
    EXPECT_GT(committed, 5);
    EXPECT_GT(midWrite, 0) << "no kill came inside a transaction";
    std::printf("%d of 30 kills came inside a transaction; %d drills kept\n", midWrite, committed);
}

TEST_F(StoreTest, CsvHasOneLinePerDrillThenOnePerKeyQuotedWhereNeeded) {
    DrillRecord exam;
    exam.localTime = "2026-12-17 09:05:00";
    exam.mode = mode::Exam;
    exam.layout = 0;
    exam.endedBy = EndedBy::Clock;
    exam.questions = 95;
    exam.misses = 3;
    exam.spaces = 1;
    exam.accuracy = 96.84;
    exam.charsPerMinute = 92;
    exam.grade = "一級";
    // The first key was never hit, so it has no average and that field stays empty; the second
    // gives 1000 / 3 as 333.3. A quotation mark is doubled inside a quoted field, and a wrong key
    // that cannot be printed appears by its code, as U+000D.
    exam.items = {Key('"', 0, 0, 1, {{':', 1}}), Key(',', 3, 1000, 4, {{'\r', 1}, {'"', 2}, {kOtherKey, 1}})};
    // Has no items and sets no `endedBy`. The expected text therefore has no key line after it,
    // and says "space", which is the default of the record.
    DrillRecord practice;
    practice.localTime = "2026-12-17 09:07:30";
    practice.mode = mode::HomeRow;
    practice.layout = 1;
    practice.questions = 12;
    practice.misses = 2;
    practice.spaces = 1;
    practice.accuracy = 83.33;
    // Its speed in characters and in keys a minute, the keys' column last.
    DrillRecord words = Drill("2026-12-17 09:10:00", mode::Words, 0, {Item("か", 2, 900)}, 100.0);
    words.charsPerMinute = 133;
    words.keysPerMinute = 241;

    // Each drill's mode by its index in the table.
    const std::string examMode = std::to_string(mode::Exam), homeRow = std::to_string(mode::HomeRow),
                      wordsMode = std::to_string(mode::Words);
    // Key and unit lines leave the columns of the drill empty, and a drill's line leaves those of
    // the keys empty, so that each line has the same 22 columns. A unit has no key code, hence the
    // empty field after か.
    EXPECT_EQ(csvOf({exam, practice, words}),
              "kind,drill,local_time,mode,mode_name,layout,layout_name,ended_by,questions,misses,spaces,"
              "accuracy,chars_per_minute,grade,key,key_code,hits,total_ms,average_ms,key_misses,wrong,"
              "keys_per_minute\n"
              "drill,1,2026-12-17 09:05:00," +
                  examMode +
                  ",検定試験,0,日本語,clock,95,3,1,96.84,92,一級,,,,,,,,\n"
                  "key,1,,,,,,,,,,,,,\"\"\"\",34,0,0,,1,::1,\n"
                  "key,1,,,,,,,,,,,,,\",\",44,3,1000,333.3,4,\"other:1 U+000D:1 \"\":2\",\n"
                  "drill,2,2026-12-17 09:07:30," +
                  homeRow +
                  ",中段の練習,1,英語,space,12,2,1,83.33,,,,,,,,,,\n"
                  "drill,3,2026-12-17 09:10:00," +
                  wordsMode +
                  ",単語の練習,0,日本語,space,2,0,0,100,133,,,,,,,,,241\n"
                  "unit,3,,,,,,,,,,,,,か,,2,900,450.0,0,,\n");
}

// The first column of the first row of a query, through a connection of its own.
std::string SqlText(const fs::path& p, const char* sql) {
    // Opened read-only, so a check neither creates a missing file nor upgrades or otherwise
    // changes the one under test. A failure at any step gives an empty string, as does NULL;
    // callers compare with text that is not empty.
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
        sqlite3_finalize(st);
    }
    // Comes after the statement is finalized, since a connection with open statements does not
    // close, and runs even when opening failed, because SQLite hands out a handle then too.
    sqlite3_close(db);
    return out;
}

// Every table and index of a file, as SQLite keeps their definitions.
std::string SchemaOf(const fs::path& p) {
    // Two files with the same tables and indexes give the same text whatever order they were made
    // in, thanks to the ordering by name. Indexes that SQLite makes by itself have NULL for their
    // definition, and group_concat passes over those.
    return SqlText(p, "SELECT group_concat(sql, ';') FROM (SELECT sql FROM sqlite_master ORDER BY name)");
}

// Drills whose key totals disagree with their keys and kana units.
const char* const kStaleTotals =
    "SELECT count(*) FROM drill WHERE key_hits IS NOT ((SELECT coalesce(sum(hits), 0) FROM drill_key "
    "WHERE drill_id = drill.id) + (SELECT coalesce(sum(hits), 0) FROM drill_unit WHERE drill_id = drill.id)) "
    "OR key_total_ms IS NOT ((SELECT coalesce(sum(total_ms), 0) FROM drill_key WHERE drill_id = drill.id) + "
    "(SELECT coalesce(sum(total_ms), 0) FROM drill_unit WHERE drill_id = drill.id))";

// The first column of every row of a query, a line each.
std::string SqlLines(const fs::path& p, const char* sql) {
    // Unlike SqlText this reports a failure in its result, "(cannot read)", because an empty text
    // is a valid answer here: a table without rows.
    sqlite3* db = nullptr;
    std::string out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        out = "(cannot read)";
    while (st && sqlite3_step(st) == SQLITE_ROW)
        out += reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) + std::string("\n");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

std::string DaySums(const fs::path& p) {
    // A key's line reads "layout day key hits ms misses" and a wrong key's "layout day key typed
    // count", with "--" between the two tables. The other overload builds the same text from
    // drills, so a file with no sums gives just "--" and a line break.
    return SqlLines(p,
                    "SELECT layout || ' ' || day || ' ' || key || ' ' || hits || ' ' || total_ms || ' ' || "
                    "misses FROM day_key ORDER BY layout, day, key") +
           "--\n" +
           SqlLines(p,
                    "SELECT layout || ' ' || day || ' ' || key || ' ' || typed || ' ' || count "
                    "FROM day_key_wrong ORDER BY layout, day, key, typed");
}

std::string DaySums(const std::vector<DrillRecord>& all) {
    // `asked` tells a key that came up with all its counts at zero, which has a row, from a key
    // that did not come up at all, which has none. The three numbers a key holds are its hits, its
    // time in ms and its misses.
    struct Day {
        std::array<std::array<std::uint64_t, 3>, 256> keys{};
        std::array<bool, 256> asked{};
        std::map<std::pair<int, int>, std::uint64_t> wrong;
    };
    // Ordered by layout and then by day as text, which matches the ORDER BY of the queries. The
    // order of lines in the two results has to agree, as they are compared as one string.
    std::map<std::pair<int, std::string>, Day> days;
    for (const DrillRecord& r : all) {
        // The first ten characters of the time.
        std::size_t end = 0;
        // Counts characters, not bytes: a UTF-8 continuation byte, 10xxxxxx, does not begin a new
        // one. "2026年03月02日 09時00分" is cut to "2026年03月02", ten characters in 14 bytes. SQL's
        // substr counts the same way. A shorter time is taken whole, and an empty one gives an
        // empty day.
        for (int chars = 0; end < r.localTime.size(); ++end)
            if ((static_cast<unsigned char>(r.localTime[end]) & 0xC0) != 0x80 && chars++ == 10) break;
        Day& day = days[{r.layout, r.localTime.substr(0, end)}];
        // Kana units have no place in the keyboard's day sums. The day may already have been
        // entered in the map by the line above, but without any key it prints nothing.
        if (ItemsOf(r.mode) != ItemKind::Key) continue;
        for (const ItemRecord& k : r.items) {
            // The cast keeps a code above 127 from turning into a negative index where char is
            // signed. The arrays have 256 places, so any byte fits.
            const int code = static_cast<unsigned char>(k.key());
            day.asked[code] = true;
            day.keys[code][0] += k.hits;
            day.keys[code][1] += k.totalMs;
            day.keys[code][2] += k.misses;
            for (const auto& [typed, count] : k.wrong)
                day.wrong[{code, static_cast<unsigned char>(typed)}] += count;
        }
    }
    std::string keys, wrong;
    for (const auto& [at, day] : days) {
        const std::string head = std::to_string(at.first) + " " + at.second + " ";
        for (int code = 0; code < 256; ++code)
            if (day.asked[code])
                keys += head + std::to_string(code) + " " + std::to_string(day.keys[code][0]) + " " +
                        std::to_string(day.keys[code][1]) + " " + std::to_string(day.keys[code][2]) + "\n";
        for (const auto& [key, count] : day.wrong)
            wrong += head + std::to_string(key.first) + " " + std::to_string(key.second) + " " +
                     std::to_string(count) + "\n";
    }
    return keys + "--\n" + wrong;
}

// One sum reads "a 6/1000/3 s:2": the item, its hits, its time in ms, its misses, and the key most
// often typed in its place with the count. Sums are joined by "; ", and an empty list gives an
// empty string.
std::string Line(const std::vector<ItemSum>& sums) {
    std::string out;
    for (const ItemSum& k : sums) {
        if (!out.empty()) out += "; ";
        out += k.item + " " + std::to_string(k.hits) + "/" + std::to_string(k.totalMs) + "/" +
               std::to_string(k.misses);
        // An item without wrong keys ends after its misses, as in "f 4/2000/0". kOtherKey stands
        // for no single character and is spelled out as "other".
        if (k.mostWrongCount)
            out += " " + (k.mostWrong == kOtherKey ? std::string("other") : std::string(1, k.mostWrong)) +
                   ":" + std::to_string(k.mostWrongCount);
    }
    return out;
}

struct SpanCase {
    const char* name;
    ItemSpan span;
};

// Spans whose edges fall on and between the drills of SpanFixture() below.
std::vector<SpanCase> SpanCases() {
    // The start of a span is compared with the times as text, and these cases lean on that:
    // "2026-03" sorts before any full time in March, "~" after every time in the fixture, and a
    // time written in Japanese after those with a hyphen, since the first byte of 年 is greater.
    return {
        {"all", ItemSpan::Keys(0)},
        {"since mid-day", ItemSpan::Keys(0, "2026-03-02 09:00:00")},
        {"since two drills' very time", ItemSpan::Keys(0, "2026-03-02 09:30:00")},
        {"since a second later", ItemSpan::Keys(0, "2026-03-02 09:30:01")},
        {"since the start of a day, as a day alone", ItemSpan::Keys(0, "2026-03-02")},
        {"since a month, as a month alone", ItemSpan::Keys(0, "2026-03")},
        {"since the last moment of a day", ItemSpan::Keys(0, "2026-03-01 23:59:59")},
        {"since after the last drill that reads as a time", ItemSpan::Keys(0, "2026-12-31 23:59:59")},
        {"since after every drill", ItemSpan::Keys(0, "~")},
        {"since inside a time that does not read", ItemSpan::Keys(0, "not a")},
        {"since mid-day, written in Japanese", ItemSpan::Keys(0, "2026年03月02日 08時30分")},
        {"the last drill", ItemSpan::LastDrillKeys(0)},
        {"the other layout", ItemSpan::Keys(1)},
        {"the other layout, since mid-day", ItemSpan::Keys(1, "2026-03-02 09:30:00")},
        {"the other layout's last drill", ItemSpan::LastDrillKeys(1)},
        {"a layout never used", ItemSpan::Keys(2)},
    };
}

// What the key sums should be, worked out from the drills themselves: those
// of the layout whose time is no earlier than `since`, or the last written
// that records keys.
std::vector<ItemSum> WorkedOut(const std::vector<DrillRecord>& all, const ItemSpan& span) {
    // Holds pointers into `all`, in the order written, and so must not outlive it. With
    // `lastDrillOnly` the start of the span is ignored and every drill of the layout that records
    // keys is gathered first.
    std::vector<const DrillRecord*> taken;
    for (const DrillRecord& r : all)
        if (r.layout == span.layout && ItemsOf(r.mode) == ItemKind::Key &&
            (span.lastDrillOnly || r.localTime >= span.since))
            taken.push_back(&r);
    // Leaves just the last one gathered, which is the last written and not the one with the latest
    // time. If there is none or one, there is nothing to remove.
    if (span.lastDrillOnly && taken.size() > 1) taken.erase(taken.begin(), taken.end() - 1);
    std::map<unsigned char, ItemSum> sums;
    // Counts what was typed in place of each key, over all the drills taken. The most frequent can
    // be found only after adding up: a key that comes second in each drill may lead overall.
    std::map<unsigned char, std::map<unsigned char, std::uint64_t>> wrong;
    for (const DrillRecord* r : taken)
        for (const ItemRecord& k : r->items) {
            ItemSum& sum = sums[static_cast<unsigned char>(k.key())];
            sum.item = k.item;
            sum.hits += k.hits;
            sum.totalMs += k.totalMs;
            sum.misses += k.misses;
            for (const auto& [typed, count] : k.wrong)
                wrong[static_cast<unsigned char>(k.key())][static_cast<unsigned char>(typed)] += count;
        }
    std::vector<ItemSum> out;
    for (auto& [code, sum] : sums) {
        // In the order of the codes, so that the first of a tie stays.
        for (const auto& [typed, count] : wrong[code])
            if (count > sum.mostWrongCount) {
                // The comparison is strict, so of two equal counts the one met first, with the
                // lower code, stays: with q and s typed twice each, q is reported. The store has
                // to settle a tie the same way.
                sum.mostWrong = static_cast<char>(typed);
                sum.mostWrongCount = count;
            }
        out.push_back(sum);
    }
    return out;
}

// Every span of SpanCases() and one from each drill's time and from its day,
// on both layouts, as the store works them out against the same from `all`.
void ExpectKeySums(Store& store, const std::vector<DrillRecord>& all) {
    // The fixed spans are joined by spans that begin exactly at each drill's time, where one step
    // too far in either direction shows. For n drills that makes four more cases each: two starts
    // on two layouts.
    std::vector<SpanCase> cases = SpanCases();
    for (const DrillRecord& r : all)
        for (int layout : {0, 1}) {
            cases.push_back({"since a drill's time", ItemSpan::Keys(layout, r.localTime)});
            // Cuts at ten bytes, not ten characters, so with a time in Japanese the start may end
            // in the middle of a character: ten bytes of "2026年03月..." take in only the first byte
            // of 月. The store has to compare such a start byte by byte as well.
            cases.push_back(
                {"since a drill's first ten bytes", ItemSpan::Keys(layout, r.localTime.substr(0, 10))});
        }
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.span.layout) + ", " + c.span.since + ")");
        EXPECT_EQ(Line(store.sums(c.span)), Line(WorkedOut(all, c.span)));
        EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
    }
}

TEST_F(StoreTest, AnOlderFileIsUpgradedInPlaceByWhicheverCallComesFirst) {
    std::vector<DrillRecord> records;
    for (int n = 0; n < 12; ++n) records.push_back(Sample(n));
    // Its items are cleared in the next line, so the old file also holds a drill without keys. Its
    // totals have to come out of the upgrade as 0 and not as unknown.
    records.push_back(Sample(12));
    records.back().items.clear();
    const std::string want = csvOf(records);

    // What a file made by this program holds.
    const fs::path fresh = dir / "fresh.sqlite3";
    {
        // Gives the schema that a new file gets. Each upgraded file has to end up with the very
        // same definitions, so a table changed for new files but forgotten in the upgrade is
        // caught below.
        Store store(fresh);
        DrillRecord r = Sample(0);
        ASSERT_TRUE(store.add(r));
    }
    const std::string schema = SchemaOf(fresh);
    // Counts the indexes the program defines itself. Those that SQLite adds for a primary key or a
    // unique column have no definition and are left out.
    EXPECT_EQ(SqlText(fresh, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql NOT NULL"),
              "3");

    // Each case makes a different call the first one on an old file, since any of them has to
    // bring the upgrade about. `first` also says whether the answer was right, so that an upgrade
    // which empties the file does not pass.
    struct Case {
        const char* name;
        std::function<bool(Store&)> first;
    } cases[] = {
        {"reading every drill", [](Store& s) { return ReadAll(s).size() == 13; }},
        {"the overview", [](Store& s) { return s.overview().drills == 13; }},
        {"a period sum", [](Store& s) { return !s.periods({}).empty(); }},
        {"a key sum", [](Store& s) { return !s.sums(ItemSpan::Keys(0)).empty(); }},
        {"a unit sum, of none yet", [](Store& s) { return s.sums(ItemSpan::Units()).empty(); }},
        {"the recording switch", [](Store& s) { return s.recording(); }},
        {"writing a drill",
         [](Store& s) {
             // The old file holds 13 drills, so the next one gets id 14. Any other number would
             // mean that the upgrade had renumbered the drills or lost some.
             DrillRecord r = Sample(13);
             return s.add(r) && r.id == 14;
         }},
        {"writing a romaji drill",
         [](Store& s) {
             DrillRecord r = RomajiSample(13);
             // Works as a check because no unit comes twice in the sample: the drill added is the
             // only one with units, so there is one sum for each of its items.
             return s.add(r) && r.id == 14 && s.sums(ItemSpan::Units()).size() == r.items.size();
         }},
    };
    for (int version : {1, 2, 3, 4})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
            // The case before has upgraded the file, so an old one is made anew for each pair of
            // version and first call.
            fs::remove_all(file.parent_path());
            ASSERT_EQ(MakeOldFile(file, records, version), "");
            ASSERT_EQ(SqlText(file, "PRAGMA user_version"), std::to_string(version));
            Store store(file);
            EXPECT_TRUE(store.needsUpgrade());
            EXPECT_TRUE(c.first(store)) << store.message();
            EXPECT_EQ(store.state(), StoreState::Ok);
            EXPECT_FALSE(store.needsUpgrade());
            EXPECT_EQ(SqlText(file, "PRAGMA user_version"), "5");
            EXPECT_EQ(SchemaOf(file), schema);
            EXPECT_EQ(SqlText(file, kStaleTotals), "0");
            std::vector<DrillRecord> all = ReadAll(store);
            EXPECT_EQ(DaySums(file), DaySums(all));
            ExpectKeySums(store, all);
            // The drills it held come first, as they were.
            ASSERT_GE(all.size(), records.size());
            // Only the beginning is compared. Two of the cases add a drill of their own, whose
            // lines come after those of the older ones.
            EXPECT_EQ(exported(store).substr(0, want.size()), want);
        }
}

// What a window asks before it reads, to say it will take a while: the
// answer changes neither the file nor the state, whatever the file holds.
TEST_F(StoreTest, AnOlderFileIsToldAtAGlance) {
    Store store(file);
    EXPECT_FALSE(store.needsUpgrade());  // no file yet
    ASSERT_EQ(MakeOldFile(file, {Sample(1)}, 1), "");
    const std::string before = Bytes(file);
    EXPECT_TRUE(store.needsUpgrade());
    EXPECT_TRUE(Bytes(file) == before) << "the file was changed";

    // Held by another program: no answer rather than a wait.
    store.setBusyTimeoutMs(60000);
    // The timeout just set is a whole minute, so a call that waited for this lock would hold the
    // test up for that long. needsUpgrade() is to answer at once.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The file is an older one, yet the answer is no: when it cannot be looked into, the question
    // is not put off and not reported as an error.
    EXPECT_FALSE(store.needsUpgrade());
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // Run in this order on the same file: the first changes the version of the old file made
    // above, the second then replaces it with text. For both the answer is no, and the state stays
    // Ok, since reporting damage is left to the calls that read or write.
    const Damage others[] = {
        {"newer", [](const fs::path& p) { Sql(p, "PRAGMA user_version=6"); }},
        {"damaged", [](const fs::path& p) { Write(p, std::string(5000, 'x')); }},
    };
    for (const Damage& d : others) {
        SCOPED_TRACE(d.name);
        d.apply(file);
        EXPECT_FALSE(store.needsUpgrade());
        EXPECT_EQ(store.state(), StoreState::Ok);
    }
    fs::remove(file);
    DrillRecord r = Sample(2);
    ASSERT_TRUE(store.add(r));
    EXPECT_FALSE(store.needsUpgrade());  // this version's own
}

TEST_F(StoreTest, AKillDuringTheUpgradeLeavesAFileTheNextStartUpgradesOrReads) {
    // Big enough that an upgrade takes a while, so that kills land inside it.
    constexpr int kDrills = 1500, kRounds = 20;
    std::vector<DrillRecord> records;
    for (int n = 0; n < kDrills; ++n) records.push_back(Sample(n));
    const std::string want = csvOf(records);
    const fs::path journal = file.string() + "-journal";
    fs::create_directories(file.parent_path());
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        // Made once for each version and then copied for every round, which is much quicker than
        // writing 1500 drills again and gives each round the same bytes to start from.
        const fs::path old = dir / ("version" + std::to_string(version) + ".sqlite3");
        ASSERT_EQ(MakeOldFile(old, records, version), "");
        fs::remove(file);
        fs::copy_file(old, file);
        const auto started = std::chrono::steady_clock::now();
        // Times one whole upgrade without a kill; overview() is the call that sets it off. The
        // Store is a temporary and has closed the file by the time the clock is read again.
        ASSERT_EQ(Store(file).overview().drills, kDrills);
        const auto upgrade =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);

        std::mt19937 random(20261217 + version);
        // From 0 up to one and a half times the measured length. An upgrade measured at 200 ms is
        // killed anywhere in the first 300 ms, so some rounds end after it has finished, others
        // while it runs.
        std::uniform_int_distribution<long> delay(0, upgrade.count() * 3 / 2);
        int midUpgrade = 0;
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            fs::remove(file);
            // A journal left by the last round belongs to the file just deleted. Beside the new
            // copy SQLite would take it for that file's own and roll its pages back into it.
            fs::remove(journal);
            fs::copy_file(old, file);
            const pid_t pid = fork();
            if (pid == 0) {
                Store store(file);
                store.overview();
                _exit(store.state() == StoreState::Ok ? 0 : 1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            // Either is fine: killed, or finished with status 0 before the kill came. Any other
            // status means that the upgrade failed without help from the kill.
            ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0) << "the upgrade failed by itself";
            if (fs::exists(journal)) ++midUpgrade;

            Store store(file);
            // The first call after the kill: it rolls back a half-made upgrade and does it again,
            // or finds a finished one. In both cases all 1500 drills, the version and the sums
            // have to be right afterwards.
            const std::vector<DrillRecord> all = ReadAll(store);
            ASSERT_EQ(store.state(), StoreState::Ok) << store.message();
            ASSERT_EQ(all.size(), records.size());
            const std::string got = exported(store);
            // On a failure the position of the first difference is printed in place of the two
            // exports, which hold many thousands of lines.
            ASSERT_TRUE(got == want)
                << "differs from byte "
                << std::distance(got.begin(),
                                 std::mismatch(got.begin(), got.end(), want.begin(), want.end()).first);
            EXPECT_EQ(SqlText(file, "PRAGMA user_version"), "5");
            EXPECT_EQ(SqlText(file, kStaleTotals), "0");
            ASSERT_EQ(DaySums(file), DaySums(all));
        }
        EXPECT_GT(midUpgrade, 0) << "no kill came inside the upgrade (" << upgrade.count() << " µs)";
        std::printf("version %d: %d of %d kills came inside an upgrade of %lld ms\n", version, midUpgrade,
                    kRounds, static_cast<long long>(upgrade.count() / 1000));
    }
}

// Drills whose sums are worked out by hand below.
std::vector<DrillRecord> SumsFixture() {
    // The expected sums can be followed from here. On layout 0 the key a has 4 + 2 hits, 800 + 200
    // ms and 1 + 2 misses, with s typed twice, which gives "a 6/1000/3 s:2". The drill with no
    // readable time adds its f to the key sums, though the periods leave it out.
    return {
        Drill("2026-03-02 09:15:00", mode::NumberRow, 0, {Key('a', 4, 800, 1, {{'s', 1}}), Key('f', 2, 600)},
              90),
        Drill("2026-03-02 09:45:00", mode::NumberRow, 0, {Key('a', 2, 200, 2, {{'q', 1}, {'s', 1}})}, 100),
        Exam(Drill("2026-03-02 10:05:00", mode::Exam, 0, {Key('j', 5, 1500)}, 95), 80, "三級"),
        Exam(Drill("2026-03-08 23:59:59", mode::Exam, 0, {Key('j', 5, 1000, 1, {{'k', 1}})}, 97), 120,
             "三級"),
        Drill("2026-03-09 00:00:00", mode::UpperRow, 1, {Key('a', 10, 3000, 4, {{kOtherKey, 4}})}, 80),
        Drill("2026-04-01 12:00:00", mode::NumberRow, 0, {}, 50),
        Drill("not a time", mode::NumberRow, 0, {Key('f', 1, 900)}, 70),
        Drill("2026-04-01 12:00:00", mode::NumberRow, 0, {Key('f', 1, 500)}, 70),
        // Written last, though earliest in time.
        Drill("2026-01-15 08:00:00", mode::HomeRow, 1, {Key('d', 1, 100, 1, {{'f', 1}})}, 60),
    };
}

// Drills for the key sums by span: two layouts, several drills a day, three at
// the same second, a day's last second, times that do not read (one in
// Japanese, one empty), and the last drill written earliest in time.
std::vector<DrillRecord> SpanFixture() {
    return {
        Drill("2026-03-01 23:59:59", mode::NumberRow, 0, {Key('a', 3, 900, 1, {{'s', 1}}), Key('f', 2, 400)},
              90),
        Drill("2026-03-02 08:00:00", mode::NumberRow, 0,
              {Key('a', 2, 500, 3, {{'q', 2}, {kOtherKey, 1}}), Key('j', 4, 800)}, 80),
        Drill("2026-03-02 09:30:00", mode::UpperRow, 0,
              {Key('a', 1, 300, 2, {{'s', 2}}), Key('f', 1, 200, 1, {{'g', 1}})}, 85),
        Drill("2026-03-02 09:30:00", mode::HomeRow, 1, {Key('k', 5, 1500, 2, {{'l', 2}})}, 75),
        Drill("2026-03-02 09:30:00", mode::HomeRow, 0, {Key('a', 1, 100), Key('j', 3, 600, 1, {{'h', 1}})},
              95),
        Drill("2026-03-02 17:45:10", mode::LowerRow, 0, {Key('a', 2, 700, 2, {{'q', 2}})}, 70),
        Drill("2026-03-03 00:00:00", mode::AllRows, 0, {Key('f', 6, 1200, 1, {{kOtherKey, 1}})}, 99),
        Drill("2026-03-05 12:00:00", mode::NumberRow, 1, {Key('d', 2, 300), Key('k', 1, 400, 1, {{'j', 1}})},
              88),
        Drill("not a time", mode::NumberRow, 0, {Key('f', 1, 900, 1, {{'d', 1}})}, 60),
        Drill("2026年03月02日 09時00分", mode::NumberRow, 0, {Key('a', 1, 250, 1, {{'z', 1}})}, 65),
        Drill("", mode::NumberRow, 0, {Key('j', 1, 350)}, 55),
        Drill("2026", mode::NumberRow, 1, {Key('d', 1, 150, 1, {{'e', 1}})}, 50),
        Drill("2026-02-01 10:00:00", mode::UpperRow, 0, {Key('a', 4, 800, 1, {{'s', 1}}), Key('j', 2, 500)},
              77),
    };
}

std::string Line(const PeriodSum& p) {
    // Fractions are rounded to fixed places, so that expected values can be written by hand. The
    // mean of keys a minute is not part of the line; the test of the speeds adds it itself.
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s m%d l%d n%lld acc%.2f ex%lld cpm%.1f best%d t%lld ms%.2f %llu/%llu",
                  p.start.c_str(), p.mode, p.layout, static_cast<long long>(p.drills), p.meanAccuracy,
                  static_cast<long long>(p.exams), p.meanCharsPerMinute, p.bestCharsPerMinute,
                  static_cast<long long>(p.timedDrills), p.meanMs, static_cast<unsigned long long>(p.hits),
                  static_cast<unsigned long long>(p.totalMs));
    return buf;
}

// A period's line as Line writes it.
std::string Sum(const std::string& start, int mode, const std::string& rest) {
    return start + " m" + std::to_string(mode) + " " + rest;
}

struct PeriodCase {
    const char* name;
    PeriodFilter filter;
    std::vector<std::string> want;
};

std::vector<PeriodCase> PeriodCases() {
    // A period's mean time is the mean of its drills' own means, not its total time over its hits.
    // On 2 March the row drills have 1400 / 6 = 233.33 and 200 / 2 = 100, which gives 166.67,
    // where 1600 / 8 would be 200. A drill without hits counts in n but not in t. With a start at
    // 09:30 the hour from 09:00 still appears, with just the drill of 09:45.
    return {
        {"by day, all",
         {Granularity::Day, "", {}},
         {Sum("2026-01-15 00:00:00", mode::HomeRow, "l1 n1 acc60.00 ex0 cpm0.0 best0 t1 ms100.00 1/100"),
          Sum("2026-03-02 00:00:00", mode::NumberRow, "l0 n2 acc95.00 ex0 cpm0.0 best0 t2 ms166.67 8/1600"),
          Sum("2026-03-02 00:00:00", mode::Exam, "l0 n1 acc95.00 ex1 cpm80.0 best80 t1 ms300.00 5/1500"),
          Sum("2026-03-08 00:00:00", mode::Exam, "l0 n1 acc97.00 ex1 cpm120.0 best120 t1 ms200.00 5/1000"),
          Sum("2026-03-09 00:00:00", mode::UpperRow, "l1 n1 acc80.00 ex0 cpm0.0 best0 t1 ms300.00 10/3000"),
          Sum("2026-04-01 00:00:00", mode::NumberRow, "l0 n2 acc60.00 ex0 cpm0.0 best0 t1 ms500.00 1/500")}},
        {"by day, the exam",
         {Granularity::Day, "", mode::Exam},
         {Sum("2026-03-02 00:00:00", mode::Exam, "l0 n1 acc95.00 ex1 cpm80.0 best80 t1 ms300.00 5/1500"),
          Sum("2026-03-08 00:00:00", mode::Exam, "l0 n1 acc97.00 ex1 cpm120.0 best120 t1 ms200.00 5/1000")}},
        {"by hour, since a time",
         {Granularity::Hour, "2026-03-02 09:30:00", {}},
         {Sum("2026-03-02 09:00:00", mode::NumberRow, "l0 n1 acc100.00 ex0 cpm0.0 best0 t1 ms100.00 2/200"),
          Sum("2026-03-02 10:00:00", mode::Exam, "l0 n1 acc95.00 ex1 cpm80.0 best80 t1 ms300.00 5/1500"),
          Sum("2026-03-08 23:00:00", mode::Exam, "l0 n1 acc97.00 ex1 cpm120.0 best120 t1 ms200.00 5/1000"),
          Sum("2026-03-09 00:00:00", mode::UpperRow, "l1 n1 acc80.00 ex0 cpm0.0 best0 t1 ms300.00 10/3000"),
          Sum("2026-04-01 12:00:00", mode::NumberRow, "l0 n2 acc60.00 ex0 cpm0.0 best0 t1 ms500.00 1/500")}},
        {"by drill: two at the same second stay apart",
         {Granularity::Drill, "", mode::NumberRow},
         {Sum("2026-03-02 09:15:00", mode::NumberRow, "l0 n1 acc90.00 ex0 cpm0.0 best0 t1 ms233.33 6/1400"),
          Sum("2026-03-02 09:45:00", mode::NumberRow, "l0 n1 acc100.00 ex0 cpm0.0 best0 t1 ms100.00 2/200"),
          Sum("2026-04-01 12:00:00", mode::NumberRow, "l0 n1 acc50.00 ex0 cpm0.0 best0 t0 ms0.00 0/0"),
          Sum("2026-04-01 12:00:00", mode::NumberRow, "l0 n1 acc70.00 ex0 cpm0.0 best0 t1 ms500.00 1/500")}},
        {"since the last moment", {Granularity::Day, "2026-04-01 12:00:01", {}}, {}},
    };
}

struct KeyCase {
    const char* name;
    ItemSpan span;
    std::string want;
};

std::vector<KeyCase> KeyCases() {
    // In the first case s with two outweighs q with one, though q has the lower code. From 09:30
    // on each counts once and q is given. The drill whose time is "not a time" sorts after the
    // digits, so its f is included in both.
    return {
        {"all on a layout; the count before the code", ItemSpan::Keys(0),
         "a 6/1000/3 s:2; f 4/2000/0; j 10/2500/1 k:1"},
        {"since a time; a tie goes to the lower code", ItemSpan::Keys(0, "2026-03-02 09:30:00"),
         "a 2/200/2 q:1; f 2/1400/0; j 10/2500/1 k:1"},
        {"the last drill on a layout", ItemSpan::LastDrillKeys(0), "f 1/500/0"},
        {"all on the other layout", ItemSpan::Keys(1), "a 10/3000/4 other:4; d 1/100/1 f:1"},
        {"the last written, not the latest", ItemSpan::LastDrillKeys(1), "d 1/100/1 f:1"},
        {"the boundary is in", ItemSpan::Keys(1, "2026-03-09 00:00:00"), "a 10/3000/4 other:4"},
        {"nothing since", ItemSpan::Keys(1, "2026-03-09 00:00:01"), ""},
        {"a layout never used", ItemSpan::Keys(2), ""},
    };
}

// Every sum of the fixture, one line each, for comparing two files.
std::string Answers(Store& store) {
    // Puts every kind of sum into one text, so that an upgraded file, one read as it is and a new
    // one can be compared in a single step. Unit sums are not in it, and the tests that need them
    // ask for them separately.
    std::string out;
    const Overview o = store.overview();
    out += std::to_string(o.drills) + " " + o.firstTime + " " + o.lastTime + " " + std::to_string(o.lastId) +
           " " + o.lastWrittenTime + "\n";
    for (const PeriodCase& c : PeriodCases())
        for (const PeriodSum& p : store.periods(c.filter)) out += Line(p) + "\n";
    for (const KeyCase& c : KeyCases()) out += Line(store.sums(c.span)) + "\n";
    for (const SpanCase& c : SpanCases()) out += Line(store.sums(c.span)) + "\n";
    for (const ModeBest& b : store.bests())
        out += "best " + std::to_string(b.mode) + " " + std::to_string(b.charsPerMinute) + "\n";
    return out;
}

TEST_F(StoreTest, SumsByPeriodAndByKeyAreWorkedOutInTheFile) {
    Store store(file);
    EXPECT_EQ(store.overview().drills, 0);
    EXPECT_TRUE(store.periods({}).empty());
    EXPECT_TRUE(store.sums(ItemSpan::Keys(0)).empty());
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_FALSE(fs::exists(file)) << "reading makes no file";

    for (DrillRecord r : SumsFixture()) ASSERT_TRUE(store.add(r)) << store.message();

    const Overview o = store.overview();
    // Counts all nine drills, the one with an unreadable time too. The first and last times leave
    // that one out: as text it would come after "2026-04-01 12:00:00". The last written is number
    // 9, although its time is the earliest.
    EXPECT_EQ(o.drills, 9);
    EXPECT_EQ(o.firstTime, "2026-01-15 08:00:00");
    EXPECT_EQ(o.lastTime, "2026-04-01 12:00:00");
    EXPECT_EQ(o.lastId, 9);
    EXPECT_EQ(o.lastWrittenTime, "2026-01-15 08:00:00");
    EXPECT_EQ(o.lastMode, mode::HomeRow);
    EXPECT_EQ(o.lastLayout, 1);

    for (const PeriodCase& c : PeriodCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        for (const PeriodSum& p : store.periods(c.filter)) got.push_back(Line(p));
        EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
        EXPECT_EQ(got, c.want);
    }
    for (const KeyCase& c : KeyCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Line(store.sums(c.span)), c.want);
        EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
    }
}

TEST_F(StoreTest, KeySumsOverAnySpanAreThoseOfTheDrillsInIt) {
    Store store(file);
    for (DrillRecord r : SpanFixture()) ASSERT_TRUE(store.add(r)) << store.message();
    const std::vector<DrillRecord> all = ReadAll(store);
    ASSERT_EQ(all.size(), SpanFixture().size());
    ExpectKeySums(store, all);
    EXPECT_EQ(DaySums(file), DaySums(all));

    // Deleted, then written again: only what was written since counts.
    ASSERT_TRUE(store.deleteAll());
    // Both tables of day sums have to be empty as well. Rows left in them would be added to those
    // of the next drills, and the sums would count drills that no longer exist.
    EXPECT_EQ(DaySums(file), "--\n");
    ExpectKeySums(store, {});
    // All three fall on 2 March and on layout 0, so their keys are added up in the rows of a
    // single day, one whose rows had just been deleted.
    for (int i : {1, 2, 5}) {
        DrillRecord r = SpanFixture()[static_cast<std::size_t>(i)];
        ASSERT_TRUE(store.add(r)) << store.message();
    }
    const std::vector<DrillRecord> again = ReadAll(store);
    ASSERT_EQ(again.size(), 3u);
    ExpectKeySums(store, again);
    EXPECT_EQ(DaySums(file), DaySums(again));

    // The same drills in a file of the second version, upgraded.
    const fs::path old = dir / "version2.sqlite3";
    // The second version is upgraded here so that the sums are built from drills already in the
    // file, not drill by drill as above. They have to come out the same, including for times that
    // do not read.
    ASSERT_EQ(MakeOldFile(old, SpanFixture(), 2), "");
    Store upgraded(old);
    const std::vector<DrillRecord> kept = ReadAll(upgraded);
    EXPECT_EQ(exported(upgraded), csvOf(SpanFixture()));
    EXPECT_EQ(SqlText(old, "PRAGMA user_version"), "5");
    EXPECT_EQ(DaySums(old), DaySums(kept));
    ExpectKeySums(upgraded, kept);
}

// Keys as the history window takes them: a layout's keys summed over its
// drills, with the rates worked out from the sums.
TEST_F(StoreTest, KeysOfALayoutAreSummedAcrossItsDrills) {
    Store store(file);
    for (DrillRecord r : {
             Drill("2026-01-01 10:00:00", mode::HomeRow, 0,
                   {Key('a', 4, 2000, 1, {{'s', 1}}), Key('f', 2, 600)}, 95),
             Drill("2026-01-02 10:00:00", mode::HomeRow, 1, {Key('a', 10, 1000)}, 95),  // the other layout
             Drill("2026-01-03 10:00:00", mode::HomeRow, 0, {Key('a', 6, 6000, 3, {{'q', 2}, {'s', 1}})}, 95),
         })
        ASSERT_TRUE(store.add(r)) << store.message();
    const std::vector<ItemSum> keys = store.sums(ItemSpan::Keys(0));
    ASSERT_EQ(keys.size(), 2u);
    const ItemSum& a = keys[0];
    EXPECT_EQ(a.item, "a");
    EXPECT_EQ(a.key(), 'a');
    EXPECT_EQ(a.hits, 10u);
    // The mean is taken over hits, not over drills: 2000 ms for 4 hits and 6000 ms for 6 make 8000
    // / 10 = 800 ms, where the mean of the two drills' means would be 750.
    EXPECT_DOUBLE_EQ(a.averageMs(), (4 * 500 + 6 * 1000) / 10.0);
    EXPECT_EQ(a.misses, 4u);
    // Misses are counted beside the hits and not among them, so the rate is 4 / (10 + 4).
    EXPECT_DOUBLE_EQ(a.missRate(), 4.0 / 14.0);
    // 's' twice and 'q' twice: the lower code wins the tie.
    EXPECT_EQ(a.mostWrong, 'q');
    EXPECT_EQ(a.mostWrongCount, 2u);
    EXPECT_EQ(keys[1].item, "f");
    EXPECT_EQ(keys[1].mostWrongCount, 0u);
}

TEST_F(StoreTest, KeySpansPickTheirDrills) {
    Store store(file);
    EXPECT_TRUE(store.sums(ItemSpan::LastDrillKeys(0)).empty());
    for (DrillRecord r : {
             Drill("2026-01-01 10:00:00", mode::HomeRow, 0, {Key('a', 1, 100)}, 95),
             Drill("2026-01-20 10:00:00", mode::HomeRow, 0, {Key('s', 1, 100)}, 95),
             Drill("2026-01-21 10:00:00", mode::HomeRow, 1, {Key('d', 1, 100)}, 95),
         })
        ASSERT_TRUE(store.add(r)) << store.message();
    // Reduces a result to its items, joined without a gap. Each drill of this test has a key of
    // its own, so the letters tell which drills were taken.
    auto keysOf = [&](const ItemSpan& span) {
        std::string got;
        for (const ItemSum& k : store.sums(span)) got += k.item;
        return got;
    };
    EXPECT_EQ(keysOf(ItemSpan::Keys(0)), "as");
    EXPECT_EQ(keysOf(ItemSpan::Keys(0, "2026-01-10 00:00:00")), "s");
    EXPECT_EQ(keysOf(ItemSpan::Keys(0, "2026-01-20 10:00:00")), "s");  // the boundary is in
    EXPECT_EQ(keysOf(ItemSpan::LastDrillKeys(0)), "s");                // the last on this layout
    EXPECT_EQ(keysOf(ItemSpan::LastDrillKeys(1)), "d");
}

// An older file in a folder that cannot be written stays as it is, and
// every sum reads from it as from an upgraded file.
TEST_F(StoreTest, AnOlderFileThatCannotBeUpgradedIsReadAsItIs) {
    std::vector<DrillRecord> records = SumsFixture();
    for (const DrillRecord& r : SpanFixture()) records.push_back(r);
    // Speeds as an older file holds them: no keys a minute, and (before the
    // fourth version) no units.
    for (int n : {1, 2, 3}) {
        // Takes the speeds of three words and sentences drills but removes what an older file
        // could not hold, so that the same list suits all four versions. With the items gone the
        // drills still count in the overview and the best speeds.
        DrillRecord r = SpeedSample(n);
        r.items.clear();
        r.keysPerMinute.reset();
        records.push_back(r);
    }
    for (int version : {1, 2, 3, 4}) {
        SCOPED_TRACE(version);
        const fs::path upgraded = dir / ("upgraded" + std::to_string(version) + ".sqlite3");
        ASSERT_EQ(MakeOldFile(upgraded, records, version), "");
        // The same old file in a folder that can be written is upgraded by the first call in
        // Answers(). Its answers are the measure for the copy that has to stay old.
        Store reference(upgraded);
        const std::string want = Answers(reference);
        ASSERT_EQ(SqlText(upgraded, "PRAGMA user_version"), "5");

        ASSERT_EQ(MakeOldFile(file, records, version), "");
        const std::string before = Bytes(file);
        fs::permissions(dir, fs::perms::all);  // nobody may pass through
        fs::permissions(dir / "data", fs::perms::all);
        // Without the right to create a journal in this folder, SQLite cannot begin the upgrade,
        // whatever the rights of the file itself. The store must then work the sums out from the
        // old tables.
        fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec |
                                                fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const int status = AsUnprivileged([&] {
            close(pipeFds[0]);
            Store store(file);
            // The export goes to `dir`, which was opened to all users above, so it works for the
            // unprivileged child although the history's own folder is closed.
            const std::string got = Answers(store) + exported(store);
            // The parent reads only after the child has ended, so the whole text has to fit into
            // the pipe's buffer. If the fixtures grow much larger, the reading must move ahead of
            // the wait.
            if (write(pipeFds[1], got.data(), got.size()) != static_cast<ssize_t>(got.size())) return 2;
            if (store.state() != StoreState::Ok) return 1;
            // No units before them, rather than a failure for want of their tables.
            return store.sums(ItemSpan::Units()).empty() && store.state() == StoreState::Ok ? 0 : 3;
        });
        // The child's copy closed when it exited, and this is the last one left. ReadToEnd would
        // otherwise wait for more.
        close(pipeFds[1]);
        const std::string got = ReadToEnd(pipeFds[0]);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(got, want + csvOf(records));
        EXPECT_TRUE(Bytes(file) == before) << "the file was changed";
        EXPECT_EQ(SqlText(file, "PRAGMA user_version"), std::to_string(version));
        // Files can be removed only from a folder that may be written, so the rights come back
        // before the removal, and the next version starts without the old file.
        fs::permissions(file.parent_path(), fs::perms::owner_all);
        fs::remove(file);
    }
}

TEST_F(StoreTest, ExportWritesTheSameCsvDrillByDrill) {
    std::vector<DrillRecord> written;
    {
        Store store(file);
        for (int n = 0; n < 30; ++n) {
            DrillRecord r = Sample(n);
            // One drill without items, so that the export meets a drill with no lines of its own
            // between two that have them.
            if (n == 7) r.items.clear();
            ASSERT_TRUE(store.add(r));
            written.push_back(r);
        }
    }
    const fs::path csv = dir / "out" / "history.csv";
    fs::create_directories(csv.parent_path());
    // A list without drills leaves just the line of column names, which is what an export before
    // the first drill should give.
    const std::string header = csvOf({});

    // The cases depend on their order. "No history yet" moves the file away, the damaged one is
    // written in its place and serves two cases, and the last case moves the good history back
    // over it. A new case has to fit the state the one before it leaves.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string target;                       // as given to the export; "-" is caught in a file
        std::string wantProblem;                  // part of the message; empty for none
        std::optional<std::string> wantCsv;       // none: no file made
        std::optional<std::string> earlier = {};  // an earlier export there first
        rlim_t sizeLimit = RLIM_INFINITY;         // the largest file the export may write
    } cases[] = {
        {"drills to a file", [] {}, csv.string(), "", csvOf(written)},
        {"drills to standard output", [] {}, "-", "", csvOf(written)},
        {"over an earlier export", [] {}, csv.string(), "", csvOf(written), "kind,drill\nearlier\n"},
        // A full disk: the writes fail part of the way.
        {"a disk full on the way", [] {}, csv.string(), "書き込めません", std::nullopt, std::nullopt, 4096},
        {"a disk full over an earlier export", [] {}, csv.string(), "書き込めません", "kind,drill\nearlier\n",
         "kind,drill\nearlier\n", 4096},
        {"no history yet", [&] { fs::rename(file, dir / "kept.sqlite3"); }, csv.string(), "", header},
        {"a damaged history", [&] { Write(file, std::string(5000, 'x')); }, csv.string(), "壊れて",
         std::nullopt},
        {"a damaged history and an earlier export", [] {}, csv.string(), "壊れて", "kind,drill\nearlier\n",
         "kind,drill\nearlier\n"},
        {"a folder that is not there", [&] { fs::rename(dir / "kept.sqlite3", file); },
         (dir / "none" / "history.csv").string(), "書き込めません", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order counts: the last export goes first, then the history is prepared, then the
        // earlier export is put in place, so that a case without one begins with no file at the
        // target.
        fs::remove(csv);
        c.prepare();
        if (c.earlier) Write(csv, *c.earlier);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        // In a child, where standard output can be the file and the limit
        // holds for it alone.
        const int status = InChild([&] {
            close(pipeFds[0]);
            if (c.sizeLimit != RLIM_INFINITY) {
                // A write beyond the limit fails with EFBIG instead of ending the process.
                signal(SIGXFSZ, SIG_IGN);
                // Lowers the soft limit and leaves the hard one as it is. The limit holds for
                // regular files and not for pipes, so the message about the failed export still
                // reaches the parent.
                rlimit limit{};
                if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
                limit.rlim_cur = c.sizeLimit;
                if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 4;
            }
            if (c.target == "-") {
                // Descriptor 1 now leads into the file that the parent compares. InChild ends with
                // _exit, which flushes nothing, so output that ExportCsv left in a stdio buffer
                // would be missing from it.
                const int fd = open(csv.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd < 0 || dup2(fd, 1) < 0) return 2;
            }
            Store store(file);
            const std::string problem = ExportCsv(store, c.target);
            // The message is sent through the pipe instead of being printed, because standard
            // output may be the export itself. An empty message writes zero bytes, which counts as
            // success.
            return write(pipeFds[1], problem.data(), problem.size()) == static_cast<ssize_t>(problem.size())
                       ? 0
                       : 3;
        });
        close(pipeFds[1]);
        const std::string problem = ReadToEnd(pipeFds[0]);
        EXPECT_EQ(status, 0);
        if (c.wantProblem.empty())
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.wantProblem), std::string::npos) << problem;
        if (c.wantCsv) {
            // Where an earlier export was there and the new one failed, the text wanted is the
            // earlier one: a failed export must leave it whole. Where there was none, the branch
            // below wants no file, not even a part of one.
            EXPECT_TRUE(Bytes(csv) == *c.wantCsv) << "got " << Bytes(csv).size() << " bytes";
        } else {
            EXPECT_FALSE(fs::exists(csv));
        }
        // Nothing else is left beside it, whatever happened.
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(csv.parent_path())) names.push_back(e.path().string());
        // A temporary file forgotten after a failure would appear in this list. At most one name
        // is expected, so the order in which the folder is listed does not matter.
        EXPECT_EQ(names, c.wantCsv ? std::vector<std::string>{csv.string()} : std::vector<std::string>{});
    }
}

TEST_F(StoreTest, ARomajiDrillKeepsItsUnitsApartFromTheKeysAndTimesLikeTheOthers) {
    Store store(file);
    const std::vector<DrillRecord> written = {
        Drill("2026-06-01 09:00:00", mode::HomeRow, 0, {Key('a', 2, 600, 1, {{'s', 1}})}, 95),
        Drill("2026-06-01 09:05:00", mode::Kana, 0,
              {Item("か", 3, 1500, 1, {{'k', 1}}), Item("きゃ", 2, 2000, 3, {{'y', 1}, {kOtherKey, 2}}),
               Item("っか", 1, 900), Item("ん", 2, 700, 1, {{'\r', 1}})},
              90),
        Drill("2026-06-01 09:10:00", mode::HomeRow, 0, {Key('a', 1, 200)}, 95),
    };
    for (DrillRecord r : written) ASSERT_TRUE(store.add(r)) << store.message();
    const std::vector<DrillRecord> read = ReadAll(store);
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSame(read[i], written[i]);
    }

    // Its units' hits and time are the drill's, so that the chart of mean
    // reaction times draws it as it draws the keyboard drills.
    const std::string kana = std::to_string(mode::Kana);
    // The units' hits are 3 + 2 + 1 + 2 = 8 and their times 1500 + 2000 + 900 + 700 = 5100 ms. The
    // period line below divides the two and gives 637.50.
    EXPECT_EQ(
        SqlText(file, ("SELECT key_hits || ' ' || key_total_ms FROM drill WHERE mode = " + kana).c_str()),
        "8 5100");
    EXPECT_EQ(SqlText(file, kStaleTotals), "0");
    std::vector<std::string> drawn;
    for (const PeriodSum& p : store.periods({Granularity::Drill, "", mode::Kana})) drawn.push_back(Line(p));
    EXPECT_EQ(drawn, std::vector<std::string>{Sum("2026-06-01 09:05:00", mode::Kana,
                                                  "l0 n1 acc90.00 ex0 cpm0.0 best0 t1 ms637.50 8/5100")});
    // The keyboard's sums never see it.
    EXPECT_EQ(
        SqlText(file,
                ("SELECT count(*) FROM drill_key JOIN drill ON drill.id = drill_id WHERE mode = " + kana)
                    .c_str()),
        "0");
    // Adds the two keyboard drills, 2 + 1 hits and 600 + 200 ms. With a start at the romaji
    // drill's own time just the later of the two is left, although the romaji drill lies within
    // the span.
    EXPECT_EQ(Line(store.sums(ItemSpan::Keys(0))), "a 3/800/1 s:1");
    EXPECT_EQ(Line(store.sums(ItemSpan::Keys(0, "2026-06-01 09:05:00"))), "a 1/200/0");
    EXPECT_EQ(DaySums(file), DaySums(read));
    // The keyboard's last drill is the last one that had keys, and the other
    // way round.
    DrillRecord last = Drill("2026-06-01 09:15:00", mode::Kana, 0, {Item("か", 1, 500)}, 90);
    ASSERT_TRUE(store.add(last));
    // The drill just added is the last in the file but has no keys, so the search has to go
    // further back to the keyboard drill of 09:10. The check for units below meets the opposite
    // case.
    EXPECT_EQ(Line(store.sums(ItemSpan::LastDrillKeys(0))), "a 1/200/0");
    DrillRecord keys = Drill("2026-06-01 09:20:00", mode::HomeRow, 0, {Key('s', 1, 300)});
    ASSERT_TRUE(store.add(keys));
    EXPECT_EQ(Line(store.sums(ItemSpan::LastDrillUnits())), "か 1/500/0");
}

// Romaji drills on both layouts, the last written earliest in time, and a
// drill of another mode.
std::vector<DrillRecord> UnitFixture() {
    // Units are summed over both layouts, unlike keys: か has 3 + 1 + 2 = 6 hits from three drills,
    // two of them on layout 1. The last entry is the latest written and the earliest in time,
    // which tells the two meanings of "last" apart.
    return {
        Drill("2026-05-01 08:00:00", mode::Kana, 0,
              {Item("か", 3, 1500, 1, {{'j', 1}}), Item("きゃ", 2, 2000, 2, {{'y', 1}, {kOtherKey, 1}})}, 90),
        Drill("2026-05-01 12:30:00", mode::Kana, 1,
              {Item("か", 1, 400), Item("っか", 2, 3000, 1, {{'k', 1}})}, 90),
        Drill("2026-05-01 12:30:00", mode::HomeRow, 0, {Key('a', 1, 100)}, 95),
        Drill("2026-05-02 09:00:00", mode::Kana, 0,
              {Item("きゃ", 1, 700), Item("ん", 4, 1200, 3, {{'n', 3}})}, 90),
        Drill("2026-04-30 23:00:00", mode::Kana, 1, {Item("か", 2, 600)}, 90),
    };
}

TEST_F(StoreTest, UnitSumsAreThoseOfTheRomajiDrillsSinceATimeOnEitherLayout) {
    Store store(file);
    EXPECT_TRUE(store.sums(ItemSpan::Units()).empty());
    EXPECT_TRUE(store.sums(ItemSpan::LastDrillUnits()).empty());
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_FALSE(fs::exists(file)) << "reading makes no file";
    // A drill of a mode that records keys is given unit rows all the same, as
    // a damaged file might hold: no unit sum may count them.
    auto add = [&](DrillRecord r) {
        // The record is a copy of the caller's, and add() sets its id, which the rows inserted
        // below need. On a failure this leaves the lambda, not the test.
        ASSERT_TRUE(store.add(r)) << store.message();
        if (ItemsOf(r.mode) != ItemKind::Key) return;
        const std::string id = std::to_string(r.id);
        // The numbers are so large that they cannot be missed: counted by mistake, these rows
        // would turn か 6/2500/1 into 106/2600/101 and put q in front as the most frequent wrong
        // key.
        Sql(file, "INSERT INTO drill_unit VALUES (" + id + ", 'か', 100, 100, 100); " +
                      "INSERT INTO drill_unit_wrong VALUES (" + id + ", 'か', 113, 100)");
    };
    for (const DrillRecord& r : UnitFixture()) add(r);

    // For きゃ over all drills, y and the other keys were typed once each, and the tie goes to
    // "other", which sorts first. Units come in the order of their bytes, whichever drill they
    // were first seen in.
    const struct {
        const char* name;
        ItemSpan span;
        std::string want;
    } cases[] = {
        {"all", ItemSpan::Units(),
         "か 6/2500/1 j:1; きゃ 3/2700/2 other:1; っか 2/3000/1 k:1; ん 4/1200/3 n:3"},
        {"since a day, as a day alone", ItemSpan::Units("2026-05-01"),
         "か 4/1900/1 j:1; きゃ 3/2700/2 other:1; っか 2/3000/1 k:1; ん 4/1200/3 n:3"},
        {"since mid-day", ItemSpan::Units("2026-05-01 12:00:00"),
         "か 1/400/0; きゃ 1/700/0; っか 2/3000/1 k:1; ん 4/1200/3 n:3"},
        {"since a drill's very time", ItemSpan::Units("2026-05-01 12:30:00"),
         "か 1/400/0; きゃ 1/700/0; っか 2/3000/1 k:1; ん 4/1200/3 n:3"},
        {"since a second later", ItemSpan::Units("2026-05-01 12:30:01"), "きゃ 1/700/0; ん 4/1200/3 n:3"},
        {"since after the last drill", ItemSpan::Units("2026-05-02 09:00:01"), ""},
        {"the last written, not the latest", ItemSpan::LastDrillUnits(), "か 2/600/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Line(store.sums(c.span)), c.want);
        EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
    }

    // Deleted, then written again: only what was written since counts.
    ASSERT_TRUE(store.deleteAll());
    EXPECT_EQ(Line(store.sums(ItemSpan::Units())), "");
    // Asks the tables directly, because a sum that comes out empty could also mean that the rows
    // are still there and merely match no drill.
    EXPECT_EQ(
        SqlText(file, "SELECT (SELECT count(*) FROM drill_unit) + (SELECT count(*) FROM drill_unit_wrong)"),
        "0");
    // A keyboard drill with its stray unit rows, then a romaji drill. Ids given out again after
    // the deletion must not bring back any unit of the drills that had them before.
    for (std::size_t i : {2u, 3u}) add(UnitFixture()[i]);
    EXPECT_EQ(Line(store.sums(ItemSpan::Units())), "きゃ 1/700/0; ん 4/1200/3 n:3");
    EXPECT_EQ(Line(store.sums(ItemSpan::LastDrillUnits())), "きゃ 1/700/0; ん 4/1200/3 n:3");
}

TEST_F(StoreTest, CsvHasAUnitLinePerKanaUnitAfterItsDrill) {
    const std::string csv = csvOf({
        Drill("2026-06-01 10:00:00", mode::Kana, 1,
              {Item("か", 0, 0, 2, {{'k', 2}}),
               Item("きゃ", 2, 1601, 3, {{'y', 1}, {kOtherKey, 1}, {'\r', 1}})},
              90),
        Drill("2026-06-01 10:05:00", mode::HomeRow, 0, {Key('a', 1, 250)}, 95),
    });
    std::vector<std::string> lines;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 6u) << csv;
    // The mode's name, whatever the menu calls it, left out.
    const std::string kana = std::to_string(mode::Kana);
    // Cuts out the fifth column, the mode's name, and keeps the rest of the line, so this test
    // does not depend on the wording. The counts in what remains come from the units: 0 + 2
    // questions and 2 + 3 misses.
    EXPECT_EQ(std::regex_replace(lines[1], std::regex("^(drill,1,[^,]*," + kana + "),[^,]*,"), "$1,…,"),
              "drill,1,2026-06-01 10:00:00," + kana + ",…,1,英語,space,2,5,0,90,,,,,,,,,,");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{
                  "unit,1,,,,,,,,,,,,,か,,0,0,,2,k:2,",
                  "unit,1,,,,,,,,,,,,,きゃ,,2,1601,800.5,3,other:1 U+000D:1 y:1,",
                  "drill,2,2026-06-01 10:05:00," + std::to_string(mode::HomeRow) +
                      ",中段の練習,0,日本語,space,1,0,0,95,,,,,,,,,,",
                  "key,2,,,,,,,,,,,,,a,97,1,250,250.0,0,,",
              }));
}

// A drill of a mode this program does not know, as a newer one may write, is
// read and exported with whichever items it kept.
TEST_F(StoreTest, ADrillOfAModeNotKnownHereIsReadWithTheItemsItKept) {
    Store store(file);
    DrillRecord first = Drill("2026-07-01 10:00:00", mode::HomeRow, 0, {Key('a', 1, 300)});
    ASSERT_TRUE(store.add(first)) << store.message();
    // The modes known here are numbered from 0, so their count is the first number that none of
    // them has. It stays unknown when a mode is added.
    const std::string newer = std::to_string(kModeCount);
    // Written by SQL to put in what a newer program might: drill 2 keeps units and drill 3 keeps a
    // key, both under the same mode. Codes 107 and 98 are k and b, as the records below expect
    // them.
    Sql(file,
        "INSERT INTO drill (id, local_time, mode, layout, ended_by, questions, misses, spaces, accuracy) "
        "VALUES (2, '2026-07-01 10:05:00', " +
            newer + ", 1, 'space', 3, 1, 0, 75.0), (3, '2026-07-01 10:06:00', " + newer +
            ", 0, 'space', 1, 0, 0, 100.0); "
            "INSERT INTO drill_unit VALUES (2, 'きゃ', 2, 1500, 1), (2, 'ん', 1, 400, 0); "
            "INSERT INTO drill_unit_wrong VALUES (2, 'きゃ', 107, 1); "
            "INSERT INTO drill_key VALUES (3, 98, 1, 250, 0)");
    const std::vector<DrillRecord> read = ReadAll(store);
    ASSERT_EQ(read.size(), 3u) << store.message();
    ExpectSame(read[1], Drill("2026-07-01 10:05:00", kModeCount, 1,
                              {Item("きゃ", 2, 1500, 1, {{'k', 1}}), Item("ん", 1, 400)}, 75.0));
    ExpectSame(read[2], Drill("2026-07-01 10:06:00", kModeCount, 0, {Key('b', 1, 250)}, 100.0));

    std::vector<std::string> lines;
    std::istringstream in(exported(store));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Skips the header and the two lines of the first drill. For an unknown mode the export gives
    // the number and leaves the name empty, and each drill is followed by unit or key lines
    // according to what it holds.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
              (std::vector<std::string>{
                  "drill,2,2026-07-01 10:05:00," + newer + ",,1,英語,space,3,1,0,75,,,,,,,,,,",
                  "unit,2,,,,,,,,,,,,,きゃ,,2,1500,750.0,1,k:1,",
                  "unit,2,,,,,,,,,,,,,ん,,1,400,400.0,0,,",
                  "drill,3,2026-07-01 10:06:00," + newer + ",,0,日本語,space,1,0,0,100,,,,,,,,,,",
                  "key,3,,,,,,,,,,,,,b,98,1,250,250.0,0,,",
              }));
}

// A mean as the sums' lines write one.
std::string Tenths(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A file of the fourth version, which kept the kana units and the speeds in
// characters but not in keys: upgraded, it holds every drill as it was, its
// keys a minute unknown, and keeps them from the next drill on.
TEST_F(StoreTest, AFourthVersionFileKeepsItsUnitsAndSpeedsAndTakesKeysAMinute) {
    std::vector<DrillRecord> records;
    // Three drills of each kind in turn: 0, 3 and 6 from the keyboard, 1, 4 and 7 in romaji, 2, 5
    // and 8 with speeds. The upgrade thus meets drills with keys, with units and with a speed side
    // by side.
    for (int n = 0; n < 9; ++n)
        records.push_back(n % 3 == 0 ? Sample(n) : n % 3 == 1 ? RomajiSample(n) : SpeedSample(n));
    std::vector<DrillRecord> kept = records;
    // The old format has no place for this value, so it must read as unknown after the upgrade,
    // not as 0. The speed in characters is left in and has to survive.
    for (DrillRecord& r : kept) r.keysPerMinute.reset();
    ASSERT_EQ(MakeOldFile(file, records, 4), "");
    Store store(file);
    EXPECT_TRUE(store.needsUpgrade());
    const std::vector<DrillRecord> read = ReadAll(store);
    EXPECT_EQ(store.state(), StoreState::Ok) << store.message();
    EXPECT_EQ(SqlText(file, "PRAGMA user_version"), "5");
    ASSERT_EQ(read.size(), kept.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSame(read[i], kept[i]);
    }
    EXPECT_EQ(SqlText(file, kStaleTotals), "0");
    EXPECT_EQ(exported(store), csvOf(kept));
    // Its sums are those of the same drills in a new file.
    Store fresh(dir / "fresh.sqlite3");
    for (DrillRecord r : kept) ASSERT_TRUE(fresh.add(r)) << fresh.message();
    // Shows that the upgrade leaves the sums just as they would be had the drills been written by
    // this version one at a time.
    EXPECT_EQ(Answers(store), Answers(fresh));
    EXPECT_EQ(Line(store.sums(ItemSpan::Units())), Line(fresh.sums(ItemSpan::Units())));

    DrillRecord next = SpeedSample(9);
    ASSERT_TRUE(store.add(next)) << store.message();
    const std::vector<DrillRecord> after = ReadAll(store);
    ASSERT_EQ(after.size(), kept.size() + 1);
    ExpectSame(after.back(), next);
}

// The words and the sentences: their speeds read back, summed by period
// with their own mode only, and the best of each mode found apart from the
// exam's and any other mode's.
TEST_F(StoreTest, SpeedsAreSummedByModeAndTheBestOfEachModeIsFound) {
    Store store(file);
    EXPECT_TRUE(store.bests().empty());
    EXPECT_EQ(store.state(), StoreState::Ok);
    EXPECT_FALSE(fs::exists(file)) << "reading makes no file";

    // The exam has the highest speed of the known modes, 300, and the words and sentences each
    // have a best that is not in the last place or not the only one. A best taken over the wrong
    // drills would give a different number.
    const std::vector<DrillRecord> written = {
        Timed("2026-05-01 09:00:00", 120, 200),
        Exam("2026-05-01 09:30:00", 300, "一級"),
        Timed("2026-05-01 10:00:00", 150, 260),
        Timed("2026-05-02 09:00:00", 90, 170, mode::Sentences),
        Timed("2026-05-02 09:05:00", 60, 110, mode::Sentences),
    };
    for (DrillRecord r : written) ASSERT_TRUE(store.add(r)) << store.message();
    // A newer program's mode with a speed of its own is nobody's best here.
    Sql(file,
        "INSERT INTO drill (local_time, mode, layout, ended_by, questions, misses, spaces, accuracy, "
        "chars_per_minute, keys_per_minute) VALUES ('2026-05-03 09:00:00', " +
            std::to_string(kModeCount) + ", 0, 'space', 1, 0, 0, 100.0, 999, 999)");
    // Includes the drill added by SQL, hence one more than written. The loop below compares only
    // those the test wrote itself, which come first.
    const std::vector<DrillRecord> read = ReadAll(store);
    ASSERT_EQ(read.size(), written.size() + 1);
    for (std::size_t i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSame(read[i], written[i]);
    }

    // The words of 1 May give (120 + 150) / 2 = 135.0 characters and (200 + 260) / 2 = 230.0 keys
    // a minute. The field ex counts drills with a speed in characters, so it is 2 here without any
    // exam. The modes appear as bare numbers, 9, 10 and 5, and have to change with the table of
    // modes.
    const struct {
        const char* name;
        PeriodFilter filter;
        std::vector<std::string> want;
    } cases[] = {
        {"the words by day",
         {Granularity::Day, "", mode::Words},
         {"2026-05-01 00:00:00 m9 l0 n2 acc90.00 ex2 cpm135.0 best150 t2 ms333.33 12/4000 kpm2/230.0"}},
        {"the sentences by drill",
         {Granularity::Drill, "", mode::Sentences},
         {"2026-05-02 09:00:00 m10 l0 n1 acc90.00 ex1 cpm90.0 best90 t1 ms333.33 6/2000 kpm1/170.0",
          "2026-05-02 09:05:00 m10 l0 n1 acc90.00 ex1 cpm60.0 best60 t1 ms333.33 6/2000 kpm1/110.0"}},
        {"the exam alone",
         {Granularity::Day, "", mode::Exam},
         {"2026-05-01 00:00:00 m5 l0 n1 acc95.00 ex1 cpm300.0 best300 t1 ms700.00 300/210000 kpm0/0.0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> got;
        // Adds how many drills had a speed in keys and their mean. The exam records none, so its
        // count is 0 and its mean is written as 0.0.
        for (const PeriodSum& p : store.periods(c.filter))
            got.push_back(Line(p) + " kpm" + std::to_string(p.speedDrills) + "/" +
                          Tenths(p.meanKeysPerMinute));
        EXPECT_EQ(got, c.want);
    }

    std::vector<std::pair<int, int>> bests;
    for (const ModeBest& b : store.bests()) bests.emplace_back(b.mode, b.charsPerMinute);
    // One pair for each mode, in the order of the modes. Neither the exam's 300 nor the 999 of the
    // unknown mode may appear.
    EXPECT_EQ(bests, (std::vector<std::pair<int, int>>{{mode::Words, 150}, {mode::Sentences, 90}}));
    EXPECT_EQ(store.state(), StoreState::Ok);
}

// A mode's drills item by item, as the path walks them: only that mode's,
// drill by drill in the order written, whatever their times say, on either
// layout; from an older file as from a new one, and none of a kind the file
// is too old to hold.
TEST_F(StoreTest, TheItemsOfAModeComeDrillByDrillInTheOrderWritten) {
    // The drills take the ids 1 to 4 in this order, while their times run differently: number 1 is
    // later than number 3. The home row drill shares the key a with the first, so an item taken
    // from the wrong mode would be seen.
    std::vector<DrillRecord> records = {
        Drill("2026-07-02 10:00:00", mode::Path, 0, {Key('a', 3, 900, 1), Key('o', 2, 800)}),
        Drill("2026-07-01 10:00:00", mode::HomeRow, 0, {Key('a', 5, 1500)}),
        Drill("2026-07-01 09:00:00", mode::Path, 1, {Key('n', 1, 450), Key('i', 4, 1600, 2)}),
        Drill("2026-07-03 10:00:00", mode::Kana, 0, {Item("か", 2, 700)}),
    };
    // Within a drill the items come in the order of the item, not as they were written: the third
    // drill lists n before i and comes back as i, n. Between drills only the id decides.
    const std::vector<DrillItem> want = {
        {1, "a", 3, 900, 1}, {1, "o", 2, 800, 0}, {3, "i", 4, 1600, 2}, {3, "n", 1, 450, 0}};
    // The length is checked first because the loop indexes both lists. As a lambda without a
    // result it may use ASSERT, which then leaves the lambda and not the test.
    const auto same = [](const std::vector<DrillItem>& got, const std::vector<DrillItem>& wanted) {
        ASSERT_EQ(got.size(), wanted.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].drill, wanted[i].drill) << i;
            EXPECT_EQ(got[i].item, wanted[i].item) << i;
            EXPECT_EQ(std::tie(got[i].hits, got[i].totalMs, got[i].misses),
                      std::tie(wanted[i].hits, wanted[i].totalMs, wanted[i].misses))
                << i;
        }
    };
    {
        Store store(file);
        EXPECT_TRUE(store.drillItems(mode::Path, ItemKind::Key).empty());  // no file yet
        // Taken by reference, so the records get their ids, unlike in the other tests, which add
        // copies.
        for (DrillRecord& r : records) ASSERT_TRUE(store.add(r)) << store.message();
        same(store.drillItems(mode::Path, ItemKind::Key), want);
        same(store.drillItems(mode::Kana, ItemKind::Unit), {{4, "か", 2, 700, 0}});
        EXPECT_TRUE(store.drillItems(mode::Path, ItemKind::Unit).empty());
    }
    fs::remove(file);
    // Leaves the three drills that record keys. They keep their places, so the ids expected in
    // `want` hold for the old file too.
    records.pop_back();  // the first versions kept no kana units
    ASSERT_EQ(MakeOldFile(file, records, 1), "");
    Store old(file);
    same(old.drillItems(mode::Path, ItemKind::Key), want);
    // Asking an old file for units gives an empty list and leaves the state at Ok; that the first
    // version had nothing of the kind is not an error.
    EXPECT_TRUE(old.drillItems(mode::Kana, ItemKind::Unit).empty());
    EXPECT_EQ(old.state(), StoreState::Ok) << old.message();
}

}  // namespace
}  // namespace fuwa::history
