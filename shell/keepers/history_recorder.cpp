#include "history_recorder.h"

#include <QMetaObject>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

namespace fuwa {

HistoryRecorder::~HistoryRecorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable()) writer_.join();
}

void HistoryRecorder::drillEnded(history::DrillRecord record) {
    record.localTime = history::LocalTimeNow(history::kLocalTimeFormat);
    // The results were just set; a zero timer runs after their paint.
    QTimer::singleShot(0, &context_, [this, record = std::move(record)]() mutable {
        if (recorded_ && record.mode == kModeKana) {
            units_.addDrill(record);
            tellUnitCards();
        } else if (recorded_) {
            const int layout = record.layout == 0 ? 0 : 1;
            evidence_[std::size_t(layout)].addDrill(record);
            tellCards(layout);
        }
        readWeakKeys();
        enqueue(std::move(record));
    });
}

void HistoryRecorder::enqueue(history::DrillRecord record) {
    {
        std::lock_guard lock(mutex_);
        if (unavailable_) return;
        waiting_.push_back(std::move(record));
        startWriter();
    }
    wake_.notify_one();
}

void HistoryRecorder::readWeakKeys() {
    {
        std::lock_guard lock(mutex_);
        if (unavailable_ || olderAsked_) return;
        olderAsked_ = readOlder_ = true;
        startWriter();
    }
    wake_.notify_one();
}

// Under the mutex.
void HistoryRecorder::startWriter() {
    if (writer_.joinable()) return;
    try {
        writer_ = std::thread([this] { run(); });
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "fuwarin: no thread to write the history (%s); playing on without recording\n",
                     e.what());
        waiting_.clear();
        readOlder_ = false;
        unavailable_ = true;
    }
}

void HistoryRecorder::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || readOlder_ || !waiting_.empty(); });
        if (readOlder_) {
            readOlder_ = false;
            lock.unlock();
            QMetaObject::invokeMethod(
                &context_, [this, older = readOlder()] { takeOlder(older); }, Qt::QueuedConnection);
            lock.lock();
            continue;
        }
        if (waiting_.empty()) return;  // stopping, and all is written
        history::DrillRecord record = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        if (!store_) store_.emplace(history::Store::defaultPath());
        if (store_->recording()) store_->add(record);
        say(store_->message());
        lock.lock();
    }
}

// On the writer's thread.
HistoryRecorder::Older HistoryRecorder::readOlder() {
    Older older;
    if (!store_) store_.emplace(history::Store::defaultPath());
    history::Store& store = *store_;
    const bool on = store.recording();
    // A file held by another program for now may still take this run's drills.
    auto usable = [&] {
        return store.state() == history::StoreState::Ok || store.state() == history::StoreState::Locked;
    };
    if (!on || !usable()) return older;
    older.recorded = true;
    const std::time_t now = std::time(nullptr);
    for (int layout = 0; layout < 2; ++layout) {
        SpanSums spans;
        for (std::size_t i = 0; i < kAgeSpans.size(); ++i) {
            const std::time_t from = now - std::time_t{kAgeSpans[i].days} * 24 * 60 * 60;
            for (const history::KeySum& k :
                 store.keys({layout, false, history::LocalTime(from, history::kLocalTimeFormat)}))
                spans[i].push_back({k.key, double(k.hits), double(k.misses), double(k.totalMs)});
        }
        older.keys[std::size_t(layout)] = WeighByAge(spans);
    }
    UnitSpanSums units;
    for (std::size_t i = 0; i < kAgeSpans.size(); ++i) {
        const std::time_t from = now - std::time_t{kAgeSpans[i].days} * 24 * 60 * 60;
        for (const history::UnitSum& u : store.units({history::LocalTime(from, history::kLocalTimeFormat)}))
            units[i].push_back({u.unit, double(u.hits), double(u.misses), double(u.totalMs)});
    }
    older.units = WeighUnitsByAge(units);
    return older;
}

void HistoryRecorder::takeOlder(const Older& older) {
    recorded_ = older.recorded;
    for (int layout = 0; layout < 2; ++layout) {
        if (recorded_)
            evidence_[std::size_t(layout)].addOlder(older.keys[std::size_t(layout)]);
        else
            evidence_[std::size_t(layout)] = KeyEvidence{};
        tellCards(layout);
    }
    if (recorded_)
        units_.addOlder(older.units);
    else
        units_ = UnitEvidence{};
    tellUnitCards();
}

void HistoryRecorder::tellUnitCards() {
    if (onUnitCards) onUnitCards(WeakUnitCards(units_));
}

void HistoryRecorder::tellCards(int layout) {
    if (onCards)
        onCards(layout, WeakKeyCards(PoolFor(kModeWeakKeys, layout), evidence_[std::size_t(layout)]));
}

// One line for each new trouble, not one for every drill it spoils.
void HistoryRecorder::say(const std::string& problem) {
    if (!problem.empty() && problem != lastProblem_)
        std::fprintf(stderr, "fuwarin: この練習は記録されませんでした / the drill was not recorded: %s\n",
                     problem.c_str());
    lastProblem_ = problem;
}

}  // namespace fuwa
