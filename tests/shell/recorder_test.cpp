// The recorder hands the drills that deal from the history their decks (the
// keys of each keyboard, the kana units): from the last 30 days of the
// history file, then from each drill of this run that is recorded; even
// decks while nothing is recorded. The drills that give their speed get the
// learner's best from the file.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history_recorder.h"
#include "modes.h"
#include "stderr_capture.h"

namespace fuwa {
namespace {

// A drill of `mode` on `layout` over its whole deck, `slow` answered slowly
// and missed.
history::DrillRecord Drill(int mode, int layout, std::string_view slow, const std::string& when = {}) {
    history::DrillRecord r;
    r.localTime = when.empty() ? history::LocalTimeNow(history::kLocalTimeFormat) : when;
    r.mode = mode;
    r.layout = layout;
    r.questions = 100;
    const Deck deck = DeckFor(ItemsOf(mode), layout);
    for (ItemId id : DeckItems(deck)) {
        history::ItemRecord item;
        item.item = ItemName(deck.kind, id);
        item.hits = 2;
        item.totalMs = item.item == slow ? 2 * 1200 : 2 * 300;
        item.misses = item.item == slow ? 2 : 0;
        r.items.push_back(item);
    }
    std::sort(r.items.begin(), r.items.end(), [](const auto& a, const auto& b) { return a.item < b.item; });
    return r;
}

// A mode that records the deck's kind, and an item of the deck besides its
// slow one.
struct DeckDrill {
    int mode;
    int layout;
    std::string slow, other;
};
const std::array<DeckDrill, kDecks.size()> kDeckDrills{{
    {mode::AllRows, 0, "q", "a"},
    {mode::WeakKeys, 1, "s", "a"},
    {mode::Kana, 0, "きゃ", "あ"},
}};

// A drill of a mode that gives its speed, at `cpm` characters a minute.
history::DrillRecord Timed(int mode, std::int32_t cpm, const std::string& when = {}) {
    history::DrillRecord r = Drill(mode, 0, "か", when);
    r.charsPerMinute = cpm;
    r.keysPerMinute = cpm * 2;
    return r;
}

// The recorder of a run, with the decks and the bests it told of.
struct Run {
    HistoryRecorder recorder;
    std::array<std::optional<Cards>, kDecks.size()> cards;
    int told = 0;
    std::map<int, std::int32_t> bests;
    int bestsTold = 0;
    std::vector<path::KeyPresses> path;
    int pathTold = 0;
    explicit Run(const std::filesystem::path& file, bool read = true) : recorder(file) {
        recorder.onCards = [this](const Deck& deck, const Cards& c) {
            cards[DeckIndex(deck)] = c;
            ++told;
        };
        recorder.onBest = [this](int mode, std::int32_t cpm) {
            bests[mode] = cpm;
            ++bestsTold;
        };
        recorder.onPath = [this](std::span<const path::KeyPresses> rows) {
            path.assign(rows.begin(), rows.end());
            ++pathTold;
        };
        if (read) recorder.readDecks();
    }
    bool even(std::size_t deck) const { return IsEven(*cards[deck], DeckItems(kDecks[deck])); }
    std::uint16_t cardsOf(std::size_t deck, std::string_view item) const {
        return (*cards[deck])[*ItemIdOf(kDecks[deck].kind, item)];
    }
    // The slow item of the deck's drills has well over twice another's cards.
    bool weighs(std::size_t deck) const {
        const DeckDrill& d = kDeckDrills[deck];
        return cardsOf(deck, d.slow) > 2 * cardsOf(deck, d.other);
    }
};

}  // namespace

class RecorderTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::filesystem::path file_;

    static history::DrillRecord DrillOn(std::size_t deck, const std::string& when = {}) {
        const DeckDrill& d = kDeckDrills[deck];
        return Drill(d.mode, d.layout, d.slow, when);
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        QString name = QString::fromLatin1(QTest::currentTestFunction());
        if (const char* tag = QTest::currentDataTag()) name += u'-' + QString::number(qHash(QByteArray(tag)));
        file_ = (dir_.path() + u'/' + name + QStringLiteral("/history.sqlite3")).toStdString();
    }

