#include "history_view.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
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
#include <iterator>
#include <limits>
#include <optional>

#include "elements.h"
#include "heat_map.h"
#include "mode_lists.h"
#include "modes.h"
#include "store.h"
#include "summary.h"

namespace fuwa::history {

namespace {

// Every practice drill, a line each of the practice charts, in the menu's
// order: the words and sentences too, whose speed has its own charts
// besides; the exam has its own chart, and the guide asks nothing.
constexpr bool IsPracticeDrill(const Mode& m) {
    return m.counting != Counting::Exam && m.asks != Asks::Nothing;
}
constexpr auto kPracticeModes = ModesWhere<IsPracticeDrill>();

// A line per mode of `modes`, in their order.
template <std::size_t N>
using ModeLines = std::array<QList<QPointF>, N>;

// Where a mode's line is among `modes`; none for a mode they leave out.
template <std::size_t N>
std::optional<std::size_t> LineOf(const std::array<int, N>& modes, int mode) {
    const auto at = std::find(modes.begin(), modes.end(), mode);
    if (at == modes.end()) return std::nullopt;
    return std::size_t(at - modes.begin());
}
constexpr std::size_t kSlowestShown = 5;

// What the charts of a line per mode show.
const QString kAccuracy = QStringLiteral("正解率");
const QString kReaction = QStringLiteral("平均反応時間");
const QString kCharsPerMinute = QStringLiteral("１分間の文字数");
const QString kKeysPerMinute = QStringLiteral("１分間のキー数");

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
        // Room for the title, the legend and the time labels, and still a
        // plot one can read, at the window's smallest.
        view->setMinimumHeight(view->fontMetrics().height() * 18);
        box->addWidget(view);
    }
    page->addWidget(holder);
    return page;
}

QChart* NewChart(const QString& title) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

// The time axis from the first point to the last, a little wider so that
// the end points show whole; a single moment gets an hour around it.
QCategoryAxis* TimeAxis(qint64 first, qint64 last) {
    constexpr qint64 kHalfHour = 30LL * 60 * 1000;
    if (last - first < 2 * kHalfHour) {
        const qint64 middle = first + (last - first) / 2;
        first = middle - kHalfHour, last = middle + kHalfHour;
    }
    const qint64 margin = (last - first) / 40;
    first -= margin, last += margin;
    auto* axis = new QCategoryAxis;
    axis->setRange(double(first), double(last));
    axis->setStartValue(double(first));
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (const auto& [when, label] :
         TimeLabels(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last)))
        axis->append(label, double(when.toMSecsSinceEpoch()));
    axis->setTitleText(QStringLiteral("日時"));
    return axis;
}

// The sums a chart draws: the drills of the modes it takes since a time,
// grouped as finely as their number and span allow.
struct Shown {
    Granularity granularity = Granularity::Drill;
    std::vector<PeriodSum> rows;  // merged over the keyboards
};

template <typename Takes>
Shown Fetch(Store& store, const std::vector<PeriodSum>& days, const std::string& since, Takes takes) {
    std::vector<PeriodSum> taken;
    std::copy_if(days.begin(), days.end(), std::back_inserter(taken),
                 [&](const PeriodSum& p) { return takes(p.mode); });
    Shown shown;
    if (taken.empty()) return shown;
    const Granularity g = shown.granularity = GranularityFor(taken);
    if (g == Granularity::Drill || g == Granularity::Hour) {
        // Few drills, or a day or two of them: cheap to read again.
        taken = store.periods({g, since, {}});
        std::erase_if(taken, [&](const PeriodSum& p) { return !takes(p.mode); });
    }
    // Longer spans from the days already read: a long history is read once,
    // not once more per chart.
    shown.rows = Regroup(taken, g);
    return shown;
}

// "per week" and so on; empty for single drills.
QString Per(Granularity g) {
    switch (g) {
        case Granularity::Drill: return {};
        case Granularity::Hour: return QStringLiteral("1時間ごと");
        case Granularity::Day: return QStringLiteral("日ごと");
        case Granularity::Week: return QStringLiteral("週ごと");
        case Granularity::Month: return QStringLiteral("月ごと");
    }
    return {};
}

