// The history file: finished drills kept in SQLite in the user's data folder.
// Every call reports trouble through state() and message() instead of
// throwing, so that a bad file never stops the drill program.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "local_time.h"
#include "record.h"
#include "sums.h"

namespace fuwa::history {

enum class StoreState {
    Ok,        // open and usable (also: no file yet, created on first write)
    Damaged,   // not a history file, or broken inside
    Locked,    // another process holds it longer than the busy timeout
    ReadOnly,  // the file or its folder cannot be written
    Newer,     // written by a newer program (schema version above ours)
    Failed,    // anything else (folder cannot be made, disk full, ...)
};

class Store {
public:
    explicit Store(std::filesystem::path path);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& path() const;
    StoreState state() const;
    // One line for the user, in Japanese, saying what is wrong and with which
    // file; empty while the state is Ok.
    std::string message() const;

    // Whether the file is of an older version, which the next call upgrades
    // first: seconds on a long history. Only a glance at the file, never
    // waiting for a lock and leaving the state as it is: any trouble is for
    // that next call to find.
    bool needsUpgrade() const;

    // One transaction per drill. Returns false (and sets the state) on failure.
    bool add(DrillRecord& record);  // sets record.id
    bool deleteAll();

    // Every drill, oldest first with its items, one at a time: the file is
    // read as it is visited, whatever its size. Stops early when `visit`
    // returns false. Returns false (and sets the state) on failure.
    bool forEach(const std::function<bool(const DrillRecord&)>& visit);

    // Sums worked out by SQLite; empty (or zero) without a file or on
    // failure, which the state tells apart.
    Overview overview();
    // By period, then mode, then layout (then written order, by drill); by
    // drill, hour or day (a coarser granularity is summed by day).
    std::vector<PeriodSum> periods(const PeriodFilter& filter);
    // The best characters a minute of each mode that gives its speed, in
    // the table's order; a mode without a drill has none.
    std::vector<ModeBest> bests();
    // The span's items of its kind, in the order of their names' bytes (a
    // key's code, a unit's UTF-8).
    std::vector<ItemSum> sums(const ItemSpan& span);
    // Every item of `kind` of every drill of `mode`, drill by drill in the
    // order they were written, each drill's by name as sums() orders them.
    std::vector<DrillItem> drillItems(int mode, ItemKind kind);

    // Recording on or off, kept in the same file (on when there is no file).
    bool recording();
    bool setRecording(bool on);

    // Moves the current (damaged) file aside under a new name, never deleting
    // it, and starts an empty one. Returns the name it was moved to.
    std::filesystem::path startNewFile();

    // How long a call waits for another program's lock before giving up as
    // Locked (3 s unless set).
    void setBusyTimeoutMs(int ms);
    // Asked over and over while a call waits for another program's lock:
    // once it answers true, the call gives up there, as Locked.
    void setGiveUp(std::function<bool()> giveUp);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A typed key as the export and the history window name it: itself when it
// prints, else its code point ("U+000D"); `other` names one beyond ASCII.
std::string KeyName(char key, std::string_view other);

// Every record of `store` as CSV into `csvPath` ("-": standard output).
// Empty on success; otherwise one line for the user.
// CSV, UTF-8: one line per drill, then one line per item of the drill, a key
// or a kana unit. The first column says which ("drill", "key" or "unit"), the
// second is the drill's id; a key or unit line leaves the drill's columns
// empty and the other way round. A unit line has the unit ("きゃ") in the key
// column and no key code:
//   unit,12,,,,,,,,,,,,,きゃ,,3,2400,800.0,1,k:1,
// The drill's keys per minute (the words and sentences; their characters per
// minute are in chars_per_minute, as the exam's are) come last, after the
// items' columns, so that every older column keeps its place.
// Wrong keys read "w:2 e:1"; one that does not print reads U+000D, one beyond
// ASCII "other".
std::string ExportCsv(Store& store, const std::string& csvPath);

}  // namespace fuwa::history
