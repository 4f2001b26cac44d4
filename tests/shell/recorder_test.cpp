// The recorder hands the weak-keys drill its decks: from the last 30 days of
// the history file, then from each drill of this run that is recorded; even
// decks while nothing is recorded.
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <optional>
#include <set>

#include "history_recorder.h"

namespace fuwa {
namespace {

history::DrillRecord Drill(int layout, char slow, const std::string& when = {}) {
    history::DrillRecord r;
    r.localTime = when.empty() ? history::LocalTimeNow(history::kLocalTimeFormat) : when;
    r.mode = 4;
    r.layout = layout;
    r.questions = 100;
    const std::string_view pool = PoolFor(4, layout);
    for (char c : std::set<char>(pool.begin(), pool.end())) {
        history::KeyRecord k;
        k.key = c;
        k.hits = 2;
        k.totalMs = c == slow ? 2 * 1200 : 2 * 300;
        k.misses = c == slow ? 2 : 0;
        r.keys.push_back(k);
    }
    return r;
}

std::uint16_t CardsOf(const KeyCards& cards, char key) { return cards[std::size_t(key - 33)]; }

// The recorder of a run, with the decks it told of.
struct Run {
    HistoryRecorder recorder;
    std::array<std::optional<KeyCards>, 2> cards;
    int told = 0;
    explicit Run(bool read = true) {
        recorder.onCards = [this](int layout, const KeyCards& c) {
            cards[std::size_t(layout)] = c;
            ++told;
        };
        if (read) recorder.readWeakKeys();
    }
    bool even(int layout) const {
        return IsEven(*cards[std::size_t(layout)], PoolFor(kModeWeakKeys, layout));
    }
};

}  // namespace

class RecorderTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::filesystem::path file() const { return history::Store::defaultPath(); }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        qputenv("XDG_DATA_HOME", dir_.path().toUtf8() + "/" + QTest::currentTestFunction());
    }

    void theFileAndThisRunMakeTheDeck() {
        {
            history::Store store(file());
            for (int i = 0; i < 5; ++i) {
                history::DrillRecord r = Drill(0, 'q');
                QVERIFY(store.add(r));
            }
            // Older than 30 days: not taken.
            history::DrillRecord old = Drill(1, 'a', "2020-01-01 10:00:00");
            QVERIFY(store.add(old));
        }
        Run run;
        QTRY_COMPARE_WITH_TIMEOUT(run.told, 2, 10000);
        QVERIFY(!run.even(0));
        QVERIFY(CardsOf(*run.cards[0], 'q') > 2 * CardsOf(*run.cards[0], 'a'));
        QVERIFY(run.even(1));

        run.recorder.drillEnded(Drill(1, 's'));
        QTRY_COMPARE_WITH_TIMEOUT(run.told, 3, 10000);
        QVERIFY(!run.even(1));
        QVERIFY(CardsOf(*run.cards[1], 's') > 2 * CardsOf(*run.cards[1], 'a'));
        // And the drill is written.
        QTRY_COMPARE_WITH_TIMEOUT(history::Store(file()).overview().drills, std::int64_t{7}, 10000);
    }

    // Without the weak-keys drill chosen, the file is read when the first
    // drill ends, and its sums count as older than that drill.
    void theFirstDrillAsksForTheFile() {
        {
            history::Store store(file());
            history::DrillRecord r = Drill(0, 'q');
            QVERIFY(store.add(r));
        }
        Run run(false);
        run.recorder.drillEnded(Drill(1, 's'));
        QTRY_COMPARE_WITH_TIMEOUT(run.told, 3, 10000);
        QVERIFY(CardsOf(*run.cards[0], 'q') > 2 * CardsOf(*run.cards[0], 'a'));
        QVERIFY(CardsOf(*run.cards[1], 's') > 2 * CardsOf(*run.cards[1], 'a'));
        QTRY_COMPARE_WITH_TIMEOUT(history::Store(file()).overview().drills, std::int64_t{2}, 10000);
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
            history::Store store(file());
            history::DrillRecord r = Drill(0, 'q');
            QVERIFY(store.add(r));
            QVERIFY(store.setRecording(false));
        }
        Run run;
        QTRY_COMPARE_WITH_TIMEOUT(run.told, 2, 10000);
        QVERIFY(run.even(0) && run.even(1));
        run.recorder.drillEnded(Drill(0, 'd'));
        if (recording) {
            QTRY_COMPARE_WITH_TIMEOUT(run.told, 3, 10000);
            QVERIFY(!run.even(0));
        } else {
            // The hand-off after the results' paint has run, and learnt nothing.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(run.told, 2);
            QVERIFY(run.even(0));
        }
    }
};

}  // namespace fuwa

QTEST_GUILESS_MAIN(fuwa::RecorderTest)
#include "recorder_test.moc"
