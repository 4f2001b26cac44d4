// The history window offscreen: its view from hand-made records, and the
// window on a real history file, healthy or damaged.
#include <QAbstractAxis>
#include <QApplication>
#include <QCategoryAxis>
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
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <fstream>
#include <sstream>

#include "heat_map.h"
#include "history_view.h"
#include "history_window.h"
#include "key_layout.h"
#include "old_history.h"
#include "records.h"
#include "store.h"

using namespace fuwa::history;
using test::Drill;
using test::Exam;
using test::Item;
using test::Key;
using test::Timed;
namespace mode = fuwa::mode;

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

// Records written to a history file of their own, as the drills write them.
struct OnFile {
    explicit OnFile(std::vector<DrillRecord> records)
        : store(std::filesystem::path(dir.path().toStdString()) / "history.sqlite3") {
        for (DrillRecord& r : records) store.add(r);
    }
    QTemporaryDir dir;
    Store store;
};

QStringList TimeLabelsOf(QChart* chart) {
    for (QAbstractAxis* a : chart->axes(Qt::Horizontal))
        if (auto* c = qobject_cast<QCategoryAxis*>(a)) return c->categoriesLabels();
    return {};
}

std::string Bytes(const QString& file) {
    std::ifstream in(file.toStdString(), std::ios::binary);
    std::stringstream got;
    got << in.rdbuf();
    return got.str();
}

// The value a line draws at a local time; NaN when it has no point there.
double ValueAt(QLineSeries* line, const char* localTime) {
    const double x =
        double(QDateTime::fromString(QString::fromLatin1(localTime), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   .toMSecsSinceEpoch());
    for (const QPointF& p : line->points())
        if (p.x() == x) return p.y();
    return std::nan("");
}

// The row drills and all rows, taking turns with the exam as every sixth.
constexpr int kRowDrills[] = {mode::NumberRow, mode::UpperRow, mode::HomeRow, mode::LowerRow, mode::AllRows};

// Drills that matter to a test, then `count` exams and upper-row drills a
// day apart from `from` on, there to make the history long and busy.
std::vector<DrillRecord> WithFillers(std::vector<DrillRecord> records, QDate from, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string when = QDateTime(from.addDays(i), QTime(12, 0))
                                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                     .toStdString();
        records.push_back(Exam(when, 50, "x"));
        records.push_back(Drill(when, mode::UpperRow, 0, {Key('s', 1, 500)}, 60.0));
    }
    return records;
}

}  // namespace

class HistoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void noRecords();
    void oneExam();
    void onePracticeDrill();
    void weakKeysDrillIsAPracticeLine();
    void romajiDrillIsAPracticeLineWithNoKeys();
    void wordsAndSentencesChartTheirSpeed();
    void speedsByWeek();
    void thousandRecords();
    void weeksBeginOnMonday();
    void monthsBeginOnTheFirst();
    void heatMapColours();
    void heatMapNamesEveryWrongKey();
    void heatMapPeriods();
    void timeLabels();
    void twoDrillsOnOneDay();
    void titlesNotCut();
    void windowOnTheFile();
    void olderFileUpgradedInSight();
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
    QVERIFY(!ChartShown(view.speedChart(), &view));
    QCOMPARE(view.slowestTable()->rowCount(), 0);
    for (int layout : {0, 1})
        for (const fuwa::KeyPlace& k : fuwa::KeyboardKeys(layout))
            QCOMPARE(view.heatMap(layout)->colourOf(k.key), HeatMap::neutralColour());
    view.tabs()->setCurrentIndex(2);
    QVERIFY(!view.grab().isNull());
}

void HistoryWindowTest::oneExam() {
    OnFile file({Exam(Now().toStdString(), 57, "四級")});
    HistoryView view;
    view.setStore(&file.store);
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
    OnFile file({Drill(Now().toStdString(), mode::UpperRow, 1,
                       {Key('q', 3, 2400, 2, {{'w', 2}}), Key('p', 5, 2000)}, 80.0)});
    HistoryView view;
    view.setStore(&file.store);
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
    QCOMPARE(slow->item(0, 2)->text(), QStringLiteral("「苦手キーの練習」か「上段の練習」で練習しましょう"));
    const QString tip = view.heatMap(1)->toolTipOf('q');
    QVERIFY2(tip.contains(QStringLiteral("ミス率 40.0％")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("「w」")), qPrintable(tip));
}

