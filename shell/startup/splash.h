// The splash shown while the program starts: a green panel with the title
// and a gauge that runs from 0 to 100 percent.
#pragma once

#include <QWidget>

#include <functional>

namespace fuwa {

class FuwaLabel;
class FuwaPanel;

// A bar that fills progress/100 of its width from the left, with the
// percentage centred over it.
class FuwaGauge : public QWidget {
    Q_OBJECT
public:
    explicit FuwaGauge(QWidget* parent = nullptr);
    void setProgress(int v);
    int progress() const { return progress_; }
    QString percentText() const;
    void setColours(const QColor& bar, const QColor& back);
    // Called when a paint has finished (the start-up benchmark times it).
    std::function<void()> onPainted;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int progress_ = 0;
    QColor bar_{Qt::black}, back_{Qt::white};
};

class TForm3 : public QWidget {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    void setProgress(int v);
    FuwaGauge& gauge() const { return *gauge_; }

private:
    FuwaPanel* panel_;
    FuwaLabel* title_;
    FuwaGauge* gauge_;
};

}  // namespace fuwa
