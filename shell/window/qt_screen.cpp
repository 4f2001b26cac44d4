#include "qt_screen.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <stdexcept>
#include <string>

#include "widgets.h"

namespace fuwa {

namespace {

[[noreturn]] void NotFor(Element e, const char* what) {
    throw std::invalid_argument(std::string(e.name) + ": " + what);
}

}  // namespace

// ------------------------------------------------------------------ registry

void QtScreen::add(std::string_view name, Kind kind, QObject* object) {
    auto [it, fresh] = elements_.try_emplace(std::string(name), Entry{kind, object});
    if (!fresh) throw std::logic_error("element added twice: " + std::string(name));
    order_.emplace_back(name);
}

const QtScreen::Entry& QtScreen::entry(std::string_view name) const {
    auto it = elements_.find(name);
    if (it == elements_.end()) throw std::out_of_range("no element named " + std::string(name));
    return it->second;
}

bool QtScreen::has(std::string_view name) const { return elements_.find(name) != elements_.end(); }

QWidget* QtScreen::widget(std::string_view name) const {
    const Entry& e = entry(name);
    return e.kind == Kind::Timer ? nullptr : static_cast<QWidget*>(e.object);
}

FuwaTimer& QtScreen::timer(Element t) const {
    const Entry& e = entry(t.name);
    if (e.kind != Kind::Timer) NotFor(t, "not a timer");
    return *static_cast<FuwaTimer*>(e.object);
}

void QtScreen::setManualTimers(bool manual) {
    for (const auto& [name, e] : elements_)
        if (e.kind == Kind::Timer) static_cast<FuwaTimer*>(e.object)->setManual(manual);
}

QWidget& QtScreen::widget(Element e) const {
    QWidget* w = widget(e.name);
    if (!w) NotFor(e, "not a visible element");
    return *w;
}

template <class T>
T& QtScreen::as(Element e, Kind kind, const char* what) const {
    const Entry& entry = this->entry(e.name);
    if (entry.kind != kind) NotFor(e, what);
    return *static_cast<T*>(entry.object);
}

// ------------------------------------------------------------------ operations

void QtScreen::show(Element e) { widget(e).show(); }

// Hiding the widget with the focus leaves no element focused, rather than
// passing the focus on to the next group.
void QtScreen::hide(Element e) {
    QWidget& w = widget(e);
    if (QWidget* f = window_.focusWidget(); f && (f == &w || w.isAncestorOf(f))) f->clearFocus();
    w.hide();
}

bool QtScreen::isVisible(Element e) const { return !widget(e).isHidden(); }

void QtScreen::setText(Element e, std::string_view utf8) {
    const Entry& en = entry(e.name);
    const QString text = ToQString(utf8);
    switch (en.kind) {
        case Kind::Label: static_cast<FuwaLabel*>(en.object)->setText(text); return;
        case Kind::Panel: static_cast<FuwaPanel*>(en.object)->setCaption(text); return;
        case Kind::RadioGroup: static_cast<FuwaRadioGroup*>(en.object)->setTitle(text); return;
        case Kind::Window: static_cast<QWidget*>(en.object)->setWindowTitle(text); return;
        default: NotFor(e, "has no text");
    }
}

std::string QtScreen::text(Element e) const {
    const Entry& en = entry(e.name);
    switch (en.kind) {
        case Kind::Label: return ToUtf8(static_cast<FuwaLabel*>(en.object)->text());
        case Kind::Panel: return ToUtf8(static_cast<FuwaPanel*>(en.object)->caption());
        case Kind::RadioGroup: return ToUtf8(static_cast<FuwaRadioGroup*>(en.object)->title());
        case Kind::Window: return ToUtf8(static_cast<QWidget*>(en.object)->windowTitle());
        default: NotFor(e, "has no text");
    }
}

int QtScreen::left(Element e) const { return widget(e).x(); }
int QtScreen::top(Element e) const { return widget(e).y(); }
int QtScreen::width(Element e) const { return widget(e).width(); }
int QtScreen::height(Element e) const { return widget(e).height(); }
void QtScreen::setLeft(Element e, int x) {
    QWidget& w = widget(e);
    w.move(x, w.y());
}
void QtScreen::setTop(Element e, int y) {
    QWidget& w = widget(e);
    w.move(w.x(), y);
}
void QtScreen::setTextHeight(Element label, int px) {
    const Entry& en = entry(label.name);
    if (en.kind != Kind::Label) NotFor(label, "has no text height");
    auto* l = static_cast<FuwaLabel*>(en.object);
    QFont font = l->font();
    font.setPixelSize(px);
    l->setFont(font);  // the label fits its text again
}

void QtScreen::setWidth(Element e, int width) {
    if (entry(e.name).kind != Kind::Panel) NotFor(e, "sizes itself");
    QWidget& w = widget(e);
    w.resize(width, w.height());
}

void QtScreen::setColour(Element e, Rgb c) {
    QWidget& w = widget(e);
    switch (entry(e.name).kind) {
        case Kind::Panel: static_cast<FuwaPanel&>(w).setFill(ToQColor(c)); return;
        case Kind::Label: static_cast<FuwaLabel&>(w).setBackground(ToQColor(c)); return;
        default: {
            QPalette pal = w.palette();
            pal.setColor(QPalette::Window, ToQColor(c));
            w.setPalette(pal);
            w.setAutoFillBackground(true);
        }
    }
}

Rgb QtScreen::colour(Element e) const {
    QWidget& w = widget(e);
    switch (entry(e.name).kind) {
        case Kind::Panel: return ToRgb(static_cast<FuwaPanel&>(w).fill());
        case Kind::Label:
            if (const auto back = static_cast<FuwaLabel&>(w).background()) return ToRgb(*back);
            break;
        default: break;
    }
    return ToRgb(w.palette().color(QPalette::Window));
}

void QtScreen::setTextColour(Element e, Rgb c) {
    QWidget& w = widget(e);
    switch (entry(e.name).kind) {
        case Kind::Panel: static_cast<FuwaPanel&>(w).setTextColour(ToQColor(c)); return;
        case Kind::Label: static_cast<FuwaLabel&>(w).setTextColour(ToQColor(c)); return;
        default: {
            QPalette pal = w.palette();
            pal.setColor(QPalette::WindowText, ToQColor(c));
            w.setPalette(pal);
        }
    }
}

Rgb QtScreen::textColour(Element e) const {
    QWidget& w = widget(e);
    switch (entry(e.name).kind) {
        case Kind::Panel: return ToRgb(static_cast<FuwaPanel&>(w).textColour());
        case Kind::Label: return ToRgb(static_cast<FuwaLabel&>(w).textColour());
        default: return ToRgb(w.palette().color(QPalette::WindowText));
    }
}

void QtScreen::setHint(Element e, std::string_view utf8) { widget(e).setToolTip(ToQString(ShortHint(utf8))); }

void QtScreen::setEnabled(Element e, bool on) { widget(e).setEnabled(on); }

// The element's own flag, whatever its parents say.
bool QtScreen::isEnabled(Element e) const { return !widget(e).testAttribute(Qt::WA_ForceDisabled); }

void QtScreen::setChecked(Element toggle, bool on) {
    auto& panel = as<FuwaPanel>(toggle, Kind::Panel, "not a toggle");
    if (!panel.isCheckable()) NotFor(toggle, "not a toggle");
    panel.setChecked(on);
}

bool QtScreen::isChecked(Element toggle) const {
    return as<FuwaPanel>(toggle, Kind::Panel, "not a toggle").isChecked();
}

void QtScreen::setPosition(Element bar, int pos) {
    as<FuwaProgressBar>(bar, Kind::ProgressBar, "not a progress bar").setClampedValue(pos);
}

int QtScreen::position(Element bar) const {
    return as<FuwaProgressBar>(bar, Kind::ProgressBar, "not a progress bar").value();
}

void QtScreen::setTimer(Element t, bool on) { timer(t).setOn(on); }
bool QtScreen::timerOn(Element t) const { return timer(t).isOn(); }
void QtScreen::setInterval(Element t, int ms) { timer(t).setIntervalMs(ms); }
void QtScreen::restTimer(Element t) { timer(t).rest(); }

int QtScreen::itemIndex(Element group) const {
    return as<FuwaRadioGroup>(group, Kind::RadioGroup, "not a radio group").itemIndex();
}

void QtScreen::setItemIndex(Element group, int index) {
    as<FuwaRadioGroup>(group, Kind::RadioGroup, "not a radio group").setItemIndex(index);
}

int QtScreen::screenWidth() const { return PrimaryScreenRect().width(); }
int QtScreen::screenHeight() const { return PrimaryScreenRect().height(); }

void QtScreen::processPendingEvents() { QCoreApplication::processEvents(); }

void QtScreen::sleepMs(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace fuwa
