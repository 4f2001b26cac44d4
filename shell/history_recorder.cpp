#include "history_recorder.h"

#include <QTimer>

#include <cstdio>
#include <ctime>
#include <system_error>

#include "modules.h"

namespace fuwa {

namespace fs = std::filesystem;

namespace {

// The local time as the history keeps it.
std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace

std::unique_ptr<history::HistoryFile> OpenHistory(const fs::path& programDir, const std::string& historyPath,
                                                  std::string& why) {
    const LoadedModule m = LoadModule(programDir, history::kStoreModuleName, history::kOpenHistorySymbol);
    if (m.entry != nullptr) {
        const auto open = reinterpret_cast<history::OpenHistoryFn>(m.entry);
        return std::unique_ptr<history::HistoryFile>(
            open(historyPath.empty() ? nullptr : historyPath.c_str()));
    }
    why = m.found ? "the history module will not load (" + m.error + ")"
                  : std::string("no history module ") + history::kStoreModuleName + " in 「" +
                        m.places[0].string() + "」 or 「" + m.places[1].string() + "」";
    return nullptr;
}

int ExportHistory(const std::string& csvPath) {
    std::string why;
    const auto file = OpenHistory(ProgramDir(), {}, why);
    if (file) why = file->exportCsv(csvPath);
    if (why.empty()) return 0;
    std::fprintf(stderr, "fuwarin: 記録を書き出せません / cannot export the history: %s\n", why.c_str());
    return 1;
}

HistoryRecorder::HistoryRecorder(fs::path programDir) : programDir_(std::move(programDir)) {}

HistoryRecorder::~HistoryRecorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void HistoryRecorder::drillEnded(history::DrillRecord record) {
    record.localTime = LocalTimeNow();
    // The results were just set; a zero timer runs after their paint.
    QTimer::singleShot(0, &context_,
                       [this, record = std::move(record)]() mutable { enqueue(std::move(record)); });
}

void HistoryRecorder::enqueue(history::DrillRecord record) {
    {
        std::lock_guard lock(mutex_);
        if (unavailable_) return;
        waiting_.push_back(std::move(record));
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
        if (waiting_.empty()) return;  // stopping, and all is written
        history::DrillRecord record = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        if (!file_) {
            std::string why;
            file_ = OpenHistory(programDir_, {}, why);
            if (!file_) {
                std::fprintf(stderr, "fuwarin: %s; playing on without recording\n", why.c_str());
                lock.lock();
                unavailable_ = true;
                waiting_.clear();
                return;
            }
        }
        say(file_->record(std::move(record)));
        lock.lock();
    }
}

// One line for each new trouble, not one for every drill it spoils.
void HistoryRecorder::say(const std::string& problem) {
    if (!problem.empty() && problem != lastProblem_)
        std::fprintf(stderr, "fuwarin: この練習は記録されませんでした / the drill was not recorded: %s\n",
                     problem.c_str());
    lastProblem_ = problem;
}

}  // namespace fuwa
