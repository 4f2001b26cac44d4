// The history window offscreen: its view from hand-made records, and the
// window on a real history file, healthy or damaged.
#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "heat_map.h"
#include "history_view.h"
#include "history_window.h"
#include "key_layout.h"
#include "records.h"
#include "store.h"

using namespace fuwa::history;
using test::Drill;
using test::Exam;
using test::Key;

namespace {

QLineSeries* LineNamed(QChart* chart, const QString& name) {
    const auto all = chart->series();
    for (QAbstractSeries* s : all)
        if (s->name() == name) return qobject_cast<QLineSeries*>(s);
    return nullptr;
}

bool ChartShown(QChart* chart, QWidget* top) {
    // The chart's page is the stack's current one.
    for (QStackedWidget* stack : top->findChildren<QStackedWidget*>()) {
        if (qobject_cast<QTabWidget*>(stack->parentWidget())) continue;  // the tabs' own
        for (int i = 0; i < stack->count(); ++i)
            for (QGraphicsView* v : stack->widget(i)->findChildren<QGraphicsView*>())
                if (v->scene() == chart->scene()) return stack->currentIndex() == i;
    }
    return false;
}

QString Now(int daysBack = 0) {
    return QDateTime::currentDateTime().addDays(-daysBack).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The colour painted on every key of a character; invalid if they differ.
QColor PaintedColour(HeatMap* map, char key) {
    const QImage image = map->grab().toImage();
    QColor seen;
    for (const QRect& r : map->keyRects(key)) {
        // Inside the square, clear of its caption and its rounded corner.
        const QPoint p(r.left() + r.width() / 6, r.top() + r.height() * 5 / 6);
        const QColor c = image.pixelColor(p * image.devicePixelRatio());
        if (seen.isValid() && c != seen) return {};
        seen = c;
    }
    return seen;
}

std::string Csv(const std::vector<DrillRecord>& records) {
    std::ostringstream out;
    WriteCsv(records, out);
    return out.str();
}

}  // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noRecords();
    void oneExam();
    void onePracticeDrill();
    void thousandRecords();
    void heatMapColours();
    void heatMapPeriods();
    void windowOnTheFile();
    void damagedFile();
};

void HistoryWindowTest::noRecords() {
    HistoryView view;
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.summary()->text().contains(QStringLiteral("まだ記録がありません")));
    QVERIFY(!ChartShown(view.examChart(), &view));
    QVERIFY(!ChartShown(view.accuracyChart(), &view));
    QCOMPARE(view.slowestTable()->rowCount(), 0);
    for (int layout : {0, 1})
        for (const fuwa::KeyPlace& k : fuwa::KeyboardKeys(layout))
            QCOMPARE(view.heatMap(layout)->colourOf(k.key), HeatMap::neutralColour());
    view.tabs()->setCurrentIndex(2);
    QVERIFY(!view.grab().isNull());
}

void HistoryWindowTest::oneExam() {
    HistoryView view;
    view.setRecords({Exam(Now().toStdString(), 57, "四級")});
    QVERIFY(ChartShown(view.examChart(), &view));
    QVERIFY(!ChartShown(view.accuracyChart(), &view));  // the exam is no practice drill
    QLineSeries* line = LineNamed(view.examChart(), QStringLiteral("１分間の文字数"));
    QVERIFY(line);
    QCOMPARE(line->count(), 1);
    QCOMPARE(line->at(0).y(), 57.0);
    // The grade bands lie behind the line, one per grade, named on the right.
    int bands = 0;
    for (QAbstractSeries* s : view.examChart()->series())
        bands += s->type() == QAbstractSeries::SeriesTypeArea;
    QCOMPARE(bands, 8);
    QCOMPARE(view.examChart()->series().constLast(), line);
    view.resize(900, 700);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(!view.grab().isNull());
}