double XOf(const PeriodSum& p) {
    return double(QDateTime::fromString(Q(p.start), kLocalTime).toMSecsSinceEpoch());
}

// A period choice, each item holding its period.
QComboBox* PeriodBox(std::initializer_list<HistoryView::Period> periods) {
    static const std::array<QString, HistoryView::All + 1> kNames{
        QStringLiteral("前回の練習"), QStringLiteral("7日間"), QStringLiteral("30日間"),
        QStringLiteral("1年間"), QStringLiteral("すべて")};
    auto* box = new QComboBox;
    for (HistoryView::Period p : periods) box->addItem(kNames[p], p);
    box->setCurrentIndex(box->findData(HistoryView::All));
    return box;
}

HistoryView::Period PeriodOf(const QComboBox* box) { return HistoryView::Period(box->currentData().toInt()); }

// The period choice above a chart: the same as the keys' but the last drill.
QComboBox* ChartPeriodBox() {
    return PeriodBox({HistoryView::Week, HistoryView::Month, HistoryView::Year, HistoryView::All});
}

QWidget* WithPeriod(QComboBox* period, QWidget* page) {
    auto* holder = new QWidget;
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("期間："));
    label->setBuddy(period);
    row->addWidget(label);
    row->addWidget(period);
    row->addStretch(1);
    box->addLayout(row);
    box->addWidget(page, 1);
    return holder;
}

// A tab of charts over the period chosen above them, or a line saying why
// there are none; sets its page and its period choice.
QWidget* ChartTab(std::initializer_list<QChart*> charts, const QString& empty, QStackedWidget*& page,
                  QComboBox*& period) {
    page = ChartPage(charts, empty);
    period = ChartPeriodBox();
    return WithPeriod(period, page);
}

QTableWidget* SlowestTable() {
    auto* table = new QTableWidget(0, 3);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("キー"), QStringLiteral("平均反応時間"), QStringLiteral("おすすめの練習")});
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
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

QLineSeries* AddLine(QChart* chart, const QString& name, const QList<QPointF>& points, QAbstractAxis* x,
                     QAbstractAxis* y) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPointsVisible(true);
    line->replace(points);
    chart->addSeries(line);
    line->attachAxis(x);
    line->attachAxis(y);
    return line;
}

// The exam's grades as bands behind its lines, each named on the right.
void AddGradeBands(QChart* chart, QValueAxis* time, QValueAxis* cpm) {
    auto* grades = new QCategoryAxis;
    grades->setRange(cpm->min(), cpm->max());
    grades->setGridLineVisible(false);
    grades->setLabelsPosition(QCategoryAxis::AxisLabelsPositionCenter);
    grades->setStartValue(0);
    chart->addAxis(grades, Qt::AlignRight);
    const double x0 = time->min(), x1 = time->max();
    const std::vector<GradeBand> bands = GradeBands(int(cpm->max()));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        const GradeBand& b = bands[i];
        const double lo = b.from - 1, hi = b.to;
        // The area does not own its edges: they are its children instead.
        auto* area = new QAreaSeries;
        auto* upper = new QLineSeries(area);
        auto* lower = new QLineSeries(area);
        upper->append({QPointF(x0, hi), QPointF(x1, hi)});
        lower->append({QPointF(x0, lo), QPointF(x1, lo)});
        area->setUpperSeries(upper);
        area->setLowerSeries(lower);
        area->setName(Q(b.grade));
        // Lighter for the lower grades; the bands alternate so that each shows.
        QColor c =
            QColor::fromHsvF(0.58f, 0.12f + 0.4f * float(i) / float(bands.size()), i % 2 ? 0.97f : 1.0f);
        area->setBrush(c);
        area->setPen(QPen(c.darker(115), 0.5));
        chart->addSeries(area);
        area->attachAxis(time);
        area->attachAxis(cpm);
        grades->append(Q(b.grade), hi);
    }
}

