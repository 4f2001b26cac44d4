// The engine's screen operations carried out on widgets, and the registry
// that finds each widget by its element name. Every entry keeps the kind its
// description gave it, and each operation goes by that kind.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "elements.h"
#include "screen.h"

class QObject;
class QWidget;

namespace fuwa {

class FuwaTimer;

class QtScreen final : public Screen {
public:
    // `window` is the top-level window the elements live in.
    explicit QtScreen(QWidget& window) : window_(window) {}

    struct Entry {
        Kind kind;
        QObject* object;
    };
    // Unknown names throw std::out_of_range; a name added twice, std::logic_error.
    void add(std::string_view name, Kind kind, QObject* object);
    const Entry& entry(std::string_view name) const;
    bool has(std::string_view name) const;
    QWidget* widget(std::string_view name) const;  // null for timers
    FuwaTimer& timer(Element timer) const;
    // In the order they were added: parents before children.
    const std::vector<std::string>& names() const { return order_; }
    // Tests drive the timers by hand; see FuwaTimer::fire.
    void setManualTimers(bool manual);

    void show(Element e) override;
    void hide(Element e) override;
    bool isVisible(Element e) const override;
    void setText(Element e, std::string_view utf8) override;
    std::string text(Element e) const override;
    int left(Element e) const override;
    int top(Element e) const override;
    int width(Element e) const override;
    int height(Element e) const override;
    void setLeft(Element e, int x) override;
    void setTop(Element e, int y) override;
    void setWidth(Element e, int width) override;
    void setTextHeight(Element label, int px) override;
    void setColour(Element e, Rgb c) override;
    Rgb colour(Element e) const override;
    void setTextColour(Element e, Rgb c) override;
    Rgb textColour(Element e) const override;
    void setHint(Element e, std::string_view utf8) override;
    void setEnabled(Element e, bool on) override;
    bool isEnabled(Element e) const override;
    void setChecked(Element toggle, bool on) override;
    bool isChecked(Element toggle) const override;
    void setPosition(Element bar, int pos) override;
    int position(Element bar) const override;
    void setTimer(Element timer, bool on) override;
    bool timerOn(Element timer) const override;
    void setInterval(Element timer, int ms) override;
    void restTimer(Element timer) override;
    int itemIndex(Element radioGroup) const override;
    void setItemIndex(Element radioGroup, int index) override;
    int screenWidth() const override;
    int screenHeight() const override;
    void processPendingEvents() override;
    void sleepMs(int ms) override;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The widget of an element the given kind allows; throws otherwise.
    template <class T>
    T& as(Element e, Kind kind, const char* what) const;
    QWidget& widget(Element e) const;

    QWidget& window_;
    std::unordered_map<std::string, Entry, Hash, std::equal_to<>> elements_;
    std::vector<std::string> order_;
};

}  // namespace fuwa
