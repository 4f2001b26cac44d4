// The path on the screen: where the learner stands when the drill is armed,
// and the key a drill unlocked on its results.
#include <algorithm>
#include <string>

#include "practice.h"
#include "results.h"

namespace fuwa {

namespace {

// Kept free at the screen's sides, and the least type the note shrinks to.
constexpr int kNoteMargin = 16, kLeastNotePx = 12;

// A character's width in the Gothic face: an ASCII one takes half of the
// type's height, any other the whole; `at` is where it starts.
int Cells(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]) < 0x80 ? 1 : 2;
}
std::size_t Length(std::string_view text, std::size_t at) {
    const auto c = static_cast<unsigned char>(text[at]);
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

constexpr std::string_view kWideSpace = "　";

// Where a line too wide for `cells` half-widths breaks: after the last space
// (ASCII or ideographic) before which it fits, else the first; the space
// goes. None: a line without one.
struct Break {
    std::size_t at = std::string_view::npos, space = 0;
};
Break BreakOf(std::string_view line, int cells) {
    Break cut;
    int width = 0;
    for (std::size_t i = 0; i < line.size(); i += Length(line, i)) {
        const std::size_t space = line[i] == ' '                                    ? 1
                                  : line.substr(i, kWideSpace.size()) == kWideSpace ? 3
                                                                                    : 0;
        if (space != 0 && i > 0) {
            if (width <= cells || cut.at == std::string_view::npos) cut = {i, space};
            if (width > cells) break;
        }
        width += Cells(line, i);
    }
    return cut;
}

// The note with each line wider than `cells` half-widths broken at its
// spaces: the keys of a long path go on over several lines.
std::string Wrapped(std::string_view text, int cells) {
    std::string out;
    for (;;) {
        const std::size_t eol = text.find("\r\n");
        std::string_view line = text.substr(0, eol);
        for (;;) {
            int width = 0;
            for (std::size_t i = 0; i < line.size(); i += Length(line, i)) width += Cells(line, i);
            const Break cut = width > cells ? BreakOf(line, cells) : Break{};
            if (cut.at == std::string_view::npos) break;
            out.append(line.substr(0, cut.at)).append("\r\n");
            line.remove_prefix(cut.at + cut.space);
        }
        out.append(line);
        if (eol == std::string_view::npos) return out;
        out.append("\r\n");
        text.remove_prefix(eol + 2);
    }
}

}  // namespace

void PracticeEngine::setPathTarget(const path::Target& target) {
    pathTarget_ = target;
    setPathProgress({});
}

void PracticeEngine::setPathProgress(std::span<const path::KeyPresses> rows) {
    pathFromHistory_ = !rows.empty();
    paths_.setHistory(rows, pathTarget_, pathFromHistory_ ? pathKept_ : 0);
    const bool armed = !screen_.isEnabled(el::OKButton1);
    if (armed && !Running && questions_ == &paths_) showArmedNote(paths_.armedNote());
}

void PracticeEngine::setPathNote(std::string_view text) {
    Screen& s = screen_;
    if (pathNoteShrunk_) s.setTextHeight(el::PathNote, MainElement(el::PathNote).font.pixelHeight);
    pathNoteShrunk_ = false;
    if (s.text(el::PathNote) != text) s.setText(el::PathNote, text);
}

void PracticeEngine::fitPathNote(int top, int bottom) {
    Screen& s = screen_;
    const int px = MainElement(el::PathNote).font.pixelHeight;
    const int room = s.screenWidth() - 2 * kNoteMargin;
    const int fit =
        FittingPx(px, kLeastNotePx, s.width(el::PathNote), s.height(el::PathNote), room, bottom - top);
    if (fit < px) {
        s.setTextHeight(el::PathNote, fit);
        pathNoteShrunk_ = true;
    }
    s.setLeft(el::PathNote, Centred(s.screenWidth(), s.width(el::PathNote)));
    s.setTop(el::PathNote, top);
}

// Under the box, where the weak keys' note goes, above the bars; a long
// line (the path's keys) over as many lines as the screen's width needs.
void PracticeEngine::showArmedNote(std::string_view note) {
    Screen& s = screen_;
    const int px = MainElement(el::PathNote).font.pixelHeight;
    const int cells = (s.screenWidth() - 2 * kNoteMargin) * 2 / px;
    const int top = s.top(el::Panel6) + s.height(el::Panel6) + kSpacing.weakNote;
    const int bars = std::min(s.top(el::ProgressBar1), s.top(el::ProgressBar2));
    setPathNote(Wrapped(note, cells));
    fitPathNote(top, bars - kSpacing.guideLine);
    s.show(el::PathNote);
}

// Under the key panels, where the drills of keys give the keyboard check,
// and above the bars.
void PracticeEngine::showResultLine(std::string_view line) {
    Screen& s = screen_;
    const int bars = std::min(s.top(el::ProgressBar1), s.top(el::ProgressBar2));
    setPathNote(line);
    fitPathNote(UnderKeyPanels(s, el::PathNote), bars);
    s.show(el::PathNote);
}

}  // namespace fuwa