// Characters per minute from naught to a round number above the best.
QValueAxis* CharsPerMinuteAxis(int best) {
    const int top = std::max(100, (best / 10 + 2) * 10);
    auto* cpm = new QValueAxis;
    cpm->setRange(0, top);
    cpm->setTickType(QValueAxis::TicksDynamic);
    cpm->setTickAnchor(0);
    cpm->setTickInterval(top > 150 ? 20 : 10);
    cpm->setLabelFormat(QStringLiteral("%d"));
    cpm->setTitleText(QStringLiteral("文字／分"));
    return cpm;
}

template <std::size_t N>
void AddModeLines(QChart* chart, const std::array<int, N>& modes, ModeLines<N>& lines, qint64 first,
                  qint64 last, double top, const QString& unit) {
    auto* time = TimeAxis(first, last);
    auto* value = new QValueAxis;
    value->setRange(0, top);
    value->setLabelFormat(QStringLiteral("%d"));
    value->setTitleText(unit);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(value, Qt::AlignLeft);
    value->applyNiceNumbers();
    for (std::size_t i = 0; i < N; ++i) {
        if (lines[i].isEmpty()) continue;
        SortByTime(lines[i]);
        AddLine(chart, Q(kModes[std::size_t(modes[i])].name), lines[i], time, value);
    }
}

// The title of a chart of a line per mode: what it shows, and the period
// each point is the mean of.
QString ByModeTitle(const QString& what, Granularity g) {
    const QString per = Per(g);
    return per.isEmpty() ? QStringLiteral("%1（モード別）").arg(what)
                         : QStringLiteral("%1（モード別、%2の平均）").arg(what, per);
}

// A chart of a line per mode, and what it draws of each period.
struct ModeChart {
    QChart* chart;
    QString what, unit;
    std::optional<double> (*value)(const PeriodSum&);  // none for a period without it
    double top;                                        // of the scale; 0 for a tenth above the highest value
    double topWithNone;                                // when it is 0 and no period has a value
};

// The charts of a tab, each a line per mode of `modes`, from the sums
// shown; the tab's page says there is nothing to show when they are none.
template <std::size_t N>
void DrawModeCharts(QStackedWidget* page, const Shown& shown, const std::array<int, N>& modes,
                    std::initializer_list<ModeChart> charts) {
    page->setCurrentIndex(shown.rows.empty() ? 0 : 1);
    for (const ModeChart& c : charts) {
        Clear(c.chart);
        c.chart->setTitle(ByModeTitle(c.what, shown.granularity));
        if (shown.rows.empty()) continue;
        ModeLines<N> lines;
        qint64 first = std::numeric_limits<qint64>::max(), last = std::numeric_limits<qint64>::min();
        double highest = 0;
        for (const PeriodSum& p : shown.rows) {
            const auto x = qint64(XOf(p));
            first = std::min(first, x);
            last = std::max(last, x);
            if (const std::optional<double> v = c.value(p)) {
                lines[*LineOf(modes, p.mode)].append(QPointF(double(x), *v));
                highest = std::max(highest, *v);
            }
        }
        const double top = c.top > 0 ? c.top : highest > 0 ? highest * 1.1 : c.topWithNone;
        AddModeLines(c.chart, modes, lines, first, last, top, c.unit);
    }
}

// Where a time axis may be labelled: a label every `n` units.
enum class Unit { Minutes, Days, Months, Years };
struct Step {
    Unit unit;
    int n;
};

// The round moments of a step from `from` to `to`; one more than `most`
// when there are more.
QList<QDateTime> Ticks(const QDateTime& from, const QDateTime& to, Step s, qsizetype most) {
    const QDate day = from.date();
    QDateTime t;
    switch (s.unit) {
        case Unit::Minutes: {
            const int minute = from.time().hour() * 60 + from.time().minute();
            t = QDateTime(day, QTime(0, 0)).addSecs(qint64((minute + s.n - 1) / s.n * s.n) * 60);
            break;
        }
        case Unit::Days:
            t = QDateTime(day, QTime(0, 0));
            // Weeks begin on Monday.
            if (s.n == 7) t = t.addDays(-(day.dayOfWeek() - 1));
            break;
        case Unit::Months:
            t = QDateTime(QDate(day.year(), (day.month() - 1) / s.n * s.n + 1, 1), QTime(0, 0));
            break;
        case Unit::Years: t = QDateTime(QDate(day.year() / s.n * s.n, 1, 1), QTime(0, 0)); break;
    }
    QList<QDateTime> at;
    for (; t <= to && at.size() <= most;) {
        if (t >= from) at.append(t);
        switch (s.unit) {
            case Unit::Minutes: t = t.addSecs(qint64(s.n) * 60); break;
            case Unit::Days: t = t.addDays(s.n); break;
            case Unit::Months: t = t.addMonths(s.n); break;
            case Unit::Years: t = t.addYears(s.n); break;
        }
    }
    return at;
}

}  // namespace