// The weak-keys drill is a practice drill: a line of its own in both charts.
void HistoryWindowTest::weakKeysDrillIsAPracticeLine() {
    OnFile file(
        {Drill(Now().toStdString(), mode::AllRows, 0, {Key('a', 4, 4800)}, 90.0),
         Drill(Now().toStdString(), mode::WeakKeys, 0, {Key('a', 2, 1000), Key('s', 2, 1400)}, 75.0)});
    HistoryView view;
    view.setStore(&file.store);
    QCOMPARE(view.accuracyChart()->series().size(), 2);
    QLineSeries* acc = LineNamed(view.accuracyChart(), QStringLiteral("苦手キーの練習"));
    QLineSeries* ms = LineNamed(view.reactionChart(), QStringLiteral("苦手キーの練習"));
    QVERIFY(acc && ms);
    QCOMPARE(acc->at(0).y(), 75.0);
    QCOMPARE(ms->at(0).y(), 600.0);
    QVERIFY(LineNamed(view.accuracyChart(), QStringLiteral("総合練習")));
    QVERIFY(!ChartShown(view.examChart(), &view));
}

// The romaji drill too, its units timed as keys are; the keyboard tab keeps
// to keys, its last drill the last that had any.
void HistoryWindowTest::romajiDrillIsAPracticeLineWithNoKeys() {
    const DrillRecord romaji =
        Drill(Now().toStdString(), mode::Kana, 0, {Item("か", 2, 1000), Item("きゃ", 2, 1400)}, 75.0);
    OnFile file({Drill(Now(1).toStdString(), mode::HomeRow, 0, {Key('a', 4, 4800)}, 90.0), romaji});
    HistoryView view;
    view.setStore(&file.store);
    QLineSeries* acc = LineNamed(view.accuracyChart(), QStringLiteral("ローマ字かな練習"));
    QLineSeries* ms = LineNamed(view.reactionChart(), QStringLiteral("ローマ字かな練習"));
    QVERIFY(acc && ms);
    QCOMPARE(acc->at(0).y(), 75.0);
    QCOMPARE(ms->at(0).y(), 600.0);
    view.setLayout(0);
    view.setPeriod(HistoryView::LastDrill);
    QVERIFY(view.heatMap(0)->colourOf('a') != HeatMap::neutralColour());
}

