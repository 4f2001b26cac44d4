#include "history_recorder.h"

#include <QMetaObject>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "modes.h"

namespace fuwa {

namespace {

// No evidence yet for any deck, each of its own kind.
std::array<Evidence, kDecks.size()> NoEvidence() {
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::array<Evidence, kDecks.size()>{Evidence(kDecks[I].kind)...};
    }
    (std::make_index_sequence<kDecks.size()>());
}

}  // namespace

HistoryRecorder::HistoryRecorder(std::filesystem::path file)
    : file_(std::move(file)), evidence_(NoEvidence()) {}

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
        if (recorded_) {
            // Every drill teaches its own deck, whichever mode it was.
            const Deck deck = DeckFor(ItemsOf(record.mode), record.layout);
            evidence_[DeckIndex(deck)].addDrill(record);
            tellCards(deck);
        }
        readDecks();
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

void HistoryRecorder::readDecks() {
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
        if (!store_) store_.emplace(file_);
        if (store_->recording()) store_->add(record);
        say(store_->message());
        lock.lock();
    }
}

// On the writer's thread.
HistoryRecorder::Older HistoryRecorder::readOlder() {
    Older older;
    if (!store_) store_.emplace(file_);
    history::Store& store = *store_;
    const bool on = store.recording();
    // A file held by another program for now may still take this run's drills.
    auto usable = [&] {
        return store.state() == history::StoreState::Ok || store.state() == history::StoreState::Locked;
    };
    if (!on || !usable()) return older;
    older.recorded = true;
    const std::time_t now = std::time(nullptr);
    for (std::size_t d = 0; d < kDecks.size(); ++d) {
        SpanSums spans;
        for (std::size_t i = 0; i < kAgeSpans.size(); ++i) {
            const std::time_t from = now - std::time_t{kAgeSpans[i].days} * 24 * 60 * 60;
            const history::ItemSpan span{.kind = kDecks[d].kind,
                                         .layout = kDecks[d].layout,
                                         .lastDrillOnly = false,
                                         .since = history::LocalTime(from, history::kLocalTimeFormat)};
            for (const history::ItemSum& sum : store.sums(span))
                spans[i].push_back({sum.item, double(sum.hits), double(sum.misses), double(sum.totalMs)});
        }
        older.decks[d] = WeighByAge(spans);
    }
    older.bests = store.bests();
    return older;
}

void HistoryRecorder::takeOlder(const Older& older) {
    recorded_ = older.recorded;
    for (std::size_t d = 0; d < kDecks.size(); ++d) {
        if (recorded_)
            evidence_[d].addOlder(older.decks[d]);
        else
            evidence_[d] = Evidence(kDecks[d].kind);
        tellCards(kDecks[d]);
    }
    if (onBest)
        for (const history::ModeBest& best : older.bests) onBest(best.mode, best.charsPerMinute);
}

void HistoryRecorder::tellCards(const Deck& deck) {
    if (onCards) onCards(deck, WeakCards(DeckItems(deck), evidence_[DeckIndex(deck)]));
}

// One line for each new trouble, not one for every drill it spoils.
void HistoryRecorder::say(const std::string& problem) {
    if (!problem.empty() && problem != lastProblem_)
        std::fprintf(stderr, "fuwarin: この練習は記録されませんでした / the drill was not recorded: %s\n",
                     problem.c_str());
    lastProblem_ = problem;
}

}  // namespace fuwa
