#include "history_recorder.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>
#include <utility>

#include "modes.h"
#include "pending.h"

namespace fuwa {

namespace {

// How long the end waits for a lock another program holds: another copy of
// the program writing a drill passes, a file held for long does not keep the
// program from ending.
constexpr std::chrono::seconds kLastWait{1};

// No evidence yet for any deck, each of its own kind.
template <std::size_t... I>
std::array<Evidence, kDecks.size()> NoEvidenceFor(std::index_sequence<I...>) {
    return {Evidence(kDecks[I].kind)...};
}
std::array<Evidence, kDecks.size()> NoEvidence() {
    return NoEvidenceFor(std::make_index_sequence<kDecks.size()>());
}

}  // namespace

HistoryRecorder::HistoryRecorder(std::filesystem::path file)
    : file_(std::move(file)), evidence_(NoEvidence()) {
    // Drills an earlier run kept beside the file go in now, ahead of this run's.
    std::error_code ec;
    if (std::filesystem::exists(history::PendingFile(file_), ec)) {
        std::lock_guard lock(mutex_);
        startWriter();
    }
}

HistoryRecorder::~HistoryRecorder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    giveUpAt_ = (std::chrono::steady_clock::now() + kLastWait).time_since_epoch().count();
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
    writePending();  // before anything else
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || readOlder_ || !waiting_.empty(); });
        // At the end nobody is dealt a deck.
        if (readOlder_ && !stopping_) {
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
        write(record);
        lock.lock();
    }
}

// On the writer's thread, as the rest below.
history::Store& HistoryRecorder::openStore() {
    if (!store_) {
        store_.emplace(file_);
        store_->setGiveUp(
            [this] { return std::chrono::steady_clock::now().time_since_epoch().count() >= giveUpAt_; });
    }
    return *store_;
}

void HistoryRecorder::write(history::DrillRecord& record) {
    history::Store& store = openStore();
    if (pendingLeft_) writePending();  // the older drills first
    if (store.recording()) store.add(record);
    if (store.state() == history::StoreState::Locked &&
        history::KeepPending(history::PendingFile(file_), record).empty()) {
        pendingLeft_ = true;
        return say("記録ファイル「" + file_.string() +
                   "」が使用中のため、この練習は次回の起動時に記録します / the history file is busy: this "
                   "drill will be recorded at the next start");
    }
    const std::string problem = store.message();
    say(problem.empty() ? problem
                        : "この練習は記録されませんでした / the drill was not recorded: " + problem);
}

void HistoryRecorder::writePending() {
    pendingLeft_ = !history::WritePending(openStore(), history::PendingFile(file_));
}

// On the writer's thread.
HistoryRecorder::Older HistoryRecorder::readOlder() {
    Older older;
    history::Store& store = openStore();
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
    for (const history::DrillItem& row : store.drillItems(mode::Path, ItemKind::Key)) {
        const auto clamp = [](std::uint64_t n) {
            return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, UINT32_MAX));
        };
        if (row.item.size() == 1)
            older.path.push_back(
                {row.drill, row.item[0], clamp(row.hits), clamp(row.totalMs), clamp(row.misses)});
    }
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
    if (onPath) onPath(older.path);
}

void HistoryRecorder::tellCards(const Deck& deck) {
    if (onCards) onCards(deck, WeakCards(DeckItems(deck), evidence_[DeckIndex(deck)]));
}

// One line for each new trouble, not one for every drill it spoils.
void HistoryRecorder::say(const std::string& line) {
    if (!line.empty() && line != lastProblem_) std::fprintf(stderr, "fuwarin: %s\n", line.c_str());
    lastProblem_ = line;
}

}  // namespace fuwa
