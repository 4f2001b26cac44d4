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

}  // namespace

void BuildElements(QWidget& window, QtScreen& screen, std::span<const ElementInfo> elements,
                   const Handlers& handlers) {
    InstallAccessibility();
    // What shows behind a label that has no colour of its own: its parent's.
    std::unordered_map<std::string_view, Rgb> fills;

    for (const ElementInfo& e : elements) {
        const QString name = ToQString(e.name.name);
        const Rgb fill = e.fill.value_or(kButtonFace);
        // What every widget has, before its kind's look: a label takes its
        // size from its own font when its text is set.
        const auto place = [&](QWidget* w) {
            w->setObjectName(name);
            w->setAttribute(Qt::WA_InputMethodEnabled, false);
            if (e.kind == Kind::Label)
                w->move(e.left, e.top);
            else
                w->setGeometry(e.left, e.top, e.width, e.height);
            if (!e.font.face.empty()) w->setFont(MakeFont(e.font));
        };
        const auto text = [&] { return ToQColor(e.textColour.value_or(kWindowText)); };
        const auto back = [&] { return ToQColor(e.fill ? *e.fill : fills.at(e.parent.name)); };

        QWidget* w = nullptr;
        switch (e.kind) {
            // The window and the timers are no widgets of their own.
            case Kind::Window: {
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
                fills[e.name.name] = fill;
                screen.add(e.name.name, e.kind, &window);
                continue;
            }
            case Kind::Timer: {
                auto* t = new FuwaTimer(&window, e.max, GuardedClick(handlers, e.name.name));
                t->setObjectName(name);
                t->setOn(e.visible);
                screen.add(e.name.name, e.kind, t);
                continue;
            }
            case Kind::Panel: {
                auto* p = new FuwaPanel(screen.widget(e.parent.name));
                p->setCaption(ToQString(e.text));
                place(p);
                p->setFill(ToQColor(fill));
                p->setTextColour(text());
                p->setButtonLike(e.handCursor);
                w = p;
                break;
            }
            case Kind::Label: {
                auto* l = new FuwaLabel(screen.widget(e.parent.name));
                place(l);
                l->setTextColour(text());
                l->setBackground(e.transparent ? std::nullopt : std::optional(back()));
                if (e.handCursor) l->setCursor(Qt::PointingHandCursor);
                l->setText(ToQString(e.text));
                w = l;
                break;
            }
            case Kind::Image: {
                auto* i = new FuwaImage(screen.widget(e.parent.name));
                i->setPixmap(MascotPixmap());
                place(i);
                w = i;
                break;
            }
            case Kind::RadioGroup: {
                auto* g = new FuwaRadioGroup(screen.widget(e.parent.name));
                g->setTitle(ToQString(e.text));
                place(g);
                QPalette pal = g->palette();
                pal.setColor(QPalette::WindowText, text());
                pal.setColor(QPalette::Window, back());
                g->setPalette(pal);
                QStringList items;
                for (std::string_view item : e.items) items << ToQString(item);
                g->setItems(items);
                g->setItemIndex(e.itemIndex);
                if (e.itemsInHeight > 0) g->setItemsInHeight(e.itemsInHeight);
                w = g;
                break;
            }
            case Kind::ProgressBar: {
                auto* b = new FuwaProgressBar(screen.widget(e.parent.name), e.blocks);
                b->setRange(0, e.max);
                place(b);
                w = b;
                break;
            }
        }
        if (!e.hint.empty()) w->setToolTip(ToQString(ShortHint(e.hint)));
        if (e.role == Role::Button) SetAccessibleRole(*w, QAccessible::Button);
        if (!e.accessibleName.empty())
            w->setAccessibleName(ToQString(e.accessibleName));
        else if (e.kind == Kind::RadioGroup)
            w->setAccessibleName(ToQString(e.text).trimmed());
        w->setVisible(e.visible);
        fills[e.name.name] = fill;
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
