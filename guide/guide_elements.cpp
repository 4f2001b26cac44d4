#include "guide_elements.h"

#include <stdexcept>
#include <string>

namespace fuwa {

namespace {

const ElementInfo& mainElement(Element e) {
    for (const ElementInfo& info : kMainElements)
        if (info.id == e) return info;
    throw std::logic_error("not a main window element: " + std::string(e.name));
}

GuideElement panel(Element name, Element parent, Box at, Rgb fill) {
    return {name, Kind::Panel, parent, at.left, at.top, at.width, at.height, fill,
            false, colour::black, "", "", false, FontRole::None, false, true};
}

}  // namespace

std::vector<GuideElement> DescribeGuide(const KeyGuide& g) {
    std::vector<GuideElement> out;
    out.reserve(6 + 3 * g.keys.size() + 5);

    const ElementInfo& home = mainElement(g.panel);
    GuideElement guidePanel =
        panel(g.panel, home.parent, {home.left, home.top, home.width, home.height}, colour::white);
    guidePanel.visible = false;
    out.push_back(guidePanel);
    out.push_back(panel(g.keyboardPanel, g.panel, g.keyboardPlace, colour::black));
    for (const GuideRow& r : g.rows) out.push_back(panel(r.name, g.keyboardPanel, r.place, colour::black));

    for (const KeyCap& k : g.keys) {
        out.push_back(panel(k.FramePanel, k.Row, FramePlace(g, k), FingerColour(k.Finger)));

        GuideElement inner =
            panel(k.InnerPanel, k.FramePanel, kInnerPlace, k.Home ? colour::olive : colour::black);
        inner.hint = k.Hint;
        inner.showHint = true;
        out.push_back(inner);

        out.push_back({k.CaptionLabel, Kind::Label, k.InnerPanel, k.CaptionLeft, kCaptionTop, 0, 0,
                       colour::black, true, colour::white, k.Caption, k.LabelHint, true,
                       FontRole::KeyCaption, false, true});
    }

    out.push_back({g.note, Kind::Label, g.keyboardPanel, g.noteLeft, g.noteTop, 0, 0,
                   colour::black, false, colour::aqua, g.noteText, "", false, FontRole::Note, true,
                   true});

    const auto button = [&](Element frame, Box framePlace, Rgb frameColour, Element name,
                            Rgb textColour, std::string_view text, std::string_view hint) {
        out.push_back(panel(frame, g.keyboardPanel, framePlace, frameColour));
        GuideElement b = panel(name, frame, kButtonPlace, colour::black);
        b.textColour = textColour;
        b.text = text;
        b.hint = hint;
        b.showHint = true;
        b.font = FontRole::Button;
        b.handCursor = true;
        out.push_back(b);
    };
    button(g.shiftFrame, g.shiftFramePlace, colour::blue, g.shiftButton, colour::aqua, kShiftText,
           kShiftHintUnshifted);
    button(g.returnFrame, g.returnFramePlace, colour::white, g.returnButton, colour::fuchsia,
           kReturnText, kReturnHint);
    return out;
}

}  // namespace fuwa
