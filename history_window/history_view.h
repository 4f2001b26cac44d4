// The history drawn from the store's sums: the exam's speed with the grade
// bands, the drills' accuracy and reaction time by mode, a heat map per
// keyboard and the slowest keys, and the speed of the drills that give it
// by mode. Only what is shown is read from the file.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sums.h"

class QChart;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace fuwa::history {

class HeatMap;
class Store;

class HistoryView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryView(QWidget* parent = nullptr);

    // Reads the store's sums again (none without a store); `now` dates the
    // periods (7 days back, ...).
    void setStore(Store* store, const QDateTime& now = QDateTime::currentDateTime());
    std::int64_t drills() const { return drills_; }

    // The keys' periods, each period box item's data; the charts offer the
    // same but the last drill.
    enum Period { LastDrill, Week, Month, Year, All };
    void setPeriod(Period period);
    void setLayout(int layout);

    // A tab is read from the file when it is first shown, or when what it
    // shows is asked for here.
    QTabWidget* tabs() const { return tabs_; }
    QLabel* summary() const { return summary_; }
    QChart* examChart() { return filled(ExamTab), exam_; }
    QChart* accuracyChart() { return filled(PracticeTab), accuracy_; }
    QChart* reactionChart() { return filled(PracticeTab), reaction_; }
    HeatMap* heatMap(int layout) { return filled(KeysTab), layout == 0 ? heatJa_ : heatEn_; }
    QComboBox* layoutBox() const { return layout_; }
    QComboBox* examPeriodBox() const { return examPeriod_; }
    QTableWidget* slowestTable() { return filled(KeysTab), slowest_; }
    QChart* speedChart() { return filled(SpeedTab), speed_; }
    QChart* keyRateChart() { return filled(SpeedTab), keyRate_; }
    QComboBox* speedPeriodBox() const { return speedPeriod_; }

private:
    enum Tab { ExamTab, PracticeTab, KeysTab, SpeedTab, kTabs };
    QWidget* buildExamTab();
    QWidget* buildPracticeTab();
    QWidget* buildKeysTab();
    QWidget* buildSpeedTab();
    // Fills the tab now if it waits to be.
    void filled(Tab tab);
    void fillExam();
    void fillPractice();
    void fillKeys();
    void fillSpeed();

    // The local time a period starts at; empty for all.
    std::string since(Period period) const;
    // The drills since a local time, of one mode or all, by day, mode and
    // layout: read once for every chart that shows them.
    const std::vector<PeriodSum>& daysSince(const std::string& since, std::optional<int> mode = {});

    Store* store_ = nullptr;
    std::int64_t drills_ = 0;
    std::map<std::pair<std::string, int>, std::vector<PeriodSum>> days_;
    QDateTime now_;
    std::array<bool, kTabs> waiting_{};  // to be read when shown

    QTabWidget* tabs_;
    QLabel* summary_;
    QStackedWidget* examPage_;
    QChart* exam_;
    QComboBox* examPeriod_;
    QStackedWidget* practicePage_;
    QChart* accuracy_;
    QChart* reaction_;
    QComboBox* practicePeriod_;
    QComboBox* period_;
    QComboBox* layout_;
    QStackedWidget* heatPages_;
    HeatMap* heatJa_;
    HeatMap* heatEn_;
    QTableWidget* slowest_;
    QStackedWidget* speedPage_;
    QChart* speed_;
    QChart* keyRate_;
    QComboBox* speedPeriod_;
};

// Where a time axis from `from` to `to` is labelled and how: a few round
// moments (hours within a day, then days, months, years), each label its own.
QList<std::pair<QDateTime, QString>> TimeLabels(const QDateTime& from, const QDateTime& to);

}  // namespace fuwa::history
