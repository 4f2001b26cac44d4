// Keeps every finished drill in the history file. Each drill is written on a
// thread of its own, so that neither start-up nor a key press ever waits for
// the disk. A drill the file cannot take while another program holds it
// waits beside it (pending.h) for a later drill or start to write it in.
#pragma once

#include <QObject>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "path.h"
#include "practice.h"
#include "store.h"
#include "weak_keys.h"

namespace fuwa {

class HistoryRecorder final : public DrillListener {
public:
    // Keeps the drills in `file`, opened on the writer's thread when the
    // first drill or the decks need it, or at once when drills of an earlier
    // run wait beside it.
    explicit HistoryRecorder(std::filesystem::path file);
    // Writes what is still waiting, then stops. A lock another program holds
    // is waited for a moment, no longer: what the file cannot take then is
    // kept beside it.
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    // Stamps the local time and hands the drill to the writer once the
    // results are painted.
    void drillEnded(history::DrillRecord record) override;

    // The decks the history deals (kDecks): reads the sums of kAgeSpans on
    // the writer's thread (once; the first drill to end asks for it too,
    // ahead of its own write), and tells `onCards` of every deck then, and
    // of a drill's own deck after each drill recorded. With them it reads
    // the learner's best characters a minute in each mode that gives its
    // speed, and tells `onBest` of each mode that has one (this run's drills
    // the engine counts itself); of none while nothing is recorded. And it
    // reads the keys of every drill of the path for `onPath`, told once (of
    // none while nothing is recorded).
    void readDecks();
    std::function<void(const Deck& deck, const Cards& cards)> onCards;
    std::function<void(int mode, std::int32_t charsPerMinute)> onBest;
    std::function<void(std::span<const path::KeyPresses> rows)> onPath;

private:
    // Sums of the older drills, weighted, per deck, and the bests; none
    // when nothing is recorded (no file to write, recording switched off).
    struct Older {
        bool recorded = false;
        std::array<std::vector<ItemPresses>, kDecks.size()> decks;
        std::vector<history::ModeBest> bests;
        std::vector<path::KeyPresses> path;
    };
    void enqueue(history::DrillRecord record);
    void startWriter();
    void run();
    history::Store& openStore();
    void write(history::DrillRecord& record);
    void writePending();
    Older readOlder();
    void takeOlder(const Older& older);
    void tellCards(const Deck& deck);
    void say(const std::string& line);

    const std::filesystem::path file_;
    // The UI thread's, by DeckIndex:
    std::array<Evidence, kDecks.size()> evidence_;
    bool recorded_ = true;  // until the file says otherwise

    QObject context_;  // drops a hand-off still waiting when this goes
    std::thread writer_;
    // Under the mutex:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<history::DrillRecord> waiting_;
    bool readOlder_ = false;
    bool olderAsked_ = false;
    bool stopping_ = false;
    bool unavailable_ = false;  // no thread: nothing is kept
    // When a wait for the file's lock gives up: never, until the end.
    std::atomic<std::chrono::steady_clock::rep> giveUpAt_{std::chrono::steady_clock::duration::max().count()};
    // The writer's own, opened with the first drill it writes:
    std::optional<history::Store> store_;
    std::string lastProblem_;
    bool pendingLeft_ = false;  // drills still wait beside the file
};

}  // namespace fuwa
