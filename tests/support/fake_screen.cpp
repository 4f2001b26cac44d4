/*
 * Stands in for the real window by keeping each element's state in memory, where a test can read
 * it. The constructor fills the table from DescribeWindow(), the same description that names the
 * elements. Setters look an element up by name, change its state and, while recording is on,
 * append one line to log through note(), so a test can check both the final state and the order of
 * calls. Label sizes are worked out from the text with fixed character and line sizes, which keeps
 * layout results independent of installed fonts. Unknown names and several kinds of misuse throw
 * instead of being ignored.
 */
#include "fake_screen.h"

#include <algorithm>
#include <stdexcept>

#include "guide_elements.h"

namespace fuwa::test {

FakeScreen::FakeScreen() {
    for (const ElementInfo& info : DescribeWindow()) {
        State& s =
            add(info.name.name, info.kind, info.parent.name, info.left, info.top, info.width, info.height);
        s.text = std::string(info.text);
        s.hint = std::string(info.hint);
        s.visible = info.visible;
        s.colour = info.fill.value_or(Rgb{});
        s.textColour = info.textColour.value_or(Rgb{});
        // Both heights start equal, so Scaled() leaves a label's size alone until setTextHeight()
        // changes textPx.
        s.designPx = s.textPx = info.font.pixelHeight;
        s.toggle = info.role == Role::Toggle;
        // The description's max serves two purposes: the upper end of a progress bar and the
        // interval of a timer.
        if (info.kind == Kind::ProgressBar) s.max = info.max;
        if (info.kind == Kind::Timer) s.interval = info.max;
        if (info.kind == Kind::RadioGroup) {
            s.itemIndex = info.itemIndex;
            s.items = static_cast<int>(info.items.size());
        }
        // Roughly as the window grows such a group (its caption aside).
        if (info.itemsInHeight > 0)
            s.height = info.height * static_cast<int>(info.items.size()) / info.itemsInHeight;
    }
}

FakeScreen::State& FakeScreen::add(std::string_view name, Kind kind, std::string_view parent, int left,
                                   int top, int width, int height) {
    // try_emplace() leaves an existing entry untouched, so a duplicate name throws without
    // overwriting the first element.
    auto [it, fresh] = elements_.try_emplace(std::string(name));
    if (!fresh) throw std::logic_error("element added twice: " + std::string(name));
    State& s = it->second;
    s.kind = kind;
    s.parent = std::string(parent);
    s.left = left, s.top = top, s.width = width, s.height = height;
    return s;
}

FakeScreen::State& FakeScreen::state(std::string_view name) {
    // The lookup never creates an entry, so a misspelt name throws here rather than yielding a
    // blank element.
    auto it = elements_.find(name);
    if (it == elements_.end()) throw std::out_of_range("no element named " + std::string(name));
    return it->second;
}

const FakeScreen::State& FakeScreen::state(std::string_view name) const {
    auto it = elements_.find(name);
    if (it == elements_.end()) throw std::out_of_range("no element named " + std::string(name));
    return it->second;
}

std::string FakeScreen::drawn(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A single & marks the next character and is not drawn, while && draws one &: "&Open"
        // becomes "Open" and "a&&b" becomes "a&b". A lone & at the end vanishes too.
        if (text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += text[i];
    }
    return out;
}

namespace {
int CodePoints(std::string_view s) {
    // Counts the UTF-8 bytes that are not continuation bytes (10xxxxxx), so a three-byte kana
    // counts as one character, the same as an ASCII letter.
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}
}  // namespace

int FakeScreen::textWidth(std::string_view text) {
    const std::string d = drawn(text);
    std::string_view rest = d;
    int widest = 0;
    for (;;) {
        // Only \r\n breaks a line; a lone \n is counted as a character. The widest line decides:
        // "ab\r\ncdef" is 4 characters wide. On the last line eol is npos and substr() takes the
        // rest.
        const auto eol = rest.find("\r\n");
        widest = std::max(widest, CodePoints(rest.substr(0, eol)));
        if (eol == std::string_view::npos) break;
        rest.remove_prefix(eol + 2);
    }
    return widest * kCharWidth;
}

int FakeScreen::textHeight(std::string_view text) {
    // Lines are the breaks plus one, so an empty text is still one line high although its width is
    // 0.
    int lines = 1;
    for (auto p = text.find("\r\n"); p != std::string_view::npos; p = text.find("\r\n", p + 2)) ++lines;
    return lines * kLineHeight;
}

namespace {
// A label's text size at its character height against the design's.
int Scaled(int size, const FakeScreen::State& s) {
    // With a design height of 10 and a text height of 15, a size of 50 becomes 75; fractions are
    // cut off. A design height of 0 leaves the size unscaled and avoids dividing by it.
    return s.designPx > 0 && s.textPx != s.designPx ? size * s.textPx / s.designPx : size;
}
}  // namespace

int FakeScreen::width(Element e) const {
    const State& s = state(e.name);
    // A label's stored width is ignored: its size follows its current text, so it changes with
    // setText() and setTextHeight().
    return s.kind == Kind::Label ? Scaled(textWidth(s.text), s) : s.width;
}

int FakeScreen::height(Element e) const {
    const State& s = state(e.name);
    return s.kind == Kind::Label ? Scaled(textHeight(s.text), s) : s.height;
}

void FakeScreen::note(std::string_view op, Element e, std::string_view value) {
    if (!recording) return;
    std::string line(op);
    line += ' ';
    line += e.name;
    // An empty value adds no trailing space, so setting an empty text is logged as just the
    // operation and the name.
    if (!value.empty()) {
        line += ' ';
        line += value;
    }
    log.push_back(std::move(line));
}

void FakeScreen::show(Element e) {
    state(e.name).visible = true;
    note("show", e);
}

void FakeScreen::hide(Element e) {
    state(e.name).visible = false;
    note("hide", e);
}

void FakeScreen::setText(Element e, std::string_view utf8) {
    state(e.name).text.assign(utf8);
    // The log gets the text as passed in, & marks included, not what drawn() makes of it.
    note("text", e, utf8);
}

void FakeScreen::setLeft(Element e, int x) {
    state(e.name).left = x;
    // note() would drop the line anyway; checking here saves building the number's string when
    // nothing is recorded.
    if (recording) note("left", e, std::to_string(x));
}

void FakeScreen::setTop(Element e, int y) {
    state(e.name).top = y;
    if (recording) note("top", e, std::to_string(y));
}

void FakeScreen::setTextHeight(Element label, int px) {
    State& s = state(label.name);
    // The kind is checked before anything changes, so a rejected call leaves neither a new state
    // nor a log line.
    if (s.kind != Kind::Label)
        throw std::logic_error("only a label has a text height: " + std::string(label.name));
    s.textPx = px;
    if (recording) note("text-height", label, std::to_string(px));
}

void FakeScreen::setWidth(Element e, int width) {
    State& s = state(e.name);
    // width() would ignore a value stored for a label, so the call is refused rather than silently
    // lost.
    if (s.kind == Kind::Label) throw std::logic_error(std::string(e.name) + " sizes itself");
    s.width = width;
    if (recording) note("width", e, std::to_string(width));
}

namespace {
std::string RgbText(Rgb c) {
    return std::to_string(c.r) + ',' + std::to_string(c.g) + ',' + std::to_string(c.b);
}
}  // namespace

void FakeScreen::setColour(Element e, Rgb c) {
    state(e.name).colour = c;
    if (recording) note("colour", e, RgbText(c));
}

void FakeScreen::setTextColour(Element e, Rgb c) {
    state(e.name).textColour = c;
    if (recording) note("textcolour", e, RgbText(c));
}

void FakeScreen::setHint(Element e, std::string_view utf8) {
    state(e.name).hint.assign(utf8);
    note("hint", e, utf8);
}

void FakeScreen::setEnabled(Element e, bool on) {
    state(e.name).enabled = on;
    note(on ? "enable" : "disable", e);
}

void FakeScreen::setChecked(Element toggle, bool on) {
    State& s = state(toggle.name);
    if (!s.toggle) throw std::logic_error("not a toggle: " + std::string(toggle.name));
    s.checked = on;
    note("checked", toggle, on ? "1" : "0");
}

void FakeScreen::setItemIndex(Element g, int index) {
    State& s = state(g.name);
    if (s.kind != Kind::RadioGroup) throw std::logic_error("not a radio group: " + std::string(g.name));
    // Valid indices run from 0 to items - 1, so -1 cannot be used here to clear the selection.
    if (index < 0 || index >= s.items)
        throw std::out_of_range("no item " + std::to_string(index) + " in " + std::string(g.name));
    s.itemIndex = index;
    note("select", g, std::to_string(index));
}

void FakeScreen::setPosition(Element bar, int pos) {
    State& s = state(bar.name);
    // The position is clamped to 0..max and logged as clamped: with a max of 100, setting 150
    // records 100.
    s.position = std::clamp(pos, 0, s.max);
    if (recording) note("position", bar, std::to_string(s.position));
}

void FakeScreen::setTimer(Element timer, bool on) {
    state(timer.name).timerOn = on;
    // Switching a timer either way ends its rest; restTimer() in turn leaves timerOn as it was.
    state(timer.name).resting = false;
    note(on ? "timer-on" : "timer-off", timer);
}

void FakeScreen::restTimer(Element timer) {
    state(timer.name).resting = true;
    note("timer-rest", timer);
}

void FakeScreen::setInterval(Element timer, int ms) {
    state(timer.name).interval = ms;
    if (recording) note("interval", timer, std::to_string(ms));
}

void FakeScreen::processPendingEvents() {
    if (recording) log.emplace_back("process-events");
    if (onProcessEvents) {
        // The handler runs once. It is taken out and the member cleared before the call, so a
        // nested processPendingEvents() does not run it again, and a new handler it installs stays
        // for the next call.
        auto pending = std::move(onProcessEvents);
        onProcessEvents = nullptr;
        pending();
    }
}

void FakeScreen::sleepMs(int ms) {
    // No real time passes: the request is only added up, so a test can check the total without
    // waiting.
    sleptMs += ms;
    if (recording) log.push_back("sleep " + std::to_string(ms));
}

}  // namespace fuwa::test