    // Each deck learns from the file's drills of its own kind and layout, and
    // then from this run's: a drill of one deck leaves the others even.
    void theFileAndThisRunMakeTheDeck_data() {
        QTest::addColumn<int>("inFile");
        QTest::addColumn<int>("thisRun");
        QTest::newRow("JIS keys, then US keys") << 0 << 1;
        QTest::newRow("US keys, then kana units") << 1 << 2;
        QTest::newRow("kana units, then JIS keys") << 2 << 0;
    }
    void theFileAndThisRunMakeTheDeck() {
        QFETCH(int, inFile);
        QFETCH(int, thisRun);
        const auto file = std::size_t(inFile), run = std::size_t(thisRun);
        {
            history::Store store(file_);
            for (int i = 0; i < 5; ++i) {
                history::DrillRecord r = DrillOn(file);
                QVERIFY(store.add(r));
            }
            // Older than 30 days: not taken.
            history::DrillRecord old = DrillOn(run, "2020-01-01 10:00:00");
            QVERIFY(store.add(old));
        }
        Run r(file_);
        QTRY_COMPARE_WITH_TIMEOUT(r.told, int(kDecks.size()), 10000);
        for (std::size_t d = 0; d < kDecks.size(); ++d) QCOMPARE(r.even(d), d != file);
        QVERIFY(r.weighs(file));

        r.recorder.drillEnded(DrillOn(run));
        QTRY_COMPARE_WITH_TIMEOUT(r.told, int(kDecks.size()) + 1, 10000);
        for (std::size_t d = 0; d < kDecks.size(); ++d) QCOMPARE(r.even(d), d != file && d != run);
        QVERIFY(r.weighs(run));
        // And the drill is written.
        QTRY_COMPARE_WITH_TIMEOUT(history::Store(file_).overview().drills, std::int64_t{7}, 10000);
    }

    // Without such a drill chosen, the file is read when the first drill
    // ends, and its sums count as older than that drill.
    void theFirstDrillAsksForTheFile() {
        {
            history::Store store(file_);
            history::DrillRecord r = DrillOn(0);
            QVERIFY(store.add(r));
        }
        Run r(file_, false);
        r.recorder.drillEnded(DrillOn(2));
        QTRY_COMPARE_WITH_TIMEOUT(r.told, int(kDecks.size()) + 1, 10000);
        QVERIFY(r.weighs(0));
        QVERIFY(r.weighs(2));
        QVERIFY(r.even(1));
        QTRY_COMPARE_WITH_TIMEOUT(history::Store(file_).overview().drills, std::int64_t{2}, 10000);
    }

