// The kinds of element the screens are built from. Each paints itself with
// the look the designer gave it; none of them takes the keyboard focus except
// the radio groups.
#pragma once

#include <QButtonGroup>
#include <QColor>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "convert.h"

class QRadioButton;

namespace fuwa {

// A caption as drawn: "&" before a character marks a mnemonic and vanishes,
// "&&" is one "&"; "\r\n" breaks the line.
QString DrawnText(const QString& raw);

// A flat rectangle in one colour with an optional caption centred in it.
// Frames are a panel in the frame colour around an inner panel; panels used
// as buttons report a click anywhere on them.
class FuwaPanel : public QWidget {
    Q_OBJECT
public:
    explicit FuwaPanel(QWidget* parent = nullptr);

    void setFill(const QColor& c);
    QColor fill() const { return fill_; }
    void setTextColour(const QColor& c);
    QColor textColour() const { return textColour_; }
    void setCaption(const QString& raw);
    QString caption() const { return raw_; }
    QString drawnCaption() const { return drawn_; }
    // The about box's panel: a lowered outer and a raised inner bevel.
    void setBevelled(bool on);
    void setButtonLike(bool on);  // hand pointer
    // A toggle stays pressed in or out; only assistive technology is told
    // which, as the engine draws the difference itself.
    void setCheckable(bool on) { checkable_ = on; }
    bool isCheckable() const { return checkable_; }
    void setChecked(bool on);
    bool isChecked() const { return checked_; }
    // A click as the mouse would make it, for assistive technology's press.
    void click();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QColor fill_{240, 240, 240};
    QColor textColour_{Qt::black};
    QString raw_, drawn_;
    bool bevelled_ = false;
    bool pressed_ = false;
    bool checkable_ = false, checked_ = false;
};

// A label that sizes itself to its text the moment the text is set: the width
// of its longest line, one font height per line (one line when empty).
class FuwaLabel : public QWidget {
    Q_OBJECT
public:
    explicit FuwaLabel(QWidget* parent = nullptr);

    void setText(const QString& raw);
    QString text() const { return raw_; }
    QString drawnText() const { return drawn_; }
    void setTextColour(const QColor& c);
    QColor textColour() const { return textColour_; }
    // The colour behind the text; none lets the parent show through.
    void setBackground(std::optional<QColor> c);
    std::optional<QColor> background() const { return background_; }
    // A fixed width at which the text wraps; 0 sizes to the longest line.
    void setWrapWidth(int px);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void fit();

    QString raw_, drawn_;
    QColor textColour_{Qt::black};
    std::optional<QColor> background_;
    int wrapWidth_ = 0;
};

// A picture drawn at its own size in the top-left corner, or stretched to
// the box; its transparent parts show what lies behind.
class FuwaImage : public QWidget {
    Q_OBJECT
public:
    explicit FuwaImage(QWidget* parent = nullptr);
    void setPixmap(const QPixmap& p);
    const QPixmap& pixmap() const { return pixmap_; }
    void setStretch(bool on);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap pixmap_;
    bool stretch_ = false;
};

// A captioned group of radio buttons in one column, one of them selected.
// Tab stops only at the selected button; the arrow keys move the selection
// within the group, wrapping at the ends.
class FuwaRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit FuwaRadioGroup(QWidget* parent = nullptr);

    // Item captions follow the mnemonic convention ("&&" shows one "&").
    void setItems(const QStringList& items);
    int count() const;
    QRadioButton* button(int index) const;
    int itemIndex() const;
    void setItemIndex(int index);
    // The height as it is now was made for `items` items: those beyond go
    // below at the same pitch, and the group grows downward to hold them.
    void setItemsInHeight(int items);

signals:
    void itemChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void placeItems();
    void updateTabStops();

    QButtonGroup group_;
    int itemsInHeight_ = 0;
    int designHeight_ = 0;
};

// A horizontal progress bar, continuous or in blocks; positions outside its
// range are held at the nearer end.
class FuwaProgressBar : public QWidget {
    Q_OBJECT
public:
    FuwaProgressBar(QWidget* parent, bool segmented);
    void setRange(int min, int max);
    // Repaints only the stretch of the bar that changed: the question bar
    // moves every 30 ms.
    void setClampedValue(int v);
    int value() const { return value_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }
    bool segmented() const { return segmented_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QRect inside() const { return rect().adjusted(2, 2, -2, -2); }
    int filledWidth(int v) const;
    int blockWidth() const { return std::max(2, inside().height() * 2 / 3); }
    static constexpr int kGap = 2;

    bool segmented_;
    int min_ = 0, max_ = 100, value_ = 0;
};

// Labels and images are drawn on their parent, beneath every panel, group
// and bar beside them, whatever order they were made in: where a small screen
// makes them overlap, the windowed element shows. Applies to the whole tree.
void StackGraphicsUnderneath(QWidget& parent);

// A timer element. Switching it on while it runs changes nothing, so its
// period is kept; ticks are precise so that sixty of them last sixty seconds.
// A resting timer stays on without waking the program; switched on again, it
// ticks in its old rhythm, as if it had ticked all along.
// In manual mode (tests) it never starts a system timer and ticks only when
// fire() is called.
class FuwaTimer : public QObject {
    Q_OBJECT
public:
    FuwaTimer(QObject* parent, int intervalMs, std::function<void()> onTick);

    void setOn(bool on);
    bool isOn() const { return on_; }
    void rest();
    bool isResting() const { return resting_; }
    void setIntervalMs(int ms);
    int intervalMs() const { return interval_; }
    void setManual(bool manual);
    // Runs one tick as the system timer would; returns whether the timer is on.
    bool fire();
    // Whether a tick's handler is running now.
    static bool ticking();
    const QTimer& systemTimer() const { return timer_; }

private:
    void start(int firstMs);
    void onTimeout();

    QTimer timer_;
    QElapsedTimer phase_;  // since the period began
    std::function<void()> onTick_;
    int interval_;
    bool on_ = false;
    bool manual_ = false;
    bool resting_ = false;
};

}  // namespace fuwa