// The words and the sentences: a line each of characters and of keys a
// minute, drill by drill, and of accuracy among the practice drills; the
// exam's chart keeps to the exam, faster as it is.
void HistoryWindowTest::wordsAndSentencesChartTheirSpeed() {
    OnFile file({Timed(Now(10).toStdString(), 80, 140), Timed(Now(2).toStdString(), 120, 200),
                 Timed(Now(1).toStdString(), 150, 260), Timed(Now().toStdString(), 90, 170, mode::Sentences),
                 Exam(Now(1).toStdString(), 300, "x"),
                 Drill(Now().toStdString(), mode::HomeRow, 0, {Key('a', 3, 900)})});
    HistoryView view;
    view.setStore(&file.store);
    QLineSeries* exam = LineNamed(view.examChart(), QStringLiteral("１分間の文字数"));
    QVERIFY(exam);
    QCOMPARE(exam->count(), 1);
    QCOMPARE(exam->at(0).y(), 300.0);

    view.tabs()->setCurrentIndex(3);
    QCOMPARE(view.tabs()->tabText(3), QStringLiteral("単語・短文(&W)"));
    QVERIFY(ChartShown(view.speedChart(), &view));
    QCOMPARE(view.speedChart()->title(), QStringLiteral("１分間の文字数（モード別）"));
    QCOMPARE(view.keyRateChart()->title(), QStringLiteral("１分間のキー数（モード別）"));
    const struct {
        QChart* chart;
        const char* mode;
        QList<double> want;
    } cases[] = {
        {view.speedChart(), "単語の練習", {80, 120, 150}},
        {view.speedChart(), "短文の練習", {90}},
        {view.keyRateChart(), "単語の練習", {140, 200, 260}},
        {view.keyRateChart(), "短文の練習", {170}},
    };
    for (const auto& c : cases) {
        QLineSeries* line = LineNamed(c.chart, QString::fromUtf8(c.mode));
        QVERIFY2(line, c.mode);
        QList<double> got;
        for (const QPointF& p : line->points()) got << p.y();
        QCOMPARE(got, c.want);
    }
    // Nothing but the two modes, and nothing cut off at the top.
    QCOMPARE(view.speedChart()->series().size(), 2);
    for (QChart* chart : {view.speedChart(), view.keyRateChart()})
        for (QAbstractAxis* a : chart->axes(Qt::Vertical))
            QVERIFY(qobject_cast<QValueAxis*>(a)->max() >= (chart == view.speedChart() ? 150 : 260));

    QLineSeries* acc = LineNamed(view.accuracyChart(), QStringLiteral("単語の練習"));
    QVERIFY(acc);
    QCOMPARE(acc->count(), 3);
    QCOMPARE(acc->at(0).y(), 90.0);
    QVERIFY(LineNamed(view.reactionChart(), QStringLiteral("短文の練習")));

    // Only the last week's: the words of ten days ago go.
    view.speedPeriodBox()->setCurrentIndex(view.speedPeriodBox()->findData(HistoryView::Week));
    QLineSeries* week = LineNamed(view.keyRateChart(), QStringLiteral("単語の練習"));
    QVERIFY(week);
    QCOMPARE(week->count(), 2);
    QCOMPARE(week->at(0).y(), 200.0);

    // A history without them says so on the tab.
    OnFile none({Exam(Now().toStdString(), 60, "x")});
    view.setStore(&none.store);
    QVERIFY(!ChartShown(view.speedChart(), &view));
    QVERIFY(view.speedChart()->series().isEmpty());
}

// Past 60 of them over months, a point a week, each the mean of the week's
// drills of its mode.
void HistoryWindowTest::speedsByWeek() {
    std::vector<DrillRecord> records{
        Timed("2026-03-02 09:00:00", 100, 180), Timed("2026-03-08 22:00:00", 140, 260),
        Timed("2026-03-09 00:00:00", 90, 150), Timed("2026-03-04 12:00:00", 70, 120, mode::Sentences)};
    for (int i = 0; i < 61; ++i)
        records.push_back(Timed(QDateTime(QDate(2026, 5, 4).addDays(i), QTime(12, 0))
                                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                    .toStdString(),
                                50, 100));
    OnFile file(records);
    HistoryView view;
    view.setStore(&file.store);
    QCOMPARE(view.speedChart()->title(), QStringLiteral("１分間の文字数（モード別、週ごとの平均）"));
    QLineSeries* chars = LineNamed(view.speedChart(), QStringLiteral("単語の練習"));
    QLineSeries* keys = LineNamed(view.keyRateChart(), QStringLiteral("単語の練習"));
    QLineSeries* sentences = LineNamed(view.speedChart(), QStringLiteral("短文の練習"));
    QVERIFY(chars && keys && sentences);
    QCOMPARE(ValueAt(chars, "2026-03-02 00:00:00"), 120.0);  // Sunday's drill is in Monday's week
    QCOMPARE(ValueAt(keys, "2026-03-02 00:00:00"), 220.0);
    QCOMPARE(ValueAt(chars, "2026-03-09 00:00:00"), 90.0);
    QCOMPARE(ValueAt(keys, "2026-03-09 00:00:00"), 150.0);
    QCOMPARE(ValueAt(sentences, "2026-03-02 00:00:00"), 70.0);
    QCOMPARE(sentences->count(), 1);
    QCOMPARE(chars->count(), 2 + 9);  // and the fillers' nine weeks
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
                Drill(when, kRowDrills[i % 6], i % 2,
                      {Key('a', 10, 10 * std::uint32_t(300 + i % 200)), Key('s', 5, 2500, 1, {{'d', 1}})}));
    }
    OnFile file(records);
    HistoryView view;
    view.setStore(&file.store);
    // 166 exams over 400 days are too many to draw one by one: a point a
    // week, its mean and its best.
    QLineSeries* mean = LineNamed(view.examChart(), QStringLiteral("週ごとの平均"));
    QLineSeries* best = LineNamed(view.examChart(), QStringLiteral("週ごとの最高"));
    QVERIFY(mean && best);
    QCOMPARE(mean->count(), best->count());
    QVERIFY2(mean->count() >= 50 && mean->count() <= 60, qPrintable(QString::number(mean->count())));
    double top = 0;
    for (int i = 0; i < mean->count(); ++i) {
        QVERIFY(mean->at(i).y() <= best->at(i).y());
        top = std::max(top, best->at(i).y());
    }
    QCOMPARE(top, 99.0);
    int points = 0;
    for (QAbstractSeries* s : view.accuracyChart()->series())
        points += qobject_cast<QLineSeries*>(s)->count();
    QVERIFY2(points > 5 && points <= 5 * 60, qPrintable(QString::number(points)));
    // Only the last 30 days: fewer drills, still grouped, the line narrower.
    view.examPeriodBox()->setCurrentIndex(view.examPeriodBox()->findData(HistoryView::Month));
    QLineSeries* recent = LineNamed(view.examChart(), QStringLiteral("１分間の文字数"));
    QVERIFY(recent);
    QVERIFY(recent->count() > 0 && recent->count() < 10);
    const double since = double(QDateTime::currentDateTime().addDays(-30).toMSecsSinceEpoch());
    for (int i = 0; i < recent->count(); ++i) QVERIFY(recent->at(i).x() >= since);
    QVERIFY(view.summary()->text().contains(QStringLiteral("1000 件")));
    view.resize(1000, 760);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int tab = 0; tab < view.tabs()->count(); ++tab) {
        view.tabs()->setCurrentIndex(tab);
        QVERIFY(!view.grab().isNull());
    }
}

