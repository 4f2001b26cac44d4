// Invariants of the key tables and of the element list built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "elements.h"
#include "guide_elements.h"
#include "keycaps.h"

namespace fuwa {
namespace {

using namespace std::string_literals;

class EachGuide : public testing::TestWithParam<const KeyGuide*> {
protected:
    const KeyGuide& g = *GetParam();
    bool japanese() const { return &g == &JapaneseGuide; }
    std::string prefix() const { return japanese() ? "" : "E"; }
};

INSTANTIATE_TEST_SUITE_P(Guides, EachGuide, testing::Values(&JapaneseGuide, &EnglishGuide),
                         [](const auto& info) {
                             return info.param == &JapaneseGuide ? "Japanese"s : "English"s;
                         });

const KeyCap& keyWithCaption(const KeyGuide& g, std::string_view caption) {
    for (const KeyCap& k : g.keys)
        if (k.Caption == caption) return k;
    throw std::out_of_range("no key " + std::string(caption));
}

std::vector<std::string> names(const LitKeys& lit) {
    std::vector<std::string> out;
    for (const KeyMapEntry* e : lit) out.emplace_back(e->innerPanel.name);
    return out;
}

bool isLetter(const KeyCap& k) { return k.Caption.size() == 1 && k.Caption[0] >= 'a' && k.Caption[0] <= 'z'; }

TEST_P(EachGuide, KeysAreNumberedInCaptionOrderRowByRow) {
    const std::vector<int> expectedRowSizes =
        japanese() ? std::vector{13, 12, 12, 11} : std::vector{13, 12, 12, 10};
    ASSERT_EQ(g.keys.size(), japanese() ? 48u : 47u);
    ASSERT_EQ(g.map.size(), g.keys.size());

    int number = japanese() ? 1 : 0;
    std::size_t i = 0;
    for (std::size_t r = 0; r < g.rows.size(); ++r) {
        for (int pos = 1; pos <= expectedRowSizes[r]; ++pos, ++i, ++number) {
            if (!japanese() && number == 13) ++number;  // the English board has no 13
            const KeyCap& k = g.keys[i];
            SCOPED_TRACE(k.CaptionLabel.name);
            EXPECT_EQ(k.Row, g.rows[r].name);
            EXPECT_EQ(k.Position, pos);
            EXPECT_EQ(k.CaptionLabel.name, prefix() + "K" + std::to_string(number));
            EXPECT_EQ(k.InnerPanel.name, prefix() + "KP" + std::to_string(number));
            EXPECT_EQ(g.map[i].innerPanel, k.InnerPanel);
        }
    }
    EXPECT_EQ(i, g.keys.size());
}

TEST_P(EachGuide, EveryPrintableCharacterLightsKeysInExactlyOneFace) {
    for (char32_t c = 0x21; c <= 0x7E; ++c) {
        SCOPED_TRACE(std::string(1, static_cast<char>(c)));
        const LitKeys unshifted = KeysLitBy(g.map, Face::Unshifted, c);
        const LitKeys shifted = KeysLitBy(g.map, Face::Shifted, c);
        EXPECT_NE(unshifted.empty(), shifted.empty());
        const LitKeys& lit = unshifted.empty() ? shifted : unshifted;
        if (japanese() && c == U'\\') {
            EXPECT_EQ(names(lit), (std::vector<std::string>{"KP13", "KP48"}));
        } else {
            EXPECT_EQ(lit.count, 1u);
        }
        if (c >= 'a' && c <= 'z') {
            EXPECT_FALSE(unshifted.empty());
        }
        if (c >= 'A' && c <= 'Z') {
            EXPECT_FALSE(shifted.empty());
        }
    }
}

TEST_P(EachGuide, OnlyPrintableAsciiLightsAnything) {
    for (char32_t c : {U' ', U'\0', U'\r', U'\b', U'\x1b', U'\x7f', U'\x80', U'\u00a5', U'\uff3c', U'\u3042',
                       U'\uff41', U'\U0010ffff', U'\u0141', U'\U00010041'}) {
        EXPECT_TRUE(KeysLitBy(g.map, Face::Unshifted, c).empty()) << unsigned(c);
        EXPECT_TRUE(KeysLitBy(g.map, Face::Shifted, c).empty()) << unsigned(c);
    }
}

TEST(JapaneseGuide, ZeroKeyHasNoShiftedFace) {
    const KeyCap& zero = JapaneseKeyCaps[9];
    ASSERT_EQ(zero.InnerPanel.name, "KP10");
    EXPECT_FALSE(JapaneseKeyMap[9].shifted.has_value());
    EXPECT_EQ(zero.ShiftCaption, "");
    EXPECT_EQ(zero.ShiftHint, "");
    EXPECT_EQ(zero.UnshiftHint, "右小指");
    EXPECT_TRUE(KeysLitBy(JapaneseKeyMap, Face::Shifted, U'0').empty());
    // The backslash keys part in the shifted face.
    EXPECT_EQ(names(KeysLitBy(JapaneseKeyMap, Face::Shifted, U'|')), std::vector<std::string>{"KP13"});
    EXPECT_EQ(names(KeysLitBy(JapaneseKeyMap, Face::Shifted, U'_')), std::vector<std::string>{"KP48"});
}

TEST_P(EachGuide, OnlyFAndJAreHomeKeysAndReturnToOlive) {
    const auto description = DescribeGuide(g);
    for (std::size_t i = 0; i < g.keys.size(); ++i) {
        const KeyCap& k = g.keys[i];
        SCOPED_TRACE(k.CaptionLabel.name);
        const bool home = k.Caption == "f" || k.Caption == "j";
        EXPECT_EQ(k.Home, home);
        EXPECT_EQ(g.map[i].returnColour, home ? colour::olive : colour::black);
        const auto inner = std::find_if(description.begin(), description.end(),
                                        [&](const ElementInfo& e) { return e.name == k.InnerPanel; });
        ASSERT_NE(inner, description.end());
        EXPECT_EQ(inner->fill, home ? colour::olive : colour::black);
        if (home) {
            EXPECT_EQ(k.Hint, std::string(FingerHint(k.Finger)) + std::string(kHomeSuffix));
        }
    }
    EXPECT_EQ(keyWithCaption(g, "f").InnerPanel.name, prefix() + "KP29");
    EXPECT_EQ(keyWithCaption(g, "j").InnerPanel.name, prefix() + "KP32");
}

TEST_P(EachGuide, FingersFollowTheTouchTypingChart) {
    using enum Finger;
    const std::map<std::string_view, Finger> chart = {
        {"5", LeftIndex},   {"t", LeftIndex},  {"g", LeftIndex},   {"b", LeftIndex},
        {"6", RightIndex},  {"y", RightIndex}, {"h", RightIndex},  {"n", RightIndex},
        {",", RightMiddle}, {".", RightRing},  {"1", LeftLittle},  {"a", LeftLittle},
        {"q", LeftLittle},  {"z", LeftLittle}, {"8", RightMiddle}, {"9", RightRing},
    };
    for (const auto& [caption, finger] : chart)
        EXPECT_EQ(keyWithCaption(g, caption).Finger, finger) << caption;
    if (!japanese()) {
        EXPECT_EQ(keyWithCaption(g, "`").Finger, LeftLittle);
    }

    // Right of "9", "o", "l" and "." everything is the right little finger.
    for (const GuideRow& row : g.rows) {
        int boundary = 0;
        for (const KeyCap& k : g.keys)
            if (k.Row == row.name &&
                (k.Caption == "9" || k.Caption == "o" || k.Caption == "l" || k.Caption == "."))
                boundary = k.Position;
        ASSERT_GT(boundary, 0);
        for (const KeyCap& k : g.keys)
            if (k.Row == row.name && k.Position > boundary) {
                EXPECT_EQ(k.Finger, RightLittle) << k.CaptionLabel.name;
            }
    }
    // Digits and letters carry their finger's name.
    for (const KeyCap& k : g.keys) {
        const bool digit = k.Caption.size() == 1 && k.Caption[0] >= '0' && k.Caption[0] <= '9';
        if ((isLetter(k) || digit) && !k.Home) {
            EXPECT_EQ(k.Hint, FingerHint(k.Finger)) << k.CaptionLabel.name;
        }
    }
}

TEST(Fingers, ColoursMirrorBetweenHandsExceptIndex) {
    using enum Finger;
    EXPECT_EQ(FingerColour(LeftLittle), FingerColour(RightLittle));
    EXPECT_EQ(FingerColour(LeftRing), FingerColour(RightRing));
    EXPECT_EQ(FingerColour(LeftMiddle), FingerColour(RightMiddle));
    EXPECT_EQ(FingerColour(LeftIndex), colour::aqua);
    EXPECT_EQ(FingerColour(RightIndex), colour::fuchsia);
    EXPECT_EQ(FingerColour(LeftLittle), colour::red);
    EXPECT_EQ(FingerColour(LeftRing), colour::yellow);
    EXPECT_EQ(FingerColour(LeftMiddle), colour::lime);
}

// The captions say what the key maps light, but for three documented cases.
TEST_P(EachGuide, CaptionsAgreeWithTheKeyMap) {
    int fullWidth = 0, ampersands = 0, blanks = 0;
    for (std::size_t i = 0; i < g.keys.size(); ++i) {
        const KeyCap& k = g.keys[i];
        const KeyMapEntry& m = g.map[i];
        SCOPED_TRACE(k.CaptionLabel.name);
        if (k.Caption == "＼") {
            ++fullWidth;
            EXPECT_EQ(k.CaptionLabel, g.backslashLabel);
            EXPECT_EQ(m.unshifted, '\\');
        } else {
            EXPECT_EQ(k.Caption, std::string(1, m.unshifted));
        }
        if (k.ShiftCaption == "&&") {
            ++ampersands;
            EXPECT_EQ(m.shifted, '&');
        } else if (k.ShiftCaption.empty()) {
            ++blanks;
            EXPECT_FALSE(m.shifted.has_value());
        } else {
            ASSERT_TRUE(m.shifted.has_value());
            EXPECT_EQ(k.ShiftCaption, std::string(1, *m.shifted));
        }
    }
    EXPECT_EQ(fullWidth, 1);
    EXPECT_EQ(ampersands, 1);
    EXPECT_EQ(blanks, japanese() ? 1 : 0);
}

TEST_P(EachGuide, ShiftedFaceFieldsArePresentExactlyForSymbolsAndDigits) {
    int letters = 0;
    for (const KeyCap& k : g.keys) {
        SCOPED_TRACE(k.CaptionLabel.name);
        if (isLetter(k)) {
            ++letters;
            EXPECT_EQ(k.ShiftCaption, std::string(1, static_cast<char>(k.Caption[0] - 'a' + 'A')));
            EXPECT_FALSE(k.ShiftHint.has_value());
            EXPECT_FALSE(k.UnshiftHint.has_value());
            EXPECT_FALSE(k.ShiftLeft.has_value());
        } else {
            ASSERT_TRUE(k.ShiftHint.has_value());
            ASSERT_TRUE(k.UnshiftHint.has_value());
            EXPECT_EQ(*k.UnshiftHint, k.Caption == "-" ? "Minus マイナス・ハイフン" : k.Hint);
        }
        if (k.ShiftLeft) {
            EXPECT_NE(*k.ShiftLeft, k.CaptionLeft);
        }
        const bool englishMinus = !japanese() && k.Caption == "-";
        EXPECT_EQ(k.LabelHint, englishMinus ? "Minus マイナス  ハイフン" : k.Hint);
        EXPECT_TRUE(k.CaptionLeft == 11 || k.CaptionLeft == 14 || k.CaptionLeft == 16 || k.CaptionLeft == 20);
    }
    EXPECT_EQ(letters, 26);
    EXPECT_EQ(keyWithCaption(g, "-").Hint, "Minus マイナス　ハイフン");
}

// ---------------------------------------------------------------- element list

std::map<std::string, ElementInfo> byName(const std::vector<ElementInfo>& list) {
    std::map<std::string, ElementInfo> out;
    for (const ElementInfo& e : list) out.emplace(std::string(e.name.name), e);
    return out;
}

TEST(GuideElements, NamesAreUniqueAcrossTheWholeWindow) {
    std::multiset<std::string> seen;
    for (const ElementInfo& info : kMainElements) seen.emplace(info.name.name);
    for (const KeyGuide* g : {&JapaneseGuide, &EnglishGuide}) {
        const auto list = DescribeGuide(*g);
        ASSERT_EQ(list.front().name, g->panel);
        for (std::size_t i = 1; i < list.size(); ++i) seen.emplace(list[i].name.name);
        EXPECT_EQ(list.size(), 2 + 4 + 3 * g->keys.size() + 7);
    }
    for (const std::string& n : seen) EXPECT_EQ(seen.count(n), 1u) << n;
}

TEST_P(EachGuide, ElementsComeParentFirstAndTheGuidePanelMatchesTheMainWindow) {
    const auto list = DescribeGuide(g);
    std::set<std::string> made;
    for (const ElementInfo& info : kMainElements) made.emplace(info.name.name);
    for (const ElementInfo& e : list) {
        EXPECT_TRUE(made.count(std::string(e.parent.name))) << e.name.name << " before " << e.parent.name;
        made.emplace(e.name.name);
    }
    const ElementInfo& panel = list.front();
    const auto main = std::find_if(kMainElements.begin(), kMainElements.end(),
                                   [&](const ElementInfo& i) { return i.name == g.panel; });
    ASSERT_NE(main, kMainElements.end());
    EXPECT_EQ(panel.parent, main->parent);
    EXPECT_EQ(std::tie(panel.left, panel.top, panel.width, panel.height),
              std::tie(main->left, main->top, main->width, main->height));
    EXPECT_EQ(panel.fill, colour::white);
    EXPECT_FALSE(panel.visible);
    EXPECT_EQ(panel.width, japanese() ? 800 : 850);
    EXPECT_EQ(panel.height, 330);
}

TEST_P(EachGuide, GeometryPlacesKeysOnTheirPitchInsideTheirRows) {
    const auto all = byName(DescribeGuide(g));
    const ElementInfo& board = all.at(std::string(g.keyboardPanel.name));
    const ElementInfo& panel = all.at(std::string(g.panel.name));
    EXPECT_EQ(std::make_tuple(board.left, board.top), std::make_tuple(1, 1));
    EXPECT_EQ(board.width, panel.width - 2);
    EXPECT_EQ(board.height, panel.height - 2);

    const auto inside = [](const ElementInfo& child, const ElementInfo& parent) {
        return child.left >= 0 && child.top >= 0 && child.left + child.width <= parent.width &&
               child.top + child.height <= parent.height;
    };
    for (const GuideRow& r : g.rows) {
        const ElementInfo& row = all.at(std::string(r.name.name));
        EXPECT_EQ(row.parent, g.keyboardPanel);
        EXPECT_EQ(row.height, 60);
        EXPECT_TRUE(inside(row, board)) << r.name.name;
    }
    for (const KeyCap& k : g.keys) {
        SCOPED_TRACE(k.CaptionLabel.name);
        const ElementInfo& frame = all.at(std::string(k.FramePanel.name));
        const ElementInfo& inner = all.at(std::string(k.InnerPanel.name));
        const ElementInfo& label = all.at(std::string(k.CaptionLabel.name));
        const int first = k.Row == gel::Esaijyodan ? 9 : 5;
        EXPECT_EQ(frame.parent, k.Row);
        EXPECT_EQ(std::make_tuple(frame.left, frame.top, frame.width, frame.height),
                  std::make_tuple(first + 60 * (k.Position - 1), 5, 50, 50));
        EXPECT_TRUE(inside(frame, all.at(std::string(k.Row.name))));
        EXPECT_EQ(inner.parent, k.FramePanel);
        EXPECT_EQ(std::tie(inner.left, inner.top, inner.width, inner.height), std::make_tuple(1, 1, 48, 48));
        EXPECT_EQ(label.parent, k.InnerPanel);
        EXPECT_EQ(std::tie(label.left, label.top), std::make_tuple(k.CaptionLeft, 10));
    }
    // Buttons and the note sit on the board below the keys, each button
    // filling its frame but for a pixel all round.
    for (auto [frame, button] :
         {std::pair{g.shiftFrame, g.shiftButton}, std::pair{g.returnFrame, g.returnButton},
          std::pair{g.pathFrame, g.pathButton}}) {
        const ElementInfo& f = all.at(std::string(frame.name));
        const ElementInfo& b = all.at(std::string(button.name));
        EXPECT_EQ(f.parent, g.keyboardPanel);
        EXPECT_TRUE(inside(f, board));
        EXPECT_GE(f.top, 250);
        EXPECT_EQ(b.parent, frame);
        EXPECT_EQ(std::tie(b.left, b.top, b.width, b.height),
                  std::make_tuple(1, 1, f.width - 2, f.height - 2));
    }
    const ElementInfo& note = all.at(std::string(g.note.name));
    EXPECT_LE(note.left + 425, board.width);  // the note's drawn width

    // The path's toggle stands in line with the shift button, on its left,
    // clear of it, of the rows and of the board's edge: no wider than it can
    // be, and on the English board clear of what an 800-pixel screen cuts off
    // (25 pixels each side).
    const ElementInfo& path = all.at(std::string(g.pathFrame.name));
    const ElementInfo& shift = all.at(std::string(g.shiftFrame.name));
    EXPECT_EQ(std::tie(path.top, path.height), std::tie(shift.top, shift.height));
    EXPECT_EQ(path.left + path.width + 6, shift.left);
    EXPECT_GE(path.left, japanese() ? 4 : 25);
    for (const GuideRow& r : g.rows) EXPECT_GT(path.top, r.place.top + r.place.height) << r.name.name;
}

TEST_P(EachGuide, LooksHintsFontsAndCursors) {
    const auto list = DescribeGuide(g);
    const auto all = byName(list);
    std::set<std::string> hinted, hands;
    for (const ElementInfo& e : list) {
        if (!e.hint.empty()) hinted.emplace(e.name.name);
        if (e.handCursor) hands.emplace(e.name.name);
        EXPECT_EQ(e.visible, !(e.name == g.panel)) << e.name.name;
    }
    std::set<std::string> expectHinted{std::string(g.shiftButton.name), std::string(g.returnButton.name),
                                       std::string(g.pathButton.name)};
    for (const KeyCap& k : g.keys) {
        expectHinted.emplace(k.InnerPanel.name);
        expectHinted.emplace(k.CaptionLabel.name);
        const ElementInfo& frame = all.at(std::string(k.FramePanel.name));
        const ElementInfo& inner = all.at(std::string(k.InnerPanel.name));
        const ElementInfo& label = all.at(std::string(k.CaptionLabel.name));
        EXPECT_EQ(frame.fill, FingerColour(k.Finger));
        EXPECT_EQ(frame.hint, "");
        EXPECT_EQ(inner.hint, k.Hint);
        EXPECT_EQ(inner.text, "");
        EXPECT_EQ(label.kind, Kind::Label);
        EXPECT_EQ(label.text, k.Caption);
        EXPECT_EQ(label.hint, k.LabelHint);
        EXPECT_TRUE(label.transparent);
        EXPECT_EQ(label.textColour, colour::white);
        EXPECT_EQ(label.font, kKeyCaptionFont);
    }
    EXPECT_EQ(hinted, expectHinted);
    EXPECT_EQ(hands, (std::set<std::string>{std::string(g.shiftButton.name), std::string(g.returnButton.name),
                                            std::string(g.note.name), std::string(g.pathButton.name)}));
    // What assistive technology calls the buttons and what they are to it.
    std::map<std::string, std::pair<Role, std::string>> roles;
    for (const ElementInfo& e : list)
        if (e.role != Role::Plain) roles[std::string(e.name.name)] = {e.role, std::string(e.accessibleName)};
    EXPECT_EQ(roles, (std::map<std::string, std::pair<Role, std::string>>{
                         {std::string(g.shiftButton.name), {Role::Button, "シフト"}},
                         {std::string(g.returnButton.name), {Role::Button, "戻る"}},
                         {std::string(g.note.name), {Role::Button, ""}},
                         {std::string(g.pathButton.name), {Role::Toggle, "ステップのキー"}},
                     }));

    const ElementInfo& shift = all.at(std::string(g.shiftButton.name));
    EXPECT_EQ(
        std::make_tuple(shift.fill, shift.textColour, std::string(shift.text), std::string(shift.hint),
                        shift.font),
        std::make_tuple(colour::black, colour::aqua, "Shift"s, "シフト状態にします"s, kGuideButtonFont));
    EXPECT_EQ(all.at(std::string(g.shiftFrame.name)).fill, colour::blue);
    const ElementInfo& ret = all.at(std::string(g.returnButton.name));
    EXPECT_EQ(
        std::make_tuple(ret.fill, ret.textColour, std::string(ret.text), std::string(ret.hint), ret.font),
        std::make_tuple(colour::black, colour::fuchsia, "戻　る"s, "練習モード選択画面に戻る"s,
                        kGuideButtonFont));
    EXPECT_EQ(all.at(std::string(g.returnFrame.name)).fill, colour::white);
    const ElementInfo& path = all.at(std::string(g.pathButton.name));
    EXPECT_EQ(std::make_tuple(path.fill, path.textColour, std::string(path.text), std::string(path.hint),
                              path.font),
              std::make_tuple(colour::black, colour::aqua, "ステップ"s, "ステップ練習で使えるキーを示します"s,
                              kPathButtonFont));
    EXPECT_EQ(all.at(std::string(g.pathFrame.name)).fill, colour::blue);
    const ElementInfo& note = all.at(std::string(g.note.name));
    EXPECT_EQ(std::make_tuple(note.kind, note.fill, note.transparent, note.textColour, note.font,
                              std::string(note.hint)),
              std::make_tuple(Kind::Label, colour::black, false, colour::aqua, kNoteFont, ""s));
    EXPECT_EQ(note.text, japanese() ? "下段の [ ＼ ] は Windows では [ \\ ] になります。"
                                    : "中段の [ ＼ ] は Windows では [ \\ ] になります。");
}

TEST(GuideElements, Fonts) {
    const auto fontOf = [](const Font& f) {
        return std::make_tuple(std::string(f.face), f.pixelHeight, f.bold);
    };
    EXPECT_EQ(fontOf(kKeyCaptionFont), std::make_tuple("ＭＳ Ｐゴシック"s, 27, true));
    EXPECT_EQ(fontOf(kGuideButtonFont), std::make_tuple("ＭＳ Ｐ明朝"s, 21, true));
    EXPECT_EQ(fontOf(kNoteFont), std::make_tuple("ＭＳ Ｐゴシック"s, 19, true));
    EXPECT_EQ(fontOf(kPathButtonFont), std::make_tuple("ＭＳ Ｐ明朝"s, 15, true));
}

}  // namespace
}  // namespace fuwa