QList<std::pair<QDateTime, QString>> TimeLabels(const QDateTime& from, const QDateTime& to) {
    constexpr int kMostLabels = 6;
    using enum Unit;
    static constexpr Step kSteps[] = {
        {Minutes, 10}, {Minutes, 30}, {Minutes, 60}, {Minutes, 180}, {Minutes, 360}, {Minutes, 720},
        {Days, 1},     {Days, 2},     {Days, 7},     {Days, 14},     {Months, 1},    {Months, 3},
        {Months, 6},   {Years, 1},    {Years, 2},    {Years, 5},     {Years, 10},    {Years, 50},
    };
    for (const Step& s : kSteps) {
        const QList<QDateTime> at = Ticks(from, to, s, kMostLabels);
        if (at.size() > kMostLabels) continue;
        const bool oneDay = from.date() == to.date(), oneYear = from.date().year() == to.date().year();
        const QString format =
            s.unit == Minutes  ? (oneDay ? QStringLiteral("HH:mm") : QStringLiteral("MM/dd HH:mm"))
            : s.unit == Days   ? (oneYear ? QStringLiteral("MM/dd") : QStringLiteral("yyyy/MM/dd"))
            : s.unit == Months ? QStringLiteral("yyyy/MM")
                               : QStringLiteral("yyyy");
        QList<std::pair<QDateTime, QString>> labels;
        for (const QDateTime& t : at) labels.append({t, t.toString(format)});
        return labels;
    }
    return {};
}

HistoryView::HistoryView(QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    summary_ = new QLabel;
    summary_->setWordWrap(true);
    box->addWidget(summary_);
    tabs_ = new QTabWidget;
    box->addWidget(tabs_, 1);
    tabs_->addTab(buildExamTab(), QStringLiteral("検定試験(&X)"));
    tabs_->addTab(buildPracticeTab(), QStringLiteral("練習(&P)"));
    tabs_->addTab(buildKeysTab(), QStringLiteral("キーボード(&K)"));
    tabs_->addTab(buildSpeedTab(), QStringLiteral("単語・短文(&W)"));

    // A tab still waiting to be read takes the new choice when it is.
    auto again = [this](Tab tab) {
        if (!waiting_[tab]) {
            waiting_[tab] = true;
            filled(tab);
        }
    };
    connect(period_, &QComboBox::currentIndexChanged, this, [again] { again(KeysTab); });
    connect(layout_, &QComboBox::currentIndexChanged, this, [this, again](int i) {
        heatPages_->setCurrentIndex(i);
        again(KeysTab);
    });
    connect(examPeriod_, &QComboBox::currentIndexChanged, this, [again] { again(ExamTab); });
    connect(practicePeriod_, &QComboBox::currentIndexChanged, this, [again] { again(PracticeTab); });
    connect(speedPeriod_, &QComboBox::currentIndexChanged, this, [again] { again(SpeedTab); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab >= 0 && tab < kTabs) filled(Tab(tab));
    });
    setStore(nullptr);
}

QWidget* HistoryView::buildExamTab() {
    exam_ = NewChart(QStringLiteral("検定試験の１分間の文字数"));
    return ChartTab({exam_}, QStringLiteral("検定試験の記録はまだありません。"), examPage_, examPeriod_);
}

QWidget* HistoryView::buildPracticeTab() {
    accuracy_ = NewChart(ByModeTitle(kAccuracy, Granularity::Drill));
    reaction_ = NewChart(ByModeTitle(kReaction, Granularity::Drill));
    return ChartTab({accuracy_, reaction_}, QStringLiteral("練習の記録はまだありません。"), practicePage_,
                    practicePeriod_);
}

