#include "qt_screen.h"

#include <QCoreApplication>
#include <QThread>

#include <stdexcept>
#include <string>

#include "main_window.h"
#include "widgets.h"

namespace fuwa {

namespace {

[[noreturn]] void NotFor(Element e, const char* what) {
    throw std::invalid_argument(std::string(e.name) + ": " + what);
}

template <class T>
T& As(QWidget& w, Element e, const char* what) {
    if (auto* t = qobject_cast<T*>(&w)) return *t;
    NotFor(e, what);
}

}  // namespace

QWidget& QtScreen::widget(Element e) const {
    QWidget* w = form_.widget(e.name);
    if (!w) NotFor(e, "not a visible element");
    return *w;
}

void QtScreen::show(Element e) { widget(e).show(); }

// Hiding the widget with the focus leaves no element focused, rather than
// passing the focus on to the next group.
void QtScreen::hide(Element e) {
    QWidget& w = widget(e);
    if (QWidget* f = form_.focusWidget(); f && (f == &w || w.isAncestorOf(f))) f->clearFocus();
    w.hide();
}

bool QtScreen::isVisible(Element e) const { return !widget(e).isHidden(); }

void QtScreen::setText(Element e, std::string_view utf8) {
    QWidget& w = widget(e);
    const QString text = ToQString(utf8);
    if (auto* label = qobject_cast<FuwaLabel*>(&w))
        label->setText(text);
    else if (auto* panel = qobject_cast<FuwaPanel*>(&w))
        panel->setCaption(text);
    else if (auto* group = qobject_cast<FuwaRadioGroup*>(&w))
        group->setTitle(text);
    else if (w.isWindow())
        w.setWindowTitle(text);
    else
        NotFor(e, "has no text");
}

std::string QtScreen::text(Element e) const {
    QWidget& w = widget(e);
    if (auto* label = qobject_cast<FuwaLabel*>(&w)) return ToUtf8(label->text());
    if (auto* panel = qobject_cast<FuwaPanel*>(&w)) return ToUtf8(panel->caption());
    if (auto* group = qobject_cast<FuwaRadioGroup*>(&w)) return ToUtf8(group->title());
    if (w.isWindow()) return ToUtf8(w.windowTitle());
    NotFor(e, "has no text");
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

void QtScreen::setColour(Element e, Rgb c) {
    QWidget& w = widget(e);
    if (auto* panel = qobject_cast<FuwaPanel*>(&w)) {
        panel->setFill(ToQColor(c));
    } else if (auto* label = qobject_cast<FuwaLabel*>(&w)) {
        label->setBackground(ToQColor(c));
    } else {
        QPalette pal = w.palette();
        pal.setColor(QPalette::Window, ToQColor(c));
        w.setPalette(pal);
        w.setAutoFillBackground(true);
    }
}

Rgb QtScreen::colour(Element e) const {
    QWidget& w = widget(e);
    if (auto* panel = qobject_cast<FuwaPanel*>(&w)) return ToRgb(panel->fill());
    if (auto* label = qobject_cast<FuwaLabel*>(&w); label && label->background())
        return ToRgb(*label->background());
    return ToRgb(w.palette().color(QPalette::Window));
}

void QtScreen::setTextColour(Element e, Rgb c) {
    QWidget& w = widget(e);
    if (auto* panel = qobject_cast<FuwaPanel*>(&w)) {
        panel->setTextColour(ToQColor(c));
    } else if (auto* label = qobject_cast<FuwaLabel*>(&w)) {
        label->setTextColour(ToQColor(c));
    } else {
        QPalette pal = w.palette();
        pal.setColor(QPalette::WindowText, ToQColor(c));
        w.setPalette(pal);
    }
}

Rgb QtScreen::textColour(Element e) const {
    QWidget& w = widget(e);
    if (auto* panel = qobject_cast<FuwaPanel*>(&w)) return ToRgb(panel->textColour());
    if (auto* label = qobject_cast<FuwaLabel*>(&w)) return ToRgb(label->textColour());
    return ToRgb(w.palette().color(QPalette::WindowText));
}

void QtScreen::setHint(Element e, std::string_view utf8) {
    widget(e).setToolTip(ToQString(utf8.substr(0, utf8.find('|'))));
}

void QtScreen::setEnabled(Element e, bool on) { widget(e).setEnabled(on); }

// The element's own flag, whatever its parents say.
bool QtScreen::isEnabled(Element e) const { return !widget(e).testAttribute(Qt::WA_ForceDisabled); }

void QtScreen::setPosition(Element bar, int pos) {
    As<FuwaProgressBar>(widget(bar), bar, "not a progress bar").setClampedValue(pos);
}

int QtScreen::position(Element bar) const {
    return As<FuwaProgressBar>(widget(bar), bar, "not a progress bar").value();
}

void QtScreen::setTimer(Element timer, bool on) { form_.timer(timer).setOn(on); }
bool QtScreen::timerOn(Element timer) const { return form_.timer(timer).isOn(); }
void QtScreen::setInterval(Element timer, int ms) { form_.timer(timer).setIntervalMs(ms); }

int QtScreen::itemIndex(Element group) const {
    return As<FuwaRadioGroup>(widget(group), group, "not a radio group").itemIndex();
}

int QtScreen::screenWidth() const { return PrimaryScreenRect().width(); }
int QtScreen::screenHeight() const { return PrimaryScreenRect().height(); }

void QtScreen::processPendingEvents() { QCoreApplication::processEvents(); }

void QtScreen::sleepMs(int ms) {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
}

}  // namespace fuwa