// Past 60 drills over months, a chart sums each week from Monday on, the
// keyboards together, and puts the point at the week's first moment.
void HistoryWindowTest::weeksBeginOnMonday() {
    // 2 March 2026 is a Monday.
    OnFile file(WithFillers({Exam("2026-03-02 10:05:00", 80, "x"), Exam("2026-03-08 23:59:59", 120, "x", 1),
                             Exam("2026-03-09 00:00:00", 60, "x"),
                             Drill("2026-03-02 09:15:00", mode::UpperRow, 0, {Key('a', 4, 800)}, 90.0),
                             Drill("2026-03-08 22:00:00", mode::UpperRow, 1, {Key('a', 2, 800)}, 70.0),
                             Drill("2026-03-09 00:00:00", mode::UpperRow, 0, {Key('a', 1, 100)}, 50.0)},
                            QDate(2026, 5, 4), 61));
    HistoryView view;
    view.setStore(&file.store);
    view.tabs()->setCurrentIndex(0);
    QLineSeries* mean = LineNamed(view.examChart(), QStringLiteral("週ごとの平均"));
    QLineSeries* best = LineNamed(view.examChart(), QStringLiteral("週ごとの最高"));
    QVERIFY(mean && best);
    QCOMPARE(ValueAt(mean, "2026-03-02 00:00:00"), 100.0);  // Sunday's exam is in Monday's week
    QCOMPARE(ValueAt(best, "2026-03-02 00:00:00"), 120.0);
    QCOMPARE(ValueAt(mean, "2026-03-09 00:00:00"), 60.0);
    QCOMPARE(ValueAt(best, "2026-03-09 00:00:00"), 60.0);
    QCOMPARE(mean->count(), 2 + 9);  // and the fillers' nine weeks

    view.tabs()->setCurrentIndex(1);
    QLineSeries* acc = LineNamed(view.accuracyChart(), QStringLiteral("上段の練習"));
    QLineSeries* ms = LineNamed(view.reactionChart(), QStringLiteral("上段の練習"));
    QVERIFY(acc && ms);
    QCOMPARE(ValueAt(acc, "2026-03-02 00:00:00"), 80.0);
    QCOMPARE(ValueAt(ms, "2026-03-02 00:00:00"), 300.0);  // the mean of the drills' means
    QCOMPARE(ValueAt(acc, "2026-03-09 00:00:00"), 50.0);
    QCOMPARE(ValueAt(ms, "2026-03-09 00:00:00"), 100.0);
}