QWidget* HistoryView::buildSpeedTab() {
    speed_ = NewChart(ByModeTitle(kCharsPerMinute, Granularity::Drill));
    keyRate_ = NewChart(ByModeTitle(kKeysPerMinute, Granularity::Drill));
    return ChartTab({speed_, keyRate_}, QStringLiteral("単語・短文の練習の記録はまだありません。"),
                    speedPage_, speedPeriod_);
}

QWidget* HistoryView::buildKeysTab() {
    auto* keys = new QWidget;
    auto* box = new QVBoxLayout(keys);
    auto* choices = new QHBoxLayout;
    layout_ = new QComboBox;
    for (std::string_view item : kKeyItems) layout_->addItem(Q(item));
    period_ = PeriodBox({LastDrill, Week, Month, Year, All});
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
    box->addLayout(choices);
    auto* legend =
        new QLabel(QStringLiteral("色はキーを押すまでの平均時間です（緑：速い → 赤：遅い、灰色：出題なし）。"
                                  "キーにマウスを重ねると、ミス率とよく間違えるキーが出ます。"));
    legend->setWordWrap(true);
    box->addWidget(legend);
    heatPages_ = new QStackedWidget;
    heatJa_ = new HeatMap(0);
    heatEn_ = new HeatMap(1);
    heatPages_->addWidget(heatJa_);
    heatPages_->addWidget(heatEn_);
    box->addWidget(heatPages_, 1);
    box->addWidget(new QLabel(QStringLiteral("遅いキー（上位５つ）")));
    slowest_ = SlowestTable();
    box->addWidget(slowest_);
    return keys;
}

void HistoryView::filled(Tab tab) {
    if (!waiting_[tab]) return;
    waiting_[tab] = false;
    switch (tab) {
        case ExamTab: fillExam(); break;
        case PracticeTab: fillPractice(); break;
        case KeysTab: fillKeys(); break;
        case SpeedTab: fillSpeed(); break;
        case kTabs: break;
    }
}

void HistoryView::setPeriod(Period period) { period_->setCurrentIndex(period_->findData(period)); }
void HistoryView::setLayout(int layout) { layout_->setCurrentIndex(layout == 0 ? 0 : 1); }

std::string HistoryView::since(Period period) const {
    const int days = period == Week ? 7 : period == Month ? 30 : period == Year ? 365 : 0;
    return days ? now_.addDays(-days).toString(kLocalTime).toStdString() : std::string();
}

const std::vector<PeriodSum>& HistoryView::daysSince(const std::string& since, std::optional<int> mode) {
    const auto [at, fresh] = days_.try_emplace({since, mode.value_or(-1)});
    if (fresh && store_) at->second = store_->periods({Granularity::Day, since, mode});
    return at->second;
}

void HistoryView::setStore(Store* store, const QDateTime& now) {
    store_ = store;
    now_ = now;
    days_.clear();
    const Overview all = store_ ? store_->overview() : Overview{};
    drills_ = all.drills;
    if (!drills_) {
        summary_->setText(
            QStringLiteral("まだ記録がありません。練習や検定試験を最後まで行うと、ここに記録されます。"));
    } else {
        summary_->setText(QStringLiteral("記録 %1 件（最後は %2 の「%3」）")
                              .arg(drills_)
                              .arg(Q(all.lastWrittenTime))
                              .arg(ModeOf(all.lastMode) ? Q(ModeOf(all.lastMode)->name) : QString()));
        // The heat map opens on the keyboard last used.
        QSignalBlocker quiet(layout_);
        setLayout(all.lastLayout);
        heatPages_->setCurrentIndex(layout_->currentIndex());
    }
    // Years of drills take a while to sum: only the tab in view is read now.
    waiting_.fill(true);
    filled(Tab(tabs_->currentIndex()));
}