void HistoryWindowTest::onePracticeDrill() {
    HistoryView view;
    view.setRecords(
        {Drill(Now().toStdString(), 1, 1, {Key('q', 3, 800, 2, {{'w', 2}}), Key('p', 5, 400)}, 80.0)});
    QVERIFY(!ChartShown(view.examChart(), &view));
    QVERIFY(ChartShown(view.accuracyChart(), &view));
    QLineSeries* acc = LineNamed(view.accuracyChart(), QStringLiteral("上段の練習"));
    QLineSeries* ms = LineNamed(view.reactionChart(), QStringLiteral("上段の練習"));
    QVERIFY(acc && ms);
    QCOMPARE(acc->at(0).y(), 80.0);
    QCOMPARE(ms->at(0).y(), (3 * 800 + 5 * 400) / 8.0);
    QCOMPARE(view.accuracyChart()->series().size(), 1);
    // The heat map opens on the layout drilled, the slowest key first.
    QCOMPARE(view.layoutBox()->currentIndex(), 1);
    QTableWidget* slow = view.slowestTable();
    QCOMPARE(slow->rowCount(), 2);
    QCOMPARE(slow->item(0, 0)->text(), QStringLiteral("q"));
    QCOMPARE(slow->item(0, 1)->text(), QStringLiteral("800 ミリ秒"));
    QCOMPARE(slow->item(0, 2)->text(), QStringLiteral("「上段の練習」で練習しましょう"));
    const QString tip = view.heatMap(1)->toolTipOf('q');
    QVERIFY2(tip.contains(QStringLiteral("ミス率 40.0％")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("「w」")), qPrintable(tip));
}

void HistoryWindowTest::thousandRecords() {
    std::vector<DrillRecord> records;
    const QDateTime start = QDateTime::currentDateTime().addDays(-400);
    for (int i = 0; i < 1000; ++i) {
        const std::string when =
            start.addSecs(qint64(i) * 9 * 3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        if (i % 6 == 5)
            records.push_back(Exam(when, 30 + i % 70, "x", i % 2));
        else
            records.push_back(
                Drill(when, i % 6, i % 2, {Key('a', 10, 300 + i % 200), Key('s', 5, 500, 1, {{'d', 1}})}));
    }
    HistoryView view;
    view.setRecords(records);
    QCOMPARE(LineNamed(view.examChart(), QStringLiteral("１分間の文字数"))->count(), 1000 / 6);
    int points = 0;
    for (QAbstractSeries* s : view.accuracyChart()->series())
        points += qobject_cast<QLineSeries*>(s)->count();
    QCOMPARE(points, 1000 - 1000 / 6);
    QVERIFY(view.summary()->text().contains(QStringLiteral("1000 件")));
    view.resize(1000, 760);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int tab = 0; tab < view.tabs()->count(); ++tab) {
        view.tabs()->setCurrentIndex(tab);
        QVERIFY(!view.grab().isNull());
    }
}

void HistoryWindowTest::heatMapColours() {
    HistoryView view;
    view.setRecords(
        {Drill(Now().toStdString(), 4, 0,
               {Key('a', 4, 300), Key('f', 4, 900, 1, {{'g', 1}}), Key('j', 4, 600), Key('\\', 2, 450)})});
    view.resize(1000, 760);
    view.tabs()->setCurrentIndex(2);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    HeatMap* map = view.heatMap(0);
    QVERIFY(map->isVisible());
    QCOMPARE(map->colourOf('f'), HeatMap::heatColour(1.0));  // the slowest
    QCOMPARE(map->colourOf('a'), HeatMap::heatColour(0.0));  // the fastest
    QCOMPARE(map->colourOf('j'), HeatMap::heatColour(0.5));
    QCOMPARE(map->colourOf('z'), HeatMap::neutralColour());  // never asked
    QVERIFY(HeatMap::heatColour(1.0) != HeatMap::heatColour(0.0));
    QVERIFY(HeatMap::heatColour(1.0) != HeatMap::neutralColour());
    // What is painted is what it says.
    for (char key : {'f', 'a', 'j', 'z', '1'}) QCOMPARE(PaintedColour(map, key), map->colourOf(key));
    // The hottest colour is the reddest one.
    QCOMPARE(HeatMap::heatColour(1.0).hue(), 0);
    QVERIFY(map->toolTipOf('z').isEmpty());
    QVERIFY(map->toolTipOf('f').contains(QStringLiteral("ミス率 20.0％")));
    // The Japanese board's two backslash keys both show the one character's figures.
    QCOMPARE(map->keyRects('\\').size(), 2);
    QCOMPARE(map->colourOf('\\'), HeatMap::heatColour(0.25));
    QCOMPARE(PaintedColour(map, '\\'), map->colourOf('\\'));
}

