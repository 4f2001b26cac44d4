#include "guide_elements.h"

namespace fuwa {

namespace {

ElementInfo Panel(Element name, Element parent, Box at, Rgb fill) {
    return {.name = name,
            .kind = Kind::Panel,
            .parent = parent,
            .left = at.left,
            .top = at.top,
            .width = at.width,
            .height = at.height,
            .fill = fill,
            .textColour = colour::black};
}

}  // namespace

std::vector<ElementInfo> DescribeGuide(const KeyGuide& g) {
    std::vector<ElementInfo> out;
    out.reserve(6 + 3 * g.keys.size() + 7);

    out.push_back(MainElement(g.panel));
    out.push_back(Panel(g.keyboardPanel, g.panel, g.keyboardPlace, colour::black));
    for (const GuideRow& r : g.rows) out.push_back(Panel(r.name, g.keyboardPanel, r.place, colour::black));

    for (const KeyCap& k : g.keys) {
        out.push_back(Panel(k.FramePanel, k.Row, FramePlace(g, k), FingerColour(k.Finger)));
        ElementInfo inner =
            Panel(k.InnerPanel, k.FramePanel, kInnerPlace, k.Home ? colour::olive : colour::black);
        inner.hint = k.Hint;
        out.push_back(inner);
        out.push_back({.name = k.CaptionLabel,
                       .kind = Kind::Label,
                       .parent = k.InnerPanel,
                       .left = k.CaptionLeft,
                       .top = kCaptionTop,
                       .text = k.Caption,
                       .font = kKeyCaptionFont,
                       .transparent = true,
                       .textColour = colour::white,
                       .hint = k.LabelHint});
    }

    out.push_back({.name = g.note,
                   .kind = Kind::Label,
                   .parent = g.keyboardPanel,
                   .left = g.noteLeft,
                   .top = g.noteTop,
                   .text = g.noteText,
                   .font = kNoteFont,
                   .fill = colour::black,
                   .textColour = colour::aqua,
                   .handCursor = true,
                   .role = Role::Button});

    const auto button = [&](Element frame, Box framePlace, Rgb frameColour, Element name, Rgb textColour,
                            std::string_view text, std::string_view hint,
                            std::string_view accessibleName) -> ElementInfo& {
        out.push_back(Panel(frame, g.keyboardPanel, framePlace, frameColour));
        ElementInfo b = Panel(name, frame, ButtonPlace(framePlace), colour::black);
        b.textColour = textColour;
        b.text = text;
        b.hint = hint;
        b.font = kGuideButtonFont;
        b.handCursor = true;
        b.role = Role::Button;
        b.accessibleName = accessibleName;
        out.push_back(b);
        return out.back();
    };
    button(g.shiftFrame, g.shiftFramePlace, colour::blue, g.shiftButton, colour::aqua, kShiftText,
           kShiftHintUnshifted, "シフト");
    button(g.returnFrame, g.returnFramePlace, colour::white, g.returnButton, colour::fuchsia, kReturnText,
           kReturnHint, "戻る");
    ElementInfo& path = button(g.pathFrame, g.pathFramePlace, colour::blue, g.pathButton, colour::aqua,
                               kPathText, kPathHintUnmarked, kPathName);
    path.font = kPathButtonFont;
    path.role = Role::Toggle;
    return out;
}

std::vector<ElementInfo> DescribeWindow() {
    std::vector<ElementInfo> out(kMainElements.begin(), kMainElements.end());
    for (const KeyGuide* g : {&JapaneseGuide, &EnglishGuide}) {
        const std::vector<ElementInfo> guide = DescribeGuide(*g);
        out.insert(out.end(), guide.begin() + 1, guide.end());
    }
    return out;
}

}  // namespace fuwa
