// Keeps every finished drill in the history file. The store module is loaded
// with the first drill that ends, and each drill is written on a thread of
// its own, so that neither start-up nor a key press ever waits for the disk.
#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "history/store_module.h"
#include "practice.h"

namespace fuwa {

// Loads the store module from beside the program (the build folder), else
// from where an installed program keeps it, and opens the history at
// `historyPath` (empty: the user's data folder). Null, with the reason in
// `why`, when the module will not load.
std::unique_ptr<history::HistoryFile> OpenHistory(const std::filesystem::path& programDir,
                                                  const std::string& historyPath, std::string& why);

// `fuwarin --export-history FILE`: the exit status, having said on standard
// error why when it is not 0.
int ExportHistory(const std::string& csvPath);

class HistoryRecorder final : public DrillListener {
public:
    explicit HistoryRecorder(std::filesystem::path programDir);
    // Writes what is still waiting, then stops.
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // Stamps the local time and hands the drill to the writer once the
    // results are painted.
    void drillEnded(history::DrillRecord record) override;

private:
    void enqueue(history::DrillRecord record);
    void run();
    void say(const std::string& problem);

    const std::filesystem::path programDir_;
    QObject context_;  // drops a hand-off still waiting when this goes
    std::thread writer_;
    // Under the mutex:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<history::DrillRecord> waiting_;
    bool stopping_ = false;
    bool unavailable_ = false;  // no module, or no thread: nothing is kept
    // The writer's own:
    std::unique_ptr<history::HistoryFile> file_;
    std::string lastProblem_;
};

}  // namespace fuwa
