#include "widgets.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>

#include <algorithm>

#include "accessibility.h"

namespace fuwa {

QString DrawnText(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'&') {
            if (i + 1 < raw.size() && raw[i + 1] == u'&') {
                out += u'&';
                ++i;
            }
            continue;
        }
        if (c == u'\r' && i + 1 < raw.size() && raw[i + 1] == u'\n') continue;
        out += c;
    }
    return out;
}

// ---------------------------------------------------------------- FuwaPanel

FuwaPanel::FuwaPanel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void FuwaPanel::setFill(const QColor& c) {
    if (c == fill_) return;
    fill_ = c;
    update();
}

void FuwaPanel::setTextColour(const QColor& c) {
    if (c == textColour_) return;
    textColour_ = c;
    update();
}

void FuwaPanel::setCaption(const QString& raw) {
    raw_ = raw;
    QString drawn = DrawnText(raw);
    const bool changed = drawn != drawn_;
    drawn_ = std::move(drawn);
    update();
    if (changed) AccessibleNameChanged(*this);
}

void FuwaPanel::setChecked(bool on) {
    if (on == checked_) return;
    checked_ = on;
    AccessibleCheckedChanged(*this);
}

void FuwaPanel::click() {
    if (isEnabled()) emit clicked();
}

void FuwaPanel::setBevelled(bool on) {
    bevelled_ = on;
    update();
}

void FuwaPanel::setButtonLike(bool on) {
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void FuwaPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (bevelled_) {
        const QColor shadow(160, 160, 160), light(Qt::white);
        // rect() already ends on the last pixel row and column
        const QRect r = rect();
        // lowered outer line, raised inner line
        p.setPen(shadow);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(light);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        const QRect i = r.adjusted(1, 1, -1, -1);
        p.setPen(light);
        p.drawLine(i.topLeft(), i.topRight());
        p.drawLine(i.topLeft(), i.bottomLeft());
        p.setPen(shadow);
        p.drawLine(i.bottomLeft(), i.bottomRight());
        p.drawLine(i.topRight(), i.bottomRight());
    }
    if (!drawn_.isEmpty()) {
        p.setFont(font());
        p.setPen(isEnabled() ? textColour_ : QColor(128, 128, 128));
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, drawn_);
    }
}

void FuwaPanel::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) pressed_ = true;
    e->accept();
}

void FuwaPanel::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    if (e->button() == Qt::LeftButton) pressed_ = false;
    e->accept();
    if (click && isEnabled()) emit clicked();
}

void FuwaPanel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::EnabledChange) {
        pressed_ = false;
        update();
    }
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------- FuwaLabel

FuwaLabel::FuwaLabel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    fit();
}

void FuwaLabel::setText(const QString& raw) {
    raw_ = raw;
    QString drawn = DrawnText(raw);
    const bool changed = drawn != drawn_;
    drawn_ = std::move(drawn);
    fit();
    update();
    if (changed) AccessibleNameChanged(*this);
}

void FuwaLabel::setTextColour(const QColor& c) {
    textColour_ = c;
    update();
}

void FuwaLabel::setBackground(std::optional<QColor> c) {
    background_ = c;
    setAttribute(Qt::WA_OpaquePaintEvent, c.has_value());
    update();
}

void FuwaLabel::setWrapWidth(int px) {
    wrapWidth_ = std::max(0, px);
    fit();
}

QSize FuwaLabel::sizeHint() const {
    const QFontMetrics fm(font());
    if (wrapWidth_ > 0) {
        const QRect r = fm.boundingRect(QRect(0, 0, wrapWidth_, 100000), Qt::TextWordWrap, drawn_);
        return {wrapWidth_, std::max(fm.height(), r.height())};
    }
    const QStringList lines = drawn_.split(u'\n');
    int widest = 0;
    for (const QString& line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    return {widest, fm.height() * static_cast<int>(lines.size())};
}

void FuwaLabel::fit() { resize(sizeHint()); }

void FuwaLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (background_) p.fillRect(rect(), *background_);
    if (drawn_.isEmpty()) return;
    p.setFont(font());
    p.setPen(textColour_);
    if (wrapWidth_ > 0) {
        p.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, drawn_);
        return;
    }
    const QFontMetrics fm(font());
    int baseline = fm.ascent();
    for (const QString& line : drawn_.split(u'\n')) {
        p.drawText(0, baseline, line);
        baseline += fm.height();
    }
}