void HistoryWindowTest::heatMapPeriods() {
    HistoryView view;
    view.setRecords({
        Drill(Now(40).toStdString(), 2, 0, {Key('a', 2, 900)}),
        Drill(Now(20).toStdString(), 2, 0, {Key('s', 2, 900)}),
        Drill(Now(3).toStdString(), 2, 0, {Key('d', 2, 900)}),
        Drill(Now(1).toStdString(), 2, 0, {Key('f', 2, 900)}),
        Drill(Now(0).toStdString(), 2, 1, {Key('g', 2, 900)}),
    });
    view.setLayout(0);
    auto asked = [&] {
        QString keys;
        for (char c : {'a', 's', 'd', 'f', 'g'})
            if (view.heatMap(0)->colourOf(c) != HeatMap::neutralColour()) keys += QChar(c);
        return keys;
    };
    const std::pair<HistoryView::Period, QString> cases[] = {
        {HistoryView::All, QStringLiteral("asdf")},
        {HistoryView::Month, QStringLiteral("sdf")},
        {HistoryView::Week, QStringLiteral("df")},
        {HistoryView::LastDrill, QStringLiteral("f")},  // the last on this board
    };
    for (const auto& [period, want] : cases) {
        view.setPeriod(period);
        QCOMPARE(asked(), want);
    }
    view.setLayout(1);
    QVERIFY(view.heatMap(1)->colourOf('g') != HeatMap::neutralColour());
}

void HistoryWindowTest::windowOnTheFile() {
    QTemporaryDir dir;
    Store store(std::filesystem::path(dir.path().toStdString()) / "history.sqlite3");
    {
        HistoryWindow empty(store);
        QVERIFY(!empty.problem()->isVisibleTo(&empty));
        QVERIFY(!empty.exportButton()->isEnabled());
        QVERIFY(!empty.deleteButton()->isEnabled());
        QVERIFY(empty.recordingBox()->isChecked());
    }
    DrillRecord exam = Exam("2026-03-01 09:00:00", 64, "三級");
    DrillRecord drill = Drill("2026-03-01 09:05:00", 2, 0, {Key('a', 3, 400)});
    QVERIFY(store.add(exam));
    QVERIFY(store.add(drill));

    HistoryWindow window(store);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.view()->records().size(), std::size_t(2));
    QVERIFY(window.exportButton()->isEnabled());

    // Recording off and on again, kept in the file.
    window.recordingBox()->click();
    QVERIFY(!store.recording());
    QVERIFY(!Store(store.path()).recording());
    window.recordingBox()->click();
    QVERIFY(store.recording());

    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(window.exportTo(csv));
    std::ifstream in(csv.toStdString(), std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    QCOMPARE(got.str(), Csv(store.all()));
    QVERIFY(window.notice()->isVisibleTo(&window));

    window.deleteAll();
    QVERIFY(store.all().empty());
    QVERIFY(window.view()->records().empty());
    QVERIFY(!window.deleteButton()->isEnabled());
}

void HistoryWindowTest::damagedFile() {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "history.sqlite3";
    {
        std::ofstream junk(file, std::ios::binary);
        for (int i = 0; i < 512; ++i) junk << "not a history file ";
    }
    Store store(file);
    HistoryWindow window(store);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(store.state() != StoreState::Ok);
    QVERIFY(window.problem()->isVisible());
    QCOMPARE(window.problemText()->text(), QString::fromStdString(store.message()));
    QVERIFY(!window.problemText()->text().isEmpty());
    QVERIFY(window.newFileButton()->isVisible());
    QVERIFY(!window.recordingBox()->isEnabled());

    window.newFileButton()->click();
    QCOMPARE(store.state(), StoreState::Ok);
    QVERIFY(!window.problem()->isVisible());
    QVERIFY(window.recordingBox()->isEnabled());
    // The damaged file is kept aside, byte for byte, and named to the user.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        if (entry.path() == file) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string head(18, '\0');
        in.read(head.data(), 18);
        if (head == "not a history file") {
            ++kept;
            QVERIFY2(
                window.notice()->text().contains(QString::fromStdString(entry.path().filename().string())),
                qPrintable(window.notice()->text()));
        }
    }
    QCOMPARE(kept, 1);
    // And the new file works.
    DrillRecord drill = Drill("2026-03-01 09:05:00", 0, 0, {Key('1', 3, 400)});
    QVERIFY(store.add(drill));
    window.reload();
    QCOMPARE(window.view()->records().size(), std::size_t(1));
}

QTEST_MAIN(HistoryWindowTest)
#include "window_test.moc"