// Over more than 60 weeks, a chart sums each month from its first day on.
void HistoryWindowTest::monthsBeginOnTheFirst() {
    OnFile file(WithFillers({Exam("2026-03-02 10:05:00", 80, "x"), Exam("2026-03-31 23:59:59", 120, "x", 1),
                             Exam("2026-04-01 00:00:00", 60, "x")},
                            QDate(2027, 6, 1), 61));
    HistoryView view;
    view.setStore(&file.store);
    view.tabs()->setCurrentIndex(0);
    QLineSeries* mean = LineNamed(view.examChart(), QStringLiteral("月ごとの平均"));
    QLineSeries* best = LineNamed(view.examChart(), QStringLiteral("月ごとの最高"));
    QVERIFY(mean && best);
    QCOMPARE(ValueAt(mean, "2026-03-01 00:00:00"), 100.0);
    QCOMPARE(ValueAt(best, "2026-03-01 00:00:00"), 120.0);
    QCOMPARE(ValueAt(mean, "2026-04-01 00:00:00"), 60.0);
    QCOMPARE(ValueAt(mean, "2027-06-01 00:00:00"), 50.0);
    QCOMPARE(mean->count(), 2 + 2);  // and June and July 2027
}

void HistoryWindowTest::heatMapColours() {
    OnFile file(
        {Drill(Now().toStdString(), mode::AllRows, 0,
               {Key('a', 4, 1200), Key('f', 4, 3600, 1, {{'g', 1}}), Key('j', 4, 2400), Key('\\', 2, 900)})});
    HistoryView view;
    view.setStore(&file.store);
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

// A wrong key is named as the export names it, in the window's words: one
// that does not print by its code point, one beyond ASCII as "other".
void HistoryWindowTest::heatMapNamesEveryWrongKey() {
    OnFile file({Drill(Now().toStdString(), mode::AllRows, 0,
                       {Key('a', 4, 1200, 4, {{kOtherKey, 3}, {'b', 1}}), Key('s', 2, 1000, 2, {{'\r', 2}}),
                        Key('d', 2, 1000, 1, {{'f', 1}})})});
    HistoryView view;
    view.setStore(&file.store);
    view.setLayout(0);
    const std::pair<char, QString> cases[] = {
        {'a', QStringLiteral("よく間違えて打つキー「その他」（3 回）")},
        {'s', QStringLiteral("よく間違えて打つキー「U+000D」（2 回）")},
        {'d', QStringLiteral("よく間違えて打つキー「f」（1 回）")},
    };
    for (const auto& [key, want] : cases) {
        const QString tip = view.heatMap(0)->toolTipOf(key);
        QVERIFY2(tip.endsWith(want), qPrintable(tip));
    }
}

void HistoryWindowTest::heatMapPeriods() {
    OnFile file({
        Drill(Now(40).toStdString(), mode::HomeRow, 0, {Key('a', 2, 1800)}),
        Drill(Now(20).toStdString(), mode::HomeRow, 0, {Key('s', 2, 1800)}),
        Drill(Now(3).toStdString(), mode::HomeRow, 0, {Key('d', 2, 1800)}),
        Drill(Now(1).toStdString(), mode::HomeRow, 0, {Key('f', 2, 1800)}),
        Drill(Now(0).toStdString(), mode::HomeRow, 1, {Key('g', 2, 1800)}),
    });
    HistoryView view;
    view.setStore(&file.store);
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

void HistoryWindowTest::timeLabels() {
    const QDateTime t0(QDate(2026, 12, 17), QTime(9, 12));
    struct Case {
        qint64 seconds;
        QString looksLike;  // a label of this span matches it
    };
    const Case cases[] = {
        {20 * 60, QStringLiteral("^\\d\\d:\\d\\d$")},               // minutes within the hour
        {5 * 3600, QStringLiteral("^\\d\\d:00$")},                  // hours
        {2 * 86400, QStringLiteral("^12/1\\d( \\d\\d:\\d\\d)?$")},  // across midnight
        {20 * 86400, QStringLiteral("^\\d{4}/\\d\\d/\\d\\d$")},     // into the next year
        {90 * 86400, QStringLiteral("^\\d{4}/\\d\\d(/\\d\\d)?$")},  // weeks or months
        {5 * 365 * 86400, QStringLiteral("^\\d{4}$")},              // years
        {40LL * 365 * 86400, QStringLiteral("^\\d{4}$")},
    };
    for (const Case& c : cases) {
        const QDateTime t1 = t0.addSecs(c.seconds);
        const auto labels = TimeLabels(t0, t1);
        QStringList texts;
        for (const auto& [when, text] : labels) {
            QVERIFY(when >= t0 && when <= t1);
            QVERIFY2(QRegularExpression(c.looksLike).match(text).hasMatch(), qPrintable(text));
            texts << text;
        }
        QVERIFY2(labels.size() >= 2 && labels.size() <= 6, qPrintable(texts.join(' ')));
        QCOMPARE(texts.removeDuplicates(), 0);
        for (qsizetype i = 1; i < labels.size(); ++i) QVERIFY(labels[i - 1].first < labels[i].first);
    }
}

void HistoryWindowTest::twoDrillsOnOneDay() {
    OnFile file({Exam("2026-12-17 09:00:00", 40, "五級"), Exam("2026-12-17 21:30:00", 44, "五級"),
                 Drill("2026-12-17 10:00:00", mode::HomeRow, 0, {Key('a', 3, 1200)}),
                 Drill("2026-12-17 10:20:00", mode::HomeRow, 0, {Key('a', 3, 900)})});
    HistoryView view;
    view.setStore(&file.store, QDateTime(QDate(2026, 12, 18), QTime(8, 0)));
    for (QChart* chart : {view.examChart(), view.accuracyChart()}) {
        QStringList labels = TimeLabelsOf(chart);
        QVERIFY2(labels.size() >= 2, qPrintable(labels.join(' ')));
        for (const QString& l : labels) QVERIFY2(l.contains(':'), qPrintable(l));  // hours, not days
        QCOMPARE(labels.removeDuplicates(), 0);
    }
}

void HistoryWindowTest::titlesNotCut() {
    // Every tab full, at the window's smallest; the test runs again at scale 2.
    std::vector<DrillRecord> records;
    const QDateTime start = QDateTime::currentDateTime().addDays(-300);
    for (int i = 0; i < 300; ++i) {
        const std::string when =
            start.addDays(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        records.push_back(i % 6 == 5 ? Exam(when, 40 + i % 50, "x")
                                     : Drill(when, kRowDrills[i % 6], 0, {Key('a', 5, 2000)}));
        if (i % 2)
            records.push_back(Timed(when, 60 + i % 40, 100 + i % 80, i % 4 ? mode::Words : mode::Sentences));
    }
    OnFile file(records);
    HistoryWindow window(file.store);
    window.resize(window.minimumSizeHint());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int tab : {0, 1, 3}) {
        window.view()->tabs()->setCurrentIndex(tab);
        for (QChart* chart :
             {window.view()->examChart(), window.view()->accuracyChart(), window.view()->reactionChart(),
              window.view()->speedChart(), window.view()->keyRateChart()}) {
            if (!chart->scene()->views().constFirst()->isVisible()) continue;
            QTRY_VERIFY(chart->plotArea().height() > 0);
            const QFontMetrics title(chart->titleFont());
            QVERIFY2(title.horizontalAdvance(chart->title()) <= chart->size().width(),
                     qPrintable(chart->title()));
            for (QAbstractAxis* axis : chart->axes()) {
                if (axis->titleText().isEmpty()) continue;
                const int room = int(axis->orientation() == Qt::Vertical ? chart->plotArea().height()
                                                                         : chart->plotArea().width());
                const int needs = QFontMetrics(axis->titleFont()).horizontalAdvance(axis->titleText());
                QVERIFY2(
                    needs <= room,
                    qPrintable(QStringLiteral("%1: %2 > %3").arg(axis->titleText()).arg(needs).arg(room)));
            }
        }
    }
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
    DrillRecord drill = Drill("2026-03-01 09:05:00", mode::HomeRow, 0, {Key('a', 3, 1200)});
    QVERIFY(store.add(exam));
    QVERIFY(store.add(drill));

    HistoryWindow window(store);
    // A file of this version is read at once, with no line about it.
    QCOMPARE(window.view()->drills(), 2);
    QVERIFY(!window.notice()->isVisibleTo(&window));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.view()->drills(), 2);
    QVERIFY(window.exportButton()->isEnabled());

    // Recording off and on again, kept in the file.
    window.recordingBox()->click();
    QVERIFY(!store.recording());
    QVERIFY(!Store(store.path()).recording());
    window.recordingBox()->click();
    QVERIFY(store.recording());

    const QString csv = dir.filePath(QStringLiteral("out.csv"));
    QVERIFY(window.exportTo(csv));
    const QString again = dir.filePath(QStringLiteral("again.csv"));
    QCOMPARE(ExportCsv(store, again.toStdString()), std::string());
    QCOMPARE(Bytes(csv), Bytes(again));
    QVERIFY(window.notice()->isVisibleTo(&window));

    window.deleteAll();
    QVERIFY(store.forEach([](const DrillRecord&) { return false; }));
    QCOMPARE(store.overview().drills, 0);
    QCOMPARE(window.view()->drills(), 0);
    QVERIFY(!window.deleteButton()->isEnabled());
}

void HistoryWindowTest::olderFileUpgradedInSight() {
    QTemporaryDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "history.sqlite3";
    const std::vector<DrillRecord> records{
        Exam("2026-03-01 09:00:00", 64, "三級"),
        Drill("2026-03-01 09:05:00", mode::HomeRow, 1, {Key('a', 3, 1200)})};
    QCOMPARE(QString::fromStdString(test::MakeOldFile(file, records, 1)), QString());
    Store store(file);
    QVERIFY(store.needsUpgrade());
    {
        // Closed at once, the window lets the upgrade end.
        HistoryWindow gone(store);
    }
    QVERIFY(!store.needsUpgrade());
    QCOMPARE(store.overview().drills, 2);

    std::filesystem::remove(file);
    QCOMPARE(QString::fromStdString(test::MakeOldFile(file, records, 1)), QString());
    HistoryWindow window(store);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(window.notice()->isVisible(), 30000);
    QCOMPARE(window.notice()->text(), QStringLiteral("記録を新しい形式に変換しています…"));
    QVERIFY(!window.problem()->isVisible());
    QVERIFY(!window.recordingBox()->isEnabled());
    QVERIFY(!window.exportButton()->isEnabled());
    QVERIFY(!window.deleteButton()->isEnabled());

    QTRY_VERIFY_WITH_TIMEOUT(window.view()->isVisible(), 30000);
    QVERIFY(ChartShown(window.view()->examChart(), &window));
    QLineSeries* line = LineNamed(window.view()->examChart(), QStringLiteral("１分間の文字数"));
    QVERIFY(line);
    QCOMPARE(line->at(0).y(), 64.0);
    QCOMPARE(window.view()->drills(), 2);
    QCOMPARE(window.view()->layoutBox()->currentIndex(), 1);  // the last drill's keyboard
    QVERIFY(!window.notice()->isVisible());
    QVERIFY(!window.problem()->isVisible());
    QVERIFY(window.recordingBox()->isEnabled() && window.recordingBox()->isChecked());
    QVERIFY(window.exportButton()->isEnabled());
    QCOMPARE(store.state(), StoreState::Ok);
    QVERIFY(!store.needsUpgrade());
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
    DrillRecord drill = Drill("2026-03-01 09:05:00", mode::NumberRow, 0, {Key('1', 3, 1200)});
    QVERIFY(store.add(drill));
    window.reload();
    QCOMPARE(window.view()->drills(), 1);
}

QTEST_MAIN(HistoryWindowTest)
#include "window_test.moc"
