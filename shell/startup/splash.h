// The splash shown while the program starts: a green panel with the title
// and a gauge that runs from 0 to 100 percent through 101 steps, over the
// pause in which the rest of start-up is done.
#pragma once

#include <QWidget>

#include <chrono>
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

// How the splash runs: the time from one step to the next, and what tests
// and benchmarks watch.
struct SplashOptions {
    int splashStepMs = 10;
    std::function<void(TForm3& splash)> onSplashCreated;
    // Called after each of the 101 steps has been painted.
    std::function<void(TForm3& splash, int step)> onSplashStep;
};

// The splash on the screen with its first step painted, and when that was.
struct ShownSplash {
    TForm3* splash = nullptr;
    std::chrono::steady_clock::time_point first;
};

// Creates, centres and shows the splash and paints its first step. The
// program does this before anything else, so that the first window comes as
// soon as the libraries are loaded.
ShownSplash ShowSplash(const SplashOptions& options);

// Paints the other hundred steps, each due at a fixed time from the first
// paint, and waits out the last: what was done since the first paint takes
// nothing from the pause's length.
void FinishSplash(const ShownSplash& shown, const SplashOptions& options);

}  // namespace fuwa