void FuwaLabel::changeEvent(QEvent* e) {
    if (e->type() == QEvent::FontChange) fit();
    QWidget::changeEvent(e);
}

// ---------------------------------------------------------------- FuwaImage

FuwaImage::FuwaImage(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::NoFocus); }

void FuwaImage::setPixmap(const QPixmap& p) {
    pixmap_ = p;
    update();
}

void FuwaImage::setStretch(bool on) {
    stretch_ = on;
    update();
}

void FuwaImage::paintEvent(QPaintEvent*) {
    if (pixmap_.isNull()) return;
    QPainter p(this);
    if (stretch_)
        p.drawPixmap(rect(), pixmap_);
    else
        p.drawPixmap(0, 0, pixmap_);
}

// ---------------------------------------------------------------- FuwaRadioGroup

FuwaRadioGroup::FuwaRadioGroup(QWidget* parent) : QGroupBox(parent) {
    group_.setExclusive(true);
    setFocusPolicy(Qt::NoFocus);
    // A window of its own: what lies beneath never shows through it.
    setAutoFillBackground(true);
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        updateTabStops();
        if (on) emit itemChosen(id);
    });
}

void FuwaRadioGroup::setItems(const QStringList& items) {
    for (QAbstractButton* b : group_.buttons()) {
        group_.removeButton(b);
        delete b;
    }
    int id = 0;
    for (const QString& item : items) {
        auto* b = new QRadioButton(item, this);
        b->setAttribute(Qt::WA_InputMethodEnabled, false);
        b->installEventFilter(this);
        group_.addButton(b, id++);
        b->show();
    }
    placeItems();
    updateTabStops();
}

int FuwaRadioGroup::count() const { return static_cast<int>(group_.buttons().size()); }

QRadioButton* FuwaRadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_.button(index));
}

int FuwaRadioGroup::itemIndex() const { return group_.checkedId(); }

void FuwaRadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = group_.button(index)) b->setChecked(true);
}

bool FuwaRadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QGroupBox::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    int step = 0;
    switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left: step = -1; break;
        case Qt::Key_Down:
        case Qt::Key_Right: step = 1; break;
        default: return QGroupBox::eventFilter(watched, event);
    }
    const int n = count();
    if (n == 0) return true;
    const int from = std::max(0, group_.id(qobject_cast<QAbstractButton*>(watched)));
    const int to = (from + step + n) % n;
    QRadioButton* b = button(to);
    b->setChecked(true);
    b->setFocus(Qt::TabFocusReason);
    return true;
}

void FuwaRadioGroup::resizeEvent(QResizeEvent* e) {
    QGroupBox::resizeEvent(e);
    placeItems();
}

void FuwaRadioGroup::changeEvent(QEvent* e) {
    QGroupBox::changeEvent(e);
    if (e->type() == QEvent::FontChange) placeItems();
}

void FuwaRadioGroup::setItemsInHeight(int items) {
    designHeight_ = height();
    itemsInHeight_ = items;
    placeItems();
}

// The items share the room below the caption evenly, one column.
void FuwaRadioGroup::placeItems() {
    const int n = count();
    if (n == 0) return;
    const int captionHeight = QFontMetrics(font()).height();
    const int top = captionHeight + 1;
    const int rows = itemsInHeight_ > 0 ? std::min(itemsInHeight_, n) : n;
    const int room = std::max(rows, (itemsInHeight_ > 0 ? designHeight_ : height()) - top - 4);
    for (int i = 0; i < n; ++i) {
        const int y0 = top + room * i / rows;
        const int y1 = top + room * (i + 1) / rows;
        button(i)->setGeometry(8, y0, std::max(0, width() - 12), y1 - y0);
    }
    // Grown by the items beyond the design; the resize comes back here once.
    if (const int grown = top + room * n / rows + 4; itemsInHeight_ > 0 && height() != grown)
        resize(width(), grown);
}