    // The learner's best in each mode that gives its speed comes with the
    // decks, from the whole file (not the exam's, however fast); a drill of
    // this run is the engine's to count, and reads nothing again. Nothing is
    // told while recording is off.
    void theBestsComeWithTheDecks_data() {
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording") << true;
        QTest::newRow("recording off") << false;
    }
    void theBestsComeWithTheDecks() {
        QFETCH(bool, recording);
        {
            history::Store store(file_);
            for (history::DrillRecord r :
                 {Timed(mode::Words, 150, "2020-01-01 10:00:00"), Timed(mode::Words, 120),
                  Timed(mode::Sentences, 90), Timed(mode::Exam, 300)})
                QVERIFY(store.add(r));
            if (!recording) QVERIFY(store.setRecording(false));
        }
        Run r(file_);
        QTRY_COMPARE_WITH_TIMEOUT(r.told, int(kDecks.size()), 10000);
        if (recording)
            QCOMPARE(r.bests, (std::map<int, std::int32_t>{{mode::Words, 150}, {mode::Sentences, 90}}));
        else
            QVERIFY(r.bests.empty());
        const int bestsTold = r.bestsTold;

        r.recorder.drillEnded(Timed(mode::Words, 400));
        if (recording) {
            QTRY_COMPARE_WITH_TIMEOUT(history::Store(file_).overview().drills, std::int64_t{5}, 10000);
            QCOMPARE(r.told, int(kDecks.size()) + 1);
        } else {
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(r.bestsTold, bestsTold);
    }

    // The path comes with the decks: every key of every drill of the path in
    // the file, drill by drill, none of the other modes; once, since this
    // run's drills are the engine's to count. Nothing while recording is off.
    void thePathComesWithTheDecks_data() { theBestsComeWithTheDecks_data(); }
    void thePathComesWithTheDecks() {
        QFETCH(bool, recording);
        std::vector<std::int64_t> ids;
        {
            history::Store store(file_);
            for (history::DrillRecord r : {Drill(mode::Path, 0, "a", "2020-01-01 10:00:00"),
                                           Drill(mode::AllRows, 0, "q"), Drill(mode::Path, 1, "o")}) {
                QVERIFY(store.add(r));
                if (r.mode == mode::Path) ids.push_back(r.id);
            }
            if (!recording) QVERIFY(store.setRecording(false));
        }
        Run r(file_);
        QTRY_COMPARE_WITH_TIMEOUT(r.pathTold, 1, 10000);
        if (!recording) {
            QVERIFY(r.path.empty());
            return;
        }
        // Drill() gives each key of the keyboard; the path's own are among them.
        const auto rowsOf = [&](std::int64_t id) {
            return std::count_if(r.path.begin(), r.path.end(), [id](const auto& k) { return k.drill == id; });
        };
        QVERIFY(rowsOf(ids[0]) > 0 && rowsOf(ids[0]) == rowsOf(ids[1]));
        QCOMPARE(std::size_t(rowsOf(ids[0]) + rowsOf(ids[1])), r.path.size());
        QVERIFY(std::is_sorted(r.path.begin(), r.path.end(),
                               [](const auto& a, const auto& b) { return a.drill < b.drill; }));
        const auto slowA = std::find_if(r.path.begin(), r.path.end(),
                                        [&](const auto& k) { return k.drill == ids[0] && k.key == 'a'; });
        QVERIFY(slowA != r.path.end());
        QCOMPARE(slowA->totalMs, 2u * 1200);
        QCOMPARE(slowA->misses, 2u);
        r.recorder.drillEnded(Drill(mode::Path, 0, "i"));
        QTRY_COMPARE_WITH_TIMEOUT(history::Store(file_).overview().drills, std::int64_t{4}, 10000);
        QCOMPARE(r.pathTold, 1);
    }

    // A drill the file cannot take as the program ends, another program
    // holding it, keeps the end waiting a moment, no longer: it is kept beside
    // the file with one line, and the next start writes it in first of all.
    void aDrillTheFileCannotTakeWaitsBesideIt_data() {
        QTest::addColumn<QByteArray>("lock");
        QTest::newRow("readers kept out too") << QByteArray("BEGIN EXCLUSIVE");
        QTest::newRow("readers let in") << QByteArray("BEGIN IMMEDIATE");
    }
    void aDrillTheFileCannotTakeWaitsBesideIt() {
        QFETCH(QByteArray, lock);
        {
            history::Store store(file_);
            history::DrillRecord r = DrillOn(0);
            QVERIFY(store.add(r));
        }
        sqlite3* holder = nullptr;
        QCOMPARE(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
        QCOMPARE(sqlite3_exec(holder, lock.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        const std::filesystem::path pending = file_.parent_path() / "history.pending";
        const history::DrillRecord drill = DrillOn(2);
        test::StderrCapture err;
        {
            auto run = std::make_unique<Run>(file_, false);
            run->recorder.drillEnded(drill);
            QTRY_COMPARE_WITH_TIMEOUT(run->told, 1, 10000);  // handed to the writer
            QElapsedTimer ending;
            ending.start();
            run.reset();
            QVERIFY2(ending.elapsed() < 3000,
                     qPrintable(QString::number(ending.elapsed()) + QStringLiteral(" ms")));
        }
        const QStringList said = err.lines();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("next start")), qPrintable(said[0]));
        QVERIFY(std::filesystem::exists(pending));
        sqlite3_close(holder);  // and with it the lock

        Run next(file_, false);
        QTRY_VERIFY_WITH_TIMEOUT(!std::filesystem::exists(pending), 10000);
        history::Store store(file_);
        std::vector<history::DrillRecord> drills;
        QVERIFY(store.forEach([&](const history::DrillRecord& r) {
            drills.push_back(r);
            return true;
        }));
        QCOMPARE(drills.size(), std::size_t{2});
        QCOMPARE(drills[1].mode, drill.mode);
        QCOMPARE(drills[1].localTime.size(), std::size_t{19});  // stamped as it ended
        QCOMPARE(drills[1].items.size(), drill.items.size());
        QVERIFY(drills[1].items.front().item == drill.items.front().item);
    }

    // Nothing recorded, nothing learnt: a first start learns from its first
    // drill, a file with recording switched off never does.
    void evenWhileNothingIsRecorded_data() {
        QTest::addColumn<bool>("recording");
        QTest::newRow("first start") << true;
        QTest::newRow("recording off") << false;
    }
    void evenWhileNothingIsRecorded() {
        QFETCH(bool, recording);
        if (!recording) {
            history::Store store(file_);
            history::DrillRecord r = DrillOn(0);
            QVERIFY(store.add(r));
            QVERIFY(store.setRecording(false));
        }
        Run r(file_);
        QTRY_COMPARE_WITH_TIMEOUT(r.told, int(kDecks.size()), 10000);
        for (std::size_t d = 0; d < kDecks.size(); ++d) QVERIFY(r.even(d));
        r.recorder.drillEnded(DrillOn(0));
        if (recording) {
            QTRY_COMPARE_WITH_TIMEOUT(r.told, int(kDecks.size()) + 1, 10000);
            QVERIFY(!r.even(0));
        } else {
            // The hand-off after the results' paint has run, and learnt nothing.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(r.told, int(kDecks.size()));
            QVERIFY(r.even(0));
        }
    }
};

}  // namespace fuwa

QTEST_GUILESS_MAIN(fuwa::RecorderTest)
#include "recorder_test.moc"
