// Keeps every finished drill in the history file. Each drill is written on a
// thread of its own, so that neither start-up nor a key press ever waits for
// the disk.
#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "practice.h"
#include "store.h"

namespace fuwa {

// `fuwarin --export-history FILE`: the exit status, having said on standard
// error why when it is not 0.
int ExportHistory(const std::string& csvPath);

class HistoryRecorder final : public DrillListener {
public:
    HistoryRecorder() = default;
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

    QObject context_;  // drops a hand-off still waiting when this goes
    std::thread writer_;
    // Under the mutex:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<history::DrillRecord> waiting_;
    bool stopping_ = false;
    bool unavailable_ = false;  // no thread: nothing is kept
    // The writer's own, opened with the first drill it writes:
    std::optional<history::Store> store_;
    std::string lastProblem_;
};

}  // namespace fuwa