void HistoryView::fillExam() {
    Clear(exam_);
    const std::string from = since(PeriodOf(examPeriod_));
    const Shown shown =
        store_ ? Fetch(*store_, daysSince(from, mode::Exam), from, [](int m) { return m == mode::Exam; })
               : Shown{};
    QList<QPointF> means, bests;
    int most = 0;
    for (const PeriodSum& p : shown.rows) {
        if (!p.exams) continue;
        const double x = XOf(p);
        means.append(QPointF(x, p.meanCharsPerMinute));
        bests.append(QPointF(x, p.bestCharsPerMinute));
        most = std::max(most, p.bestCharsPerMinute);
    }
    examPage_->setCurrentIndex(means.isEmpty() ? 0 : 1);
    if (means.isEmpty()) return;
    SortByTime(means);
    SortByTime(bests);
    auto* time = TimeAxis(qint64(means.front().x()), qint64(means.back().x()));
    auto* cpm = CharsPerMinuteAxis(most);
    exam_->addAxis(time, Qt::AlignBottom);
    exam_->addAxis(cpm, Qt::AlignLeft);
    AddGradeBands(exam_, time, cpm);
    // Each exam, or a period's mean in front of its best.
    QList<QAbstractSeries*> lines;
    if (shown.granularity != Granularity::Drill)
        lines << AddLine(exam_, Per(shown.granularity) + QStringLiteral("の最高"), bests, time, cpm);
    lines << AddLine(exam_,
                     shown.granularity == Granularity::Drill
                         ? QStringLiteral("１分間の文字数")
                         : Per(shown.granularity) + QStringLiteral("の平均"),
                     means, time, cpm);
    // Only the lines in the legend: the bands are named on the right.
    const auto markers = exam_->legend()->markers();
    for (QLegendMarker* m : markers)
        if (!lines.contains(m->series())) m->setVisible(false);
}

void HistoryView::fillPractice() {
    const std::string from = since(PeriodOf(practicePeriod_));
    const Shown shown = store_ ? Fetch(*store_, daysSince(from), from,
                                       [](int mode) { return LineOf(kPracticeModes, mode).has_value(); })
                               : Shown{};
    DrawModeCharts(
        practicePage_, shown, kPracticeModes,
        {{accuracy_, kAccuracy, QStringLiteral("％"),
          [](const PeriodSum& p) { return std::optional(p.meanAccuracy); }, 100, 100},
         {reaction_, kReaction, QStringLiteral("ミリ秒"),
          [](const PeriodSum& p) { return p.timedDrills ? std::optional(p.meanMs) : std::nullopt; }, 0,
          1000}});
}

void HistoryView::fillSpeed() {
    const std::string from = since(PeriodOf(speedPeriod_));
    const Shown shown =
        store_ ? Fetch(*store_, daysSince(from), from, [](int mode) { return IsTimed(mode); }) : Shown{};
    DrawModeCharts(
        speedPage_, shown, kTimedModes,
        {{speed_, kCharsPerMinute, QStringLiteral("文字／分"),
          [](const PeriodSum& p) { return p.exams ? std::optional(p.meanCharsPerMinute) : std::nullopt; }, 0,
          100},
         {keyRate_, kKeysPerMinute, QStringLiteral("キー／分"),
          [](const PeriodSum& p) {
              return p.speedDrills ? std::optional(p.meanKeysPerMinute) : std::nullopt;
          },
          0, 100}});
}

void HistoryView::fillKeys() {
    const int layout = layout_->currentIndex();
    const Period period = PeriodOf(period_);
    std::vector<ItemSum> keys;
    if (store_)
        keys = store_->sums(period == LastDrill ? ItemSpan::LastDrillKeys(layout)
                                                : ItemSpan::Keys(layout, since(period)));
    const std::vector<ItemSum> slow = SlowestKeys(keys, kSlowestShown);
    heatMap(layout)->setKeys(std::move(keys));

    slowest_->setRowCount(int(slow.size()));
    for (std::size_t i = 0; i < slow.size(); ++i) {
        const ItemSum& k = slow[i];
        // The drill that asks most what is slow, then the rows that hold the key.
        QStringList drills{
            QStringLiteral("「%1」").arg(Q(kModes[std::size_t(DealingMode(ItemKind::Key))].name))};
        for (std::string_view d : RowDrillsFor(k.key(), layout)) drills << QStringLiteral("「%1」").arg(Q(d));
        const int row = int(i);
        slowest_->setItem(row, 0, new QTableWidgetItem(QStringLiteral("%1").arg(QChar(k.key()))));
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
