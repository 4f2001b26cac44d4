// The one builder of the window: makes every described element as a widget
// (or timer) of its kind, gives it its look, registers it with the screen by
// name and wires it to the handler listed for that name.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "elements.h"
#include "keyboard_guide.h"

class QWidget;

namespace fuwa {

class QtScreen;

struct Handlers {
    // A panel's click or a timer's tick.
    std::unordered_map<std::string_view, std::function<void()>> click;
    // Every mouse press and release on a label; true for a press. The window
    // system sends the release to the widget that got the press, wherever the
    // pointer is let go, so a press is always followed by its release.
    std::unordered_map<std::string_view, std::function<void(MouseButton, bool)>> press;
};

// `window` stands for the element of kind Window and must come first; parents
// come before their children. An error a handler raises goes to the error box.
void BuildElements(QWidget& window, QtScreen& screen, std::span<const ElementInfo> elements,
                   const Handlers& handlers);

}  // namespace fuwa
