/*
 * Passes finished drills from the event loop to a single writer thread through a queue guarded by
 * the mutex. The thread starts with the first drill queued and writes in order of arrival; the
 * destructor lets it empty the queue before joining. The store and the last message are touched by
 * that thread alone, so they need no lock.
 */
#include "history_recorder.h"

#include <QTimer>

#include <cstdio>
#include <system_error>
#include <utility>

namespace fuwa {

int ExportHistory(const std::string& csvPath) {
    history::Store store(history::Store::DefaultPath());
    const std::string why = history::ExportCsv(store, csvPath);
    if (why.empty()) return 0;
    std::fprintf(stderr, "fuwarin: 記録を書き出せません / cannot export the history: %s\n", why.c_str());
    return 1;
}

HistoryRecorder::~HistoryRecorder() {
    {
        // Set under the lock, or the writer could miss both flag and wake-up between its test and
        // its sleep, and the join would hang.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void HistoryRecorder::drillEnded(history::DrillRecord record) {
    // Stamped here, so that time spent waiting in the queue does not shift it.
    record.localTime = history::LocalTimeNow(history::kLocalTimeFormat);
    // The results were just set; a zero timer runs after their paint.
    QTimer::singleShot(0, &context_,
                       [this, record = std::move(record)]() mutable { enqueue(std::move(record)); });
}

void HistoryRecorder::enqueue(history::DrillRecord record) {
    {
        std::lock_guard lock(mutex_);
        if (unavailable_) return;
        waiting_.push_back(std::move(record));
        // The new thread blocks on the mutex until this scope ends, and then finds the record
        // already queued.
        if (!writer_.joinable()) {
            try {
                writer_ = std::thread([this] { run(); });
            } catch (const std::system_error& e) {
                std::fprintf(stderr,
                             "fuwarin: no thread to write the history (%s); playing on without recording\n",
                             e.what());
                waiting_.clear();
                unavailable_ = true;
                return;
            }
        }
    }
    wake_.notify_one();
}

void HistoryRecorder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        // With two records waiting when the stop comes, both are written before this returns.
        if (waiting_.empty()) return;  // stopping, and all is written
        history::DrillRecord record = std::move(waiting_.front());
        waiting_.pop_front();
        // Disk work runs unlocked, so that enqueue never waits for it.
        lock.unlock();
        if (!store_) store_.emplace(history::Store::DefaultPath());
        if (store_->recording()) store_->add(record);
        say(store_->message());
        lock.lock();
    }
}

// One line for each new trouble, not one for every drill it spoils.
void HistoryRecorder::say(const std::string& problem) {
    if (!problem.empty() && problem != lastProblem_)
        std::fprintf(stderr, "fuwarin: この練習は記録されませんでした / the drill was not recorded: %s\n",
                     problem.c_str());
    // An empty message clears the memory: trouble, the same trouble, none, the trouble again
    // prints two lines.
    lastProblem_ = problem;
}

}  // namespace fuwa
