#include "builder.h"

#include <QEvent>
#include <QMouseEvent>

#include <optional>
#include <stdexcept>
#include <string>

#include "accessibility.h"
#include "error_box.h"
#include "fonts.h"
#include "mascot.h"
#include "qt_screen.h"
#include "widgets.h"

namespace fuwa {

namespace {

MouseButton ToMouseButton(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return MouseButton::Other;
    }
}

// Takes every press and release of a widget itself.
class PressFilter final : public QObject {
public:
    PressFilter(QWidget* w, std::function<void(MouseButton, bool)> handler)
        : QObject(w), handler_(std::move(handler)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        bool pressed;
        switch (event->type()) {
            // A double click's second press arrives as its own event type.
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick: pressed = true; break;
            case QEvent::MouseButtonRelease: pressed = false; break;
            default: return false;
        }
        const MouseButton button = ToMouseButton(static_cast<QMouseEvent*>(event)->button());
        Guarded([&] { handler_(button, pressed); });
        event->accept();
        return true;
    }

private:
    std::function<void(MouseButton, bool)> handler_;
};

std::function<void()> GuardedClick(const Handlers& handlers, std::string_view name) {
    auto it = handlers.click.find(name);
    if (it == handlers.click.end()) return {};
    return [run = it->second] { Guarded(run); };
}

// What a kind's maker is given: the element, the widget it goes in, and its
// colours (a fill of its own, else what shows behind it: its parent's).
struct Making {
    const ElementInfo& e;
    QWidget* parent;
    QColor fill, text, back;
};

// What every widget has, before its kind's look: a label takes its size from
// its own font when its text is set.
void Place(QWidget* w, const ElementInfo& e) {
    w->setObjectName(ToQString(e.name.name));
    w->setAttribute(Qt::WA_InputMethodEnabled, false);
    if (e.kind == Kind::Label)
        w->move(e.left, e.top);
    else
        w->setGeometry(e.left, e.top, e.width, e.height);
    if (!e.font.face.empty()) w->setFont(MakeFont(e.font));
}

QWidget* MakePanel(const Making& m) {
    auto* p = new FuwaPanel(m.parent);
    p->setCaption(ToQString(m.e.text));
    Place(p, m.e);
    p->setFill(m.fill);
    p->setTextColour(m.text);
    p->setButtonLike(m.e.handCursor);
    return p;
}

QWidget* MakeLabel(const Making& m) {
    auto* l = new FuwaLabel(m.parent);
    Place(l, m.e);
    l->setTextColour(m.text);
    l->setBackground(m.e.transparent ? std::nullopt : std::optional(m.back));
    if (m.e.handCursor) l->setCursor(Qt::PointingHandCursor);
    l->setText(ToQString(m.e.text));
    return l;
}

QWidget* MakeImage(const Making& m) {
    auto* i = new FuwaImage(m.parent);
    i->setPixmap(MascotPixmap());
    Place(i, m.e);
    return i;
}

QWidget* MakeRadioGroup(const Making& m) {
    auto* g = new FuwaRadioGroup(m.parent);
    g->setTitle(ToQString(m.e.text));
    Place(g, m.e);
    QPalette pal = g->palette();
    pal.setColor(QPalette::WindowText, m.text);
    pal.setColor(QPalette::Window, m.back);
    g->setPalette(pal);
    QStringList items;
    for (std::string_view item : m.e.items) items << ToQString(item);
    g->setItems(items);
    g->setItemIndex(m.e.itemIndex);
    if (m.e.itemsInHeight > 0) g->setItemsInHeight(m.e.itemsInHeight);
    return g;
}

QWidget* MakeProgressBar(const Making& m) {
    auto* b = new FuwaProgressBar(m.parent, m.e.blocks);
    b->setRange(0, m.e.max);
    Place(b, m.e);
    return b;
}

QWidget* MakeWidget(const Making& m) {
    switch (m.e.kind) {
        case Kind::Panel: return MakePanel(m);
        case Kind::Label: return MakeLabel(m);
        case Kind::Image: return MakeImage(m);
        case Kind::RadioGroup: return MakeRadioGroup(m);
        case Kind::ProgressBar: return MakeProgressBar(m);
        case Kind::Window:
        case Kind::Timer: break;
    }
    throw std::logic_error("no widget for " + std::string(m.e.name.name));
}

// The window and the timers are no widgets of their own.
void SetUpWindow(QWidget& window, const ElementInfo& e) {
    window.setObjectName(ToQString(e.name.name));
    window.setWindowTitle(ToQString(e.text));
    window.resize(e.width, e.height);
    window.setFont(MakeFont(kWindowFont));
    if (!e.fill) return;
    QPalette pal = window.palette();
    pal.setColor(QPalette::Window, ToQColor(*e.fill));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
}

QObject* MakeTimer(QWidget& window, const ElementInfo& e, const Handlers& handlers) {
    auto* t = new FuwaTimer(&window, e.max, GuardedClick(handlers, e.name.name));
    t->setObjectName(ToQString(e.name.name));
    t->setOn(e.visible);
    return t;
}

// What an element says to assistive technology and whether it shows.
void SetUpWidget(QWidget* w, const ElementInfo& e) {
    if (!e.hint.empty()) w->setToolTip(ToQString(ShortHint(e.hint)));
    if (e.role == Role::Button || e.role == Role::Toggle) SetAccessibleRole(*w, QAccessible::Button);
    if (e.role == Role::Toggle) {
        auto* panel = qobject_cast<FuwaPanel*>(w);
        if (!panel) throw std::logic_error("only panels toggle: " + std::string(e.name.name));
        panel->setCheckable(true);
    }
    if (!e.accessibleName.empty())
        w->setAccessibleName(ToQString(e.accessibleName));
    else if (e.kind == Kind::RadioGroup)
        w->setAccessibleName(ToQString(e.text).trimmed());
    w->setVisible(e.visible);
}

// The clicks and presses the window's handlers take from an element.
void Connect(QWidget& window, QWidget* w, const ElementInfo& e, const Handlers& handlers) {
    if (auto run = GuardedClick(handlers, e.name.name)) {
        auto* panel = qobject_cast<FuwaPanel*>(w);
        if (!panel) throw std::logic_error("only panels take clicks: " + std::string(e.name.name));
        QObject::connect(panel, &FuwaPanel::clicked, &window, run);
    }
    if (auto it = handlers.press.find(e.name.name); it != handlers.press.end())
        new PressFilter(w, it->second);
}

}  // namespace

void BuildElements(QWidget& window, QtScreen& screen, std::span<const ElementInfo> elements,
                   const Handlers& handlers) {
    InstallAccessibility();
    // What shows behind a label that has no colour of its own: its parent's.
    std::unordered_map<std::string_view, Rgb> fills;

    for (const ElementInfo& e : elements) {
        const Rgb fill = e.fill.value_or(kButtonFace);
        if (e.kind == Kind::Window) {
            SetUpWindow(window, e);
            fills[e.name.name] = fill;
            screen.add(e.name.name, e.kind, &window);
            continue;
        }
        if (e.kind == Kind::Timer) {
            screen.add(e.name.name, e.kind, MakeTimer(window, e, handlers));
            continue;
        }
        QWidget* w = MakeWidget({e, screen.widget(e.parent.name), ToQColor(fill),
                                 ToQColor(e.textColour.value_or(kWindowText)),
                                 ToQColor(e.fill ? *e.fill : fills.at(e.parent.name))});
        SetUpWidget(w, e);
        fills[e.name.name] = fill;
        screen.add(e.name.name, e.kind, w);
        Connect(window, w, e, handlers);
    }
}

}  // namespace fuwa
