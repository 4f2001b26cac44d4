// A recording screen for logic tests: every element of the window (the main
// screen and both guides) from the same descriptions the shell builds from,
// plus any the test adds. Labels size themselves with a
// simple metric (10 px per drawn character of the longest line, 20 px per
// line). Using a name the screen does not hold throws, so a misspelt element
// fails the test at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "elements.h"
#include "screen.h"

namespace fuwa::test {

class FakeScreen : public Screen {
public:
    struct State {
        Kind kind = Kind::Panel;
        std::string parent;
        bool visible = true;
        bool enabled = true;
        bool toggle = false, checked = false;  // toggles: whether pressed in
        std::string text;
        std::string hint;
        int left = 0, top = 0, width = 0, height = 0;
        Rgb colour{};
        Rgb textColour{};
        int position = 0, max = 100;  // progress bars
        bool timerOn = false;
        bool resting = false;  // on, but skipping its ticks until switched on again
        int interval = 0;
        int itemIndex = -1;  // radio groups
        int items = 0;
        // A label's character height, as designed and as set: its text's
        // size scales with it.
        int designPx = 0, textPx = 0;
    };

    static constexpr int kCharWidth = 10;
    static constexpr int kLineHeight = 20;

    FakeScreen();

    // Adds an element the design table does not hold (the guide's keys).
    State& add(std::string_view name, Kind kind, std::string_view parent, int left, int top, int width,
               int height);
    bool has(std::string_view name) const { return elements_.find(name) != elements_.end(); }
    State& state(std::string_view name);
    const State& state(std::string_view name) const;
    State& operator[](Element e) { return state(e.name); }

    void select(Element radioGroup, int index) { state(radioGroup.name).itemIndex = index; }
    void setScreenSize(int w, int h) { screenW_ = w, screenH_ = h; }

    // Every operation is logged as "op Name[ value]" while recording is on.
    bool recording = true;
    std::vector<std::string> log;
    void clearLog() { log.clear(); }
    // Runs inside processPendingEvents(), standing in for events queued meanwhile.
    std::function<void()> onProcessEvents;
    int sleptMs = 0;

    // The text as drawn: a single "&" marks a mnemonic and vanishes, "&&" is one "&".
    static std::string drawn(std::string_view text);
    static int textWidth(std::string_view text);
    static int textHeight(std::string_view text);

    void show(Element e) override;
    void hide(Element e) override;
    bool isVisible(Element e) const override { return state(e.name).visible; }
    void setText(Element e, std::string_view utf8) override;
    std::string text(Element e) const override { return state(e.name).text; }
    int left(Element e) const override { return state(e.name).left; }
    int top(Element e) const override { return state(e.name).top; }
    int width(Element e) const override;
    int height(Element e) const override;
    void setLeft(Element e, int x) override;
    void setTop(Element e, int y) override;
    void setWidth(Element e, int width) override;
    void setTextHeight(Element label, int px) override;
    void setColour(Element e, Rgb c) override;
    Rgb colour(Element e) const override { return state(e.name).colour; }
    void setTextColour(Element e, Rgb c) override;
    Rgb textColour(Element e) const override { return state(e.name).textColour; }
    void setHint(Element e, std::string_view utf8) override;
    void setEnabled(Element e, bool on) override;
    bool isEnabled(Element e) const override { return state(e.name).enabled; }
    // Throws for an element that is no toggle.
    void setChecked(Element toggle, bool on) override;
    bool isChecked(Element toggle) const override { return state(toggle.name).checked; }
    void setPosition(Element bar, int pos) override;
    int position(Element bar) const override { return state(bar.name).position; }
    void setTimer(Element timer, bool on) override;
    bool timerOn(Element timer) const override { return state(timer.name).timerOn; }
    void setInterval(Element timer, int ms) override;
    void restTimer(Element timer) override;
    int itemIndex(Element g) const override { return state(g.name).itemIndex; }
    // Throws for an index that is none of the group's items.
    void setItemIndex(Element g, int index) override;
    int screenWidth() const override { return screenW_; }
    int screenHeight() const override { return screenH_; }
    void processPendingEvents() override;
    void sleepMs(int ms) override;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void note(std::string_view op, Element e, std::string_view value = {});

    std::unordered_map<std::string, State, Hash, std::equal_to<>> elements_;
    int screenW_ = 1024, screenH_ = 768;
};

}  // namespace fuwa::test
