/*
 * Turns the element list of an on-screen keyboard into child widgets of the main window and routes
 * their mouse input to the keyboard's handlers. Building must come before connecting, because
 * connecting looks up the buttons and the note by the names under which building registered them.
 * The KeyboardGuide is held by reference in the connections and the event filter, so it must live
 * as long as they can fire.
 */
#include "guide_panels.h"

#include <QEvent>
#include <QMouseEvent>

#include <optional>
#include <stdexcept>
#include <string>

#include "application.h"
#include "fonts.h"
#include "guide_elements.h"
#include "looks.h"
#include "main_window.h"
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

using Click = void (KeyboardGuide::*)();
using Press = void (KeyboardGuide::*)(MouseButton);

// The note takes every press and release itself. The window system sends the
// release to the widget that got the press, wherever the pointer is let go,
// so a press is always followed by its release steps.
class NoteMouse final : public QObject {
public:
    // The note becomes the QObject parent, so the filter is deleted along with it and nobody has
    // to keep the pointer.
    NoteMouse(QWidget* note, KeyboardGuide& guide, Press down, Press up)
        : QObject(note), guide_(guide), down_(down), up_(up) {
        note->installEventFilter(this);
    }

protected:
    // Returning true ends an event here, before the note's own handling; false lets other events,
    // such as paints, go on to it.
    bool eventFilter(QObject*, QEvent* event) override {
        Press handler = nullptr;
        switch (event->type()) {
            case QEvent::MouseButtonPress:  // also the second press of a double click
                handler = down_;
                break;
            case QEvent::MouseButtonRelease:
                handler = up_;
                break;
            default:
                return false;
        }
        // The cast is sound because only the two mouse button events get past the switch.
        const MouseButton button = ToMouseButton(static_cast<QMouseEvent*>(event)->button());
        KeyboardGuide& guide = guide_;
        // Exceptions must not travel up through Qt's event dispatch, so the handler runs inside
        // Guarded.
        Guarded([&guide, handler, button] { (guide.*handler)(button); });
        event->accept();
        return true;
    }

private:
    KeyboardGuide& guide_;
    Press down_, up_;
};

// qobject_cast gives null for a widget of another type, which ends in the exception; callers can
// use the reference without a test.
template <class T>
T& Widget(TFuwaForm1& form, Element e) {
    auto* w = qobject_cast<T*>(form.widget(e.name));
    if (!w) throw std::logic_error("unexpected widget for " + std::string(e.name));
    return *w;
}

}  // namespace

void BuildGuidePanel(TFuwaForm1& form, const KeyGuide& guide) {
    for (const GuideElement& e : DescribeGuide(guide)) {
        // The panel exists already, so it skips both the creation and the addElement call below.
        if (e.name == guide.panel) {
            auto& panel = Widget<FuwaPanel>(form, e.name);
            panel.setFill(ToQColor(e.fill));
            panel.setVisible(e.visible);
            continue;
        }

        // A parent built by this loop can be looked up only after its own addElement, so the list
        // must name it before its children.
        QWidget* parent = form.widget(e.parent.name);
        QWidget* w = nullptr;
        FuwaLabel* label = nullptr;
        switch (e.kind) {
            case Kind::Panel: {
                auto* p = new FuwaPanel(parent);
                p->setGeometry(e.left, e.top, e.width, e.height);
                p->setFill(ToQColor(e.fill));
                p->setTextColour(ToQColor(e.textColour));
                p->setCaption(ToQString(e.text));
                p->setButtonLike(e.handCursor);
                w = p;
                break;
            }
            case Kind::Label: {
                label = new FuwaLabel(parent);
                label->move(e.left, e.top);
                label->setTextColour(ToQColor(e.textColour));
                label->setBackground(e.transparent ? std::nullopt : std::optional(ToQColor(e.fill)));
                if (e.handCursor) label->setCursor(Qt::PointingHandCursor);
                w = label;
                break;
            }
            // Any other kind leaves by this throw, so w is set after the switch. For a panel label
            // stays null, and its caption has been set already.
            default:
                throw std::logic_error("a guide has no element of this kind: " + std::string(e.name.name));
        }
        if (e.font != FontRole::None) {
            const FontSpec f = FontFor(e.font);
            w->setFont(MakeFont(f.face, f.pixelHeight, f.bold));
        }
        // after the font, so that the label takes its size from its own font
        if (label) label->setText(ToQString(e.text));
        // Elements with hints off show none, whatever is set on them.
        if (e.showHint) w->setToolTip(ToQString(ShortHint(e.hint)));
        w->setObjectName(ToQString(e.name.name));
        w->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Qt keeps a child hidden when it is added to a parent already on the screen, so
        // visibility is set explicitly either way.
        w->setVisible(e.visible);
        form.addElement(e.name.name, e.kind, w);
    }
}

void ConnectGuidePanel(TFuwaForm1& form, const KeyGuide& guide, KeyboardGuide& handlers) {
    // Only this test tells the two guides apart; any panel but the Japanese one gets the second
    // handler of each pair.
    const bool japanese = guide.panel == JapaneseGuide.panel;
    const Click shift = japanese ? &KeyboardGuide::ShiftButtonClick : &KeyboardGuide::EShiftClick;
    const Click back = japanese ? &KeyboardGuide::OwariClick : &KeyboardGuide::EOwariClick;
    const Press down = japanese ? &KeyboardGuide::Label13MouseDown : &KeyboardGuide::Label14MouseDown;
    const Press up = japanese ? &KeyboardGuide::Label13MouseUp : &KeyboardGuide::Label14MouseUp;

    const auto onClick = [&](Element button, Click handler) {
        // With the form as context, the connection ends when the form goes. The handler pointer is
        // captured by value, since the parameter is gone by the time of a click.
        QObject::connect(&Widget<FuwaPanel>(form, button), &FuwaPanel::clicked, &form,
                         [&handlers, handler] { Guarded([&] { (handlers.*handler)(); }); });
    };
    onClick(guide.shiftButton, shift);
    onClick(guide.returnButton, back);
    new NoteMouse(&Widget<FuwaLabel>(form, guide.note), handlers, down, up);
}

}  // namespace fuwa
