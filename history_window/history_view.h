// The history drawn from a list of records: the exam's speed with the grade
// bands, the drills' accuracy and reaction time by mode, a heat map per
// keyboard and the slowest keys. Knows nothing of where the records live.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <vector>

#include "record.h"

class QChart;
class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QTableWidget;

namespace fuwa::history {

class HeatMap;

class HistoryView : public QWidget {
    Q_OBJECT
public:
    explicit HistoryView(QWidget* parent = nullptr);

    // `now` dates the periods of the heat map (7 and 30 days back).
    void setRecords(std::vector<DrillRecord> records, const QDateTime& now = QDateTime::currentDateTime());
    const std::vector<DrillRecord>& records() const { return records_; }

    enum Period { LastDrill, Week, Month, All };
    void setPeriod(Period period);
    void setLayout(int layout);

    QTabWidget* tabs() const { return tabs_; }
    QLabel* summary() const { return summary_; }
    QChart* examChart() const { return exam_; }
    QChart* accuracyChart() const { return accuracy_; }
    QChart* reactionChart() const { return reaction_; }
    HeatMap* heatMap(int layout) const { return layout == 0 ? heatJa_ : heatEn_; }
    QComboBox* periodBox() const { return period_; }
    QComboBox* layoutBox() const { return layout_; }
    QTableWidget* slowestTable() const { return slowest_; }

private:
    void fillExam();
    void fillPractice();
    void fillKeys();

    std::vector<DrillRecord> records_;
    QDateTime now_;

    QTabWidget* tabs_;
    QLabel* summary_;
    QStackedWidget* examPage_;
    QChart* exam_;
    QStackedWidget* practicePage_;
    QChart* accuracy_;
    QChart* reaction_;
    QComboBox* period_;
    QComboBox* layout_;
    QStackedWidget* heatPages_;
    HeatMap* heatJa_;
    HeatMap* heatEn_;
    QTableWidget* slowest_;
};

// A record's local time as Qt reads it; invalid if it cannot be read.
QDateTime LocalTimeOf(const DrillRecord& record);

}  // namespace fuwa::history
