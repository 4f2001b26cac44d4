#include "history_view.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

#include "elements.h"
#include "heat_map.h"
#include "practice.h"
#include "summary.h"

namespace fuwa::history {

namespace {

constexpr int kPracticeModes = 5;  // the four rows and all rows
constexpr std::size_t kSlowestShown = 5;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// How a record's local time is written.
const QString kLocalTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A chart in its view, or a line saying why there is none.
QStackedWidget* ChartPage(std::initializer_list<QChart*> charts, const QString& empty) {
    auto* page = new QStackedWidget;
    auto* none = new QLabel(empty);
    none->setAlignment(Qt::AlignCenter);
    none->setWordWrap(true);
    page->addWidget(none);
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    for (QChart* c : charts) {
        auto* view = new QChartView(c);
        view->setRenderHint(QPainter::Antialiasing);
        view->setMinimumHeight(view->fontMetrics().height() * 12);
        box->addWidget(view);
    }
    page->addWidget(holder);
    return page;
}

QChart* NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

// The time axis over the records' span; a single moment gets a day around it.
QDateTimeAxis* TimeAxis(qint64 first, qint64 last) {
    auto* axis = new QDateTimeAxis;
    constexpr qint64 kHalfDay = 12LL * 3600 * 1000;
    if (last - first < 60 * 1000) first -= kHalfDay, last += kHalfDay;
    axis->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    const bool oneDay = last - first <= 2 * kHalfDay;
    axis->setFormat(oneDay ? QStringLiteral("MM/dd HH:mm") : QStringLiteral("yyyy/MM/dd"));
    axis->setTickCount(5);
    axis->setTitleText(QStringLiteral("日時"));
    return axis;
}

// In time order, whatever order the records were written in (a clock set
// back, two programs at once).
void SortByTime(QList<QPointF>& points) {
    std::stable_sort(points.begin(), points.end(),
                     [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
}

void Clear(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
}

}  // namespace

QDateTime LocalTimeOf(const DrillRecord& record) {
    return QDateTime::fromString(Q(record.localTime), kLocalTime);
}

HistoryView::HistoryView(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    summary_ = new QLabel;
    summary_->setWordWrap(true);
    box->addWidget(summary_);
    tabs_ = new QTabWidget;
    box->addWidget(tabs_, 1);

    exam_ = NewChart(QStringLiteral("検定試験の１分間の文字数"));
    examPage_ = ChartPage({exam_}, QStringLiteral("検定試験の記録はまだありません。"));
    tabs_->addTab(examPage_, QStringLiteral("検定試験(&X)"));

    accuracy_ = NewChart(QStringLiteral("正解率（モード別）"));
    reaction_ = NewChart(QStringLiteral("平均反応時間（モード別）"));
    practicePage_ = ChartPage({accuracy_, reaction_}, QStringLiteral("練習の記録はまだありません。"));
    tabs_->addTab(practicePage_, QStringLiteral("練習(&P)"));

    auto* keys = new QWidget;
    auto* keysBox = new QVBoxLayout(keys);
    auto* choices = new QHBoxLayout;
    layout_ = new QComboBox;
    for (std::string_view item : kKeyItems) layout_->addItem(Q(item));
    period_ = new QComboBox;
    period_->addItems({QStringLiteral("前回の練習"), QStringLiteral("7日間"), QStringLiteral("30日間"),
                       QStringLiteral("すべて")});
    period_->setCurrentIndex(All);
    auto* layoutLabel = new QLabel(QStringLiteral("キーボード(&L)："));
    layoutLabel->setBuddy(layout_);
    auto* periodLabel = new QLabel(QStringLiteral("期間(&S)："));
    periodLabel->setBuddy(period_);
    choices->addWidget(layoutLabel);
    choices->addWidget(layout_);
    choices->addSpacing(layoutLabel->fontMetrics().averageCharWidth() * 3);
    choices->addWidget(periodLabel);
    choices->addWidget(period_);
    choices->addStretch(1);
    keysBox->addLayout(choices);
    auto* legend =
        new QLabel(QStringLiteral("色はキーを押すまでの平均時間です（緑：速い → 赤：遅い、灰色：出題なし）。"
                                  "キーにマウスを重ねると、ミス率とよく間違えるキーが出ます。"));
    legend->setWordWrap(true);
    keysBox->addWidget(legend);
    heatPages_ = new QStackedWidget;
    heatJa_ = new HeatMap(0);
    heatEn_ = new HeatMap(1);
    heatPages_->addWidget(heatJa_);
    heatPages_->addWidget(heatEn_);
    keysBox->addWidget(heatPages_, 1);
    keysBox->addWidget(new QLabel(QStringLiteral("遅いキー（上位５つ）")));
    slowest_ = new QTableWidget(0, 3);
    slowest_->setHorizontalHeaderLabels(
        {QStringLiteral("キー"), QStringLiteral("平均反応時間"), QStringLiteral("おすすめの練習")});
    slowest_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    slowest_->horizontalHeader()->setStretchLastSection(true);
    slowest_->verticalHeader()->setVisible(false);
    slowest_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    slowest_->setSelectionMode(QAbstractItemView::NoSelection);
    slowest_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    slowest_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keysBox->addWidget(slowest_);
    tabs_->addTab(keys, QStringLiteral("キーボード(&K)"));

    connect(period_, &QComboBox::currentIndexChanged, this, [this] { fillKeys(); });
    connect(layout_, &QComboBox::currentIndexChanged, this, [this](int i) {
        heatPages_->setCurrentIndex(i);
        fillKeys();
    });
    setRecords({});
}

void HistoryView::setPeriod(Period period) { period_->setCurrentIndex(period); }
void HistoryView::setLayout(int layout) { layout_->setCurrentIndex(layout == 0 ? 0 : 1); }

void HistoryView::setRecords(std::vector<DrillRecord> records, const QDateTime& now) {
    records_ = std::move(records);
    now_ = now;
    if (records_.empty()) {
        summary_->setText(
            QStringLiteral("まだ記録がありません。練習や検定試験を最後まで行うと、ここに記録されます。"));
    } else {
        summary_->setText(QStringLiteral("記録 %1 件（最後は %2 の「%3」）")
                              .arg(records_.size())
                              .arg(Q(records_.back().localTime))
                              .arg(records_.back().mode >= 0 && records_.back().mode < int(kModeItems.size())
                                       ? Q(kModeItems[std::size_t(records_.back().mode)])
                                       : QString()));
        // The heat map opens on the keyboard last used.
        QSignalBlocker quiet(layout_);
        setLayout(records_.back().layout);
        heatPages_->setCurrentIndex(layout_->currentIndex());
    }
    fillExam();
    fillPractice();
    fillKeys();
}

void HistoryView::fillExam() {
    Clear(exam_);
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("１分間の文字数"));
    line->setPointsVisible(true);
    QList<QPointF> points;
    int most = 0;
    for (const DrillRecord& r : records_) {
        if (r.mode != kModeExam || !r.charsPerMinute) continue;
        const QDateTime t = LocalTimeOf(r);
        if (!t.isValid()) continue;
        points.append(QPointF(double(t.toMSecsSinceEpoch()), *r.charsPerMinute));
        most = std::max(most, *r.charsPerMinute);
    }
    examPage_->setCurrentIndex(points.isEmpty() ? 0 : 1);
    if (points.isEmpty()) {
        delete line;
        return;
    }
    SortByTime(points);
    line->replace(points);
    const qint64 first = qint64(points.front().x()), last = qint64(points.back().x());
    auto* time = TimeAxis(first, last);
    const int top = std::max(100, (most / 10 + 2) * 10);
    auto* cpm = new QValueAxis;
    cpm->setRange(0, top);
    cpm->setTickType(QValueAxis::TicksDynamic);
    cpm->setTickAnchor(0);
    cpm->setTickInterval(top > 150 ? 20 : 10);
    cpm->setLabelFormat(QStringLiteral("%d"));
    cpm->setTitleText(QStringLiteral("文字／分"));
    // The grades on the right, each beside its band.
    auto* grades = new QCategoryAxis;
    grades->setRange(0, top);
    grades->setGridLineVisible(false);
    grades->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    grades->setStartValue(0);
    exam_->addAxis(time, Qt::AlignBottom);
    exam_->addAxis(cpm, Qt::AlignLeft);
    exam_->addAxis(grades, Qt::AlignRight);

    const qint64 x0 = std::min(first, qint64(time->min().toMSecsSinceEpoch()));
    const qint64 x1 = std::max(last, qint64(time->max().toMSecsSinceEpoch()));
    const std::vector<GradeBand> bands = GradeBands(top);
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const GradeBand& b = bands[i];
        const double lo = b.from - 1, hi = b.to;
        // The area does not own its edges: they are its children instead.
        auto* area = new QAreaSeries;
        auto* upper = new QLineSeries(area);
        auto* lower = new QLineSeries(area);
        upper->append({QPointF(double(x0), hi), QPointF(double(x1), hi)});
        lower->append({QPointF(double(x0), lo), QPointF(double(x1), lo)});
        area->setUpperSeries(upper);
        area->setLowerSeries(lower);
        area->setName(Q(b.grade));
        // Lighter for the lower grades; the bands alternate so that each shows.
        QColor c =
            QColor::fromHsvF(0.58f, 0.12f + 0.4f * float(i) / float(bands.size()), i % 2 ? 0.97f : 1.0f);
        area->setBrush(c);
        area->setPen(QPen(c.darker(115), 0.5));
        exam_->addSeries(area);
        area->attachAxis(time);
        area->attachAxis(cpm);
        grades->append(Q(b.grade), hi);
    }
    exam_->addSeries(line);
    line->attachAxis(time);
    line->attachAxis(cpm);
    // Only the line in the legend: the bands are named on the right.
    const auto markers = exam_->legend()->markers();
    for (QLegendMarker* m : markers)
        if (m->series() != line) m->setVisible(false);
}

void HistoryView::fillPractice() {
    Clear(accuracy_);
    Clear(reaction_);
    std::array<QList<QPointF>, kPracticeModes> acc, ms;
    qint64 first = 0, last = 0;
    double slowest = 0;
    bool any = false;
    for (const DrillRecord& r : records_) {
        if (r.mode < 0 || r.mode >= kPracticeModes) continue;
        const QDateTime t = LocalTimeOf(r);
        if (!t.isValid()) continue;
        const double x = double(t.toMSecsSinceEpoch());
        first = any ? std::min(first, qint64(x)) : qint64(x);
        last = any ? std::max(last, qint64(x)) : qint64(x);
        any = true;
        acc[std::size_t(r.mode)].append(QPointF(x, r.accuracy));
        if (const auto avg = AverageMs(r)) {
            ms[std::size_t(r.mode)].append(QPointF(x, *avg));
            slowest = std::max(slowest, *avg);
        }
    }
    practicePage_->setCurrentIndex(any ? 1 : 0);
    if (!any) return;

    auto fill = [&](QChart* chart, std::array<QList<QPointF>, kPracticeModes>& data, double top,
                    const QString& title, const QString& format) {
        auto* time = TimeAxis(first, last);
        auto* value = new QValueAxis;
        value->setRange(0, top);
        value->setLabelFormat(format);
        value->setTitleText(title);
        chart->addAxis(time, Qt::AlignBottom);
        chart->addAxis(value, Qt::AlignLeft);
        value->applyNiceNumbers();
        for (int mode = 0; mode < kPracticeModes; ++mode) {
            QList<QPointF>& points = data[std::size_t(mode)];
            if (points.isEmpty()) continue;
            SortByTime(points);
            auto* line = new QLineSeries;
            line->setName(Q(kModeItems[std::size_t(mode)]));
            line->setPointsVisible(true);
            line->replace(points);
            chart->addSeries(line);
            line->attachAxis(time);
            line->attachAxis(value);
        }
    };
    fill(accuracy_, acc, 100, QStringLiteral("正解率（％）"), QStringLiteral("%d"));
    const double top = slowest > 0 ? slowest * 1.1 : 1000.0;
    fill(reaction_, ms, top, QStringLiteral("ミリ秒"), QStringLiteral("%d"));
}

void HistoryView::fillKeys() {
    const int layout = layout_->currentIndex();
    Span span;
    const int period = period_->currentIndex();
    span.lastDrillOnly = period == LastDrill;
    if (const int days = period == Week ? 7 : period == Month ? 30 : 0)
        span.since = now_.addDays(-days).toString(kLocalTime).toStdString();
    std::vector<KeyTotals> keys = SumKeys(records_, layout, span);
    const std::vector<KeyTotals> slow = SlowestKeys(keys, kSlowestShown);
    heatMap(layout)->setKeys(std::move(keys));

    slowest_->setRowCount(int(slow.size()));
    for (std::size_t i = 0; i < slow.size(); ++i) {
        const KeyTotals& k = slow[i];
        QStringList drills;
        for (std::string_view d : RowDrillsFor(k.key, layout)) drills << QStringLiteral("「%1」").arg(Q(d));
        const int row = int(i);
        slowest_->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1").arg(QChar(k.key))));
        slowest_->setItem(row, 1,
                          new QTableWidgetItem(QStringLiteral("%1 ミリ秒").arg(qRound(k.averageMs()))));
        slowest_->setItem(
            row, 2,
            new QTableWidgetItem(drills.join(QStringLiteral("か")) + QStringLiteral("で練習しましょう")));
        slowest_->item(row, 0)->setTextAlignment(Qt::AlignCenter);
        slowest_->item(row, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
}

}  // namespace fuwa::history