void FuwaRadioGroup::updateTabStops() {
    for (QAbstractButton* b : group_.buttons())
        b->setFocusPolicy(b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

// ---------------------------------------------------------------- FuwaProgressBar

FuwaProgressBar::FuwaProgressBar(QWidget* parent, bool segmented) : QWidget(parent), segmented_(segmented) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FuwaProgressBar::setRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    value_ = std::clamp(value_, min_, max_);
    update();
}

int FuwaProgressBar::filledWidth(int v) const {
    const int span = max_ - min_;
    const int width = inside().width();
    if (span <= 0 || width <= 0) return 0;
    return static_cast<int>(static_cast<long long>(width) * (v - min_) / span);
}

void FuwaProgressBar::setClampedValue(int v) {
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    const int was = filledWidth(value_), now = filledWidth(v);
    const int from = std::min(was, now), to = std::max(was, now);
    const bool advance = v > value_;
    value_ = v;
    if (from == to) return;
    // A segment is drawn whole once the fill reaches into it.
    const int slack = segmented_ ? blockWidth() + kGap : 0;
    const QRect in = inside();
    const QRect changed =
        QRect(in.left() + from - slack, in.top(), to - from + 2 * slack, in.height()).intersected(in);
    // A tick's step is painted before the tick returns, which spares the event
    // loop a second pass (and a wake-up of its own) every 30 ms. Anything else,
    // a reset above all, is painted with the rest of the window's changes.
    if (advance && FuwaTimer::ticking())
        repaint(changed);
    else
        update(changed);
}

void FuwaProgressBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().color(QPalette::Button));
    // sunken edge
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());

    const QRect in = inside();
    const int filled = filledWidth(value_);
    if (filled <= 0) return;
    const QColor bar = palette().color(QPalette::Highlight);
    if (!segmented_) {
        p.fillRect(QRect(in.left(), in.top(), filled, in.height()), bar);
        return;
    }
    const int block = blockWidth();
    for (int x = 0; x < filled; x += block + kGap)
        p.fillRect(QRect(in.left() + x, in.top(), std::min(block, in.width() - x), in.height()), bar);
}

// ---------------------------------------------------------------- FuwaTimer

FuwaTimer::FuwaTimer(QObject* parent, int intervalMs, std::function<void()> onTick)
    : QObject(parent), onTick_(std::move(onTick)), interval_(intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    connect(&timer_, &QTimer::timeout, this, &FuwaTimer::onTimeout);
}

void FuwaTimer::start(int firstMs) {
    if (manual_ || interval_ <= 0) return;
    timer_.start(firstMs);
}

void FuwaTimer::onTimeout() {
    // the first tick after a rest came after a shorter wait; back to the period
    if (timer_.interval() != interval_) timer_.setInterval(interval_);
    fire();
}

void FuwaTimer::setOn(bool on) {
    if (on == on_) {
        if (on && resting_) {
            // wake at the next tick of the old rhythm
            resting_ = false;
            start(interval_ > 0 ? interval_ - static_cast<int>(phase_.elapsed() % interval_) : 0);
        }
        return;  // a running timer keeps its period
    }
    on_ = on;
    resting_ = false;
    if (!on) {
        timer_.stop();
        return;
    }
    phase_.start();
    start(interval_);
}

void FuwaTimer::rest() {
    if (!on_) return;
    resting_ = true;
    timer_.stop();
}

void FuwaTimer::setIntervalMs(int ms) {
    if (ms == interval_) return;
    interval_ = ms;
    // A new period restarts a running timer; a period of 0 never ticks.
    timer_.setInterval(ms);
    if (ms <= 0) {
        timer_.stop();
    } else if (on_ && !resting_) {
        phase_.start();
        start(ms);
    }
}

void FuwaTimer::setManual(bool manual) {
    manual_ = manual;
    if (manual)
        timer_.stop();
    else if (on_ && !resting_ && !timer_.isActive()) {
        phase_.start();
        start(interval_);
    }
}

namespace {
int g_ticking = 0;  // ticks under way on the GUI thread
}

bool FuwaTimer::ticking() { return g_ticking > 0; }

// Whether a tick counts is the handler's to decide (the engine drops a tick
// that was already under way when its timer was switched off), so every tick
// is handed on.
bool FuwaTimer::fire() {
    ++g_ticking;
    struct Done {
        ~Done() { --g_ticking; }
    } done;
    if (onTick_) onTick_();
    return on_;
}

// ---------------------------------------------------------------- stacking

void StackGraphicsUnderneath(QWidget& parent) {
    // a copy: raising reorders the parent's list
    const QObjectList children = parent.children();
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w->isWindow()) continue;
        // raised in turn, so the windowed elements keep their order among themselves
        if (!qobject_cast<FuwaLabel*>(w) && !qobject_cast<FuwaImage*>(w)) w->raise();
        StackGraphicsUnderneath(*w);
    }
}

}  // namespace fuwa
