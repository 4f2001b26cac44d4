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

QWidget* Make(const ElementInfo& e, QWidget* parent) {
    switch (e.kind) {
        case Kind::Panel: {
            auto* p = new FuwaPanel(parent);
            p->setCaption(ToQString(e.text));
            return p;
        }
        case Kind::Label: return new FuwaLabel(parent);
        case Kind::Image: {
            auto* i = new FuwaImage(parent);
            i->setPixmap(MascotPixmap());
            return i;
        }
        case Kind::RadioGroup: {
            auto* g = new FuwaRadioGroup(parent);
            g->setTitle(ToQString(e.text));
            return g;
        }
        case Kind::ProgressBar: {
            auto* b = new FuwaProgressBar(parent, e.blocks);
            b->setRange(0, e.max);
            return b;
        }
        case Kind::Window:
        case Kind::Timer: break;
    }
    throw std::logic_error("not a widget of its own: " + std::string(e.name.name));
}

}  // namespace

void BuildElements(QWidget& window, QtScreen& screen, std::span<const ElementInfo> elements,
                   const Handlers& handlers) {
    InstallAccessibility();
    // What shows behind a label that has no colour of its own: its parent's.
    std::unordered_map<std::string_view, Rgb> fills;
    const auto fillOf = [&](const ElementInfo& e) { return e.fill.value_or(kButtonFace); };

    for (const ElementInfo& e : elements) {
        const QString name = ToQString(e.name.name);
        if (e.kind == Kind::Window) {
            window.setObjectName(name);
            window.setWindowTitle(ToQString(e.text));
            window.resize(e.width, e.height);
            window.setFont(MakeFont(kWindowFont));
            if (e.fill) {
                QPalette pal = window.palette();
                pal.setColor(QPalette::Window, ToQColor(*e.fill));
                window.setPalette(pal);
                window.setAutoFillBackground(true);
            }
            fills[e.name.name] = fillOf(e);
            screen.add(e.name.name, e.kind, &window);
            continue;
        }
        if (e.kind == Kind::Timer) {
            auto* t = new FuwaTimer(&window, e.max, GuardedClick(handlers, e.name.name));
            t->setObjectName(name);
            t->setOn(e.visible);
            screen.add(e.name.name, e.kind, t);
            continue;
        }

        QWidget* w = Make(e, screen.widget(e.parent.name));
        w->setObjectName(name);
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        if (e.kind == Kind::Label)
            w->move(e.left, e.top);
        else
            w->setGeometry(e.left, e.top, e.width, e.height);
        if (!e.font.face.empty()) w->setFont(MakeFont(e.font));

        const QColor text = ToQColor(e.textColour.value_or(kWindowText));
        const QColor back = ToQColor(e.fill ? *e.fill : fills.at(e.parent.name));
        switch (e.kind) {
            case Kind::Panel: {
                auto* p = static_cast<FuwaPanel*>(w);
                p->setFill(ToQColor(fillOf(e)));
                p->setTextColour(text);
                p->setButtonLike(e.handCursor);
                break;
            }
            case Kind::Label: {
                auto* l = static_cast<FuwaLabel*>(w);
                l->setTextColour(text);
                l->setBackground(e.transparent ? std::nullopt : std::optional(back));
                if (e.handCursor) l->setCursor(Qt::PointingHandCursor);
                // after the font, so that the label takes its size from its own font
                l->setText(ToQString(e.text));
                break;
            }
            case Kind::RadioGroup: {
                auto* g = static_cast<FuwaRadioGroup*>(w);
                QPalette pal = g->palette();
                pal.setColor(QPalette::WindowText, text);
                pal.setColor(QPalette::Window, back);
                g->setPalette(pal);
                QStringList items;
                for (std::string_view item : e.items) items << ToQString(item);
                g->setItems(items);
                g->setItemIndex(e.itemIndex);
                if (e.itemsInHeight > 0) g->setItemsInHeight(e.itemsInHeight);
                break;
            }
            default: break;
        }
        if (!e.hint.empty()) w->setToolTip(ToQString(ShortHint(e.hint)));
        if (e.role == Role::Button) SetAccessibleRole(*w, QAccessible::Button);
        if (!e.accessibleName.empty())
            w->setAccessibleName(ToQString(e.accessibleName));
        else if (e.kind == Kind::RadioGroup)
            w->setAccessibleName(ToQString(e.text).trimmed());
        w->setVisible(e.visible);
        fills[e.name.name] = fillOf(e);
        screen.add(e.name.name, e.kind, w);

        if (auto run = GuardedClick(handlers, e.name.name)) {
            auto* panel = qobject_cast<FuwaPanel*>(w);
            if (!panel) throw std::logic_error("only panels take clicks: " + std::string(e.name.name));
            QObject::connect(panel, &FuwaPanel::clicked, &window, run);
        }
        if (auto it = handlers.press.find(e.name.name); it != handlers.press.end())
            new PressFilter(w, it->second);
    }
}

}  // namespace fuwa
