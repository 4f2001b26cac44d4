// Every element of the main window as data: its name for the logic, and its
// design place, size, font, colours, texts, hint and pointer. The shell builds
// its widgets from this table (and the guides' insides from guide_elements.h)
// with one builder; the fake screen of the tests seeds itself from the same
// descriptions, so both start from the same place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

#include "modes.h"
#include "screen.h"

namespace fuwa {

enum class Kind : std::uint8_t { Window, Panel, Label, Image, RadioGroup, ProgressBar, Timer };

// The four faces the screens are designed in (the shell maps each to an
// installed font of the same kind).
inline constexpr std::string_view kPGothic = "ＭＳ Ｐゴシック";
inline constexpr std::string_view kGothic = "ＭＳ ゴシック";
inline constexpr std::string_view kPMincho = "ＭＳ Ｐ明朝";
inline constexpr std::string_view kMincho = "ＭＳ 明朝";

struct Font {
    std::string_view face{};  // empty: the window's own font
    int pixelHeight = 0;      // character height in pixels
    bool bold = false;
    bool italic = false;
    friend constexpr bool operator==(const Font&, const Font&) = default;
};

// The window's own font and the colours the system would give.
inline constexpr Font kWindowFont{kPGothic, 12};
inline constexpr Rgb kButtonFace{240, 240, 240};
inline constexpr Rgb kWindowText{0, 0, 0};

// What an element is to assistive technology beside its kind: labels read
// as text, radio groups as groups of radio buttons, what takes a click as a
// button, and a button that stays pressed in or out until clicked again as a
// toggle, whose state is read with it (Screen::setChecked).
enum class Role : std::uint8_t { Plain, Button, Toggle };

// One element of a screen as designed: everything the shell needs to build it
// and the test screen needs to stand in for it.
struct ElementInfo {
    Element name{};
    Kind kind = Kind::Panel;
    Element parent{};                           // empty name: a top-level window
    int left = 0, top = 0;                      // design place inside the parent
    int width = 0, height = 0;                  // 0 for labels, which size themselves to their text
    std::string_view text{};                    // caption, title or label text; "&&" draws one "&"
    bool visible = true;                        // at start-up, before the engine arranges the screen
    int max = 0;                                // progress bars: top of the range; timers: interval in ms
    std::span<const std::string_view> items{};  // radio groups: the items...
    int itemIndex = -1;                         // ...and the one selected at start-up
    // A radio group whose height was made for this many items: those beyond
    // go below at the same pitch, and the group grows by as much (0: all).
    int itemsInHeight = 0;
    bool blocks = false;  // a progress bar drawn in blocks
    Font font{};
    // A panel's colour or a label's background; none: the system's button
    // face for a panel, the parent's colour behind a label.
    std::optional<Rgb> fill{};
    bool transparent = false;         // a label that lets its parent show behind the text
    std::optional<Rgb> textColour{};  // none: the system's window text
    std::string_view hint{};          // "short|long"; empty: no tooltip at all
    bool handCursor = false;          // the elements that act as buttons
    Role role = Role::Plain;
    // What a screen reader calls it; empty: what it shows (a radio group's
    // title without its padding).
    std::string_view accessibleName{};
};

// The short text of a hint: what comes before "|".
constexpr std::string_view ShortHint(std::string_view hint) { return hint.substr(0, hint.find('|')); }

namespace el {
#define FUWA_ELEMENT(n) \
    inline constexpr Element n { #n }
FUWA_ELEMENT(FuwaForm1);
// menu
FUWA_ELEMENT(Panel1);
FUWA_ELEMENT(OKButton1);
FUWA_ELEMENT(Panel2);
FUWA_ELEMENT(ExitButton1);
FUWA_ELEMENT(Panel3);
FUWA_ELEMENT(Panel4);
FUWA_ELEMENT(Panel5);
FUWA_ELEMENT(ModeSelect);
FUWA_ELEMENT(KeySelect);
FUWA_ELEMENT(SoundSelect);
FUWA_ELEMENT(Label3);
FUWA_ELEMENT(Label6);
FUWA_ELEMENT(Label12);
FUWA_ELEMENT(WeakNote);
// the path's note: its keys on the armed screen, a key it unlocked on the results
FUWA_ELEMENT(PathNote);
// drill display
FUWA_ELEMENT(Panel6);
FUWA_ELEMENT(Panel7);
FUWA_ELEMENT(Label1);
FUWA_ELEMENT(Label2);
FUWA_ELEMENT(Romaji);
FUWA_ELEMENT(RomajiRest);
// the word and sentence drills: the prompt's reading under the box, and the
// results' speed
FUWA_ELEMENT(Reading);
FUWA_ELEMENT(Speed);
FUWA_ELEMENT(fuwa);
FUWA_ELEMENT(ProgressBar1);
FUWA_ELEMENT(ProgressBar2);
// results
FUWA_ELEMENT(Label5);
FUWA_ELEMENT(Panel8);
FUWA_ELEMENT(Panel9);
FUWA_ELEMENT(Label7);
FUWA_ELEMENT(Label8);
FUWA_ELEMENT(Label9);
FUWA_ELEMENT(PanelNigate);
FUWA_ELEMENT(Panel11);
FUWA_ELEMENT(Label4);
FUWA_ELEMENT(Nigate);
FUWA_ELEMENT(NigateFuwa);
FUWA_ELEMENT(PanelTokui);
FUWA_ELEMENT(Panel13);
FUWA_ELEMENT(Label10);
FUWA_ELEMENT(Tokui);
FUWA_ELEMENT(TokuiFuwa);
FUWA_ELEMENT(KP);
FUWA_ELEMENT(kentei);
FUWA_ELEMENT(Label11);
FUWA_ELEMENT(kyu);
FUWA_ELEMENT(mojisuu);
FUWA_ELEMENT(LayoutNote);
// keyboard guides (their insides come from the guide's tables)
FUWA_ELEMENT(KeyPanel);
FUWA_ELEMENT(EKeyPanel);
// never drawn
FUWA_ELEMENT(Timer1);
FUWA_ELEMENT(Timer2);
FUWA_ELEMENT(Timer3);
#undef FUWA_ELEMENT
}  // namespace el

inline constexpr Element kNoParent{""};

// Items of the three radio groups and the index each starts with.
inline constexpr auto kModeItems = [] {
    std::array<std::string_view, kModes.size()> names{};
    for (std::size_t i = 0; i < kModes.size(); ++i) names[i] = kModes[i].name;
    return names;
}();
inline constexpr std::array<std::string_view, 2> kKeyItems{"日本語", "英語"};
inline constexpr std::array<std::string_view, 3> kSoundItems{"KEY+BGM", "KEY", "なし"};
inline constexpr int kKeyStart = 0, kSoundStart = 0;

// The main window, parents before children. A new element is one line here.
inline constexpr auto kMainElements = [] {
    using enum Kind;
    using namespace colour;
    using namespace el;
    constexpr std::string_view versionHint = "バージョン情報|バージョン情報を表示します。";
    // clang-format off
    return std::array{
    // menu
    ElementInfo{.name = FuwaForm1, .kind = Window, .parent = kNoParent, .width = 903, .height = 642, .text = "ふわりん先生", .fill = black},
    ElementInfo{.name = Panel1, .parent = FuwaForm1, .left = 30, .top = 30, .width = 102, .height = 36, .fill = lime},
    ElementInfo{.name = OKButton1, .parent = Panel1, .left = 1, .top = 1, .width = 100, .height = 34, .text = "O  K", .font = {kPGothic, 20, true}, .fill = black, .textColour = aqua, .hint = "開始|開始します。", .handCursor = true, .role = Role::Button, .accessibleName = "ＯＫ"},
    ElementInfo{.name = Panel2, .parent = FuwaForm1, .left = 168, .top = 30, .width = 102, .height = 36, .fill = lime},
    ElementInfo{.name = ExitButton1, .parent = Panel2, .left = 1, .top = 1, .width = 100, .height = 34, .text = "終  了", .font = {kPGothic, 20, true}, .fill = black, .textColour = red, .hint = "終了|終了します。", .handCursor = true, .role = Role::Button, .accessibleName = "終了"},
    ElementInfo{.name = Panel3, .parent = FuwaForm1, .left = 370, .top = 30, .width = 350, .height = 36, .fill = blue},
    ElementInfo{.name = Panel4, .parent = Panel3, .left = 1, .top = 1, .width = 200, .height = 34, .text = "ふわりん先生", .font = {kPGothic, 20, true}, .fill = black, .textColour = yellow, .hint = versionHint, .handCursor = true, .role = Role::Button},
    ElementInfo{.name = Panel5, .parent = Panel3, .left = 200, .top = 1, .width = 149, .height = 34, .text = "モルン工房", .font = {kPGothic, 20, true}, .fill = black, .textColour = aqua, .hint = versionHint, .handCursor = true, .role = Role::Button},
    // As wide as its longest mode, and its rows close enough that every mode
    // stays above the results' counters, on every screen the window runs on.
    ElementInfo{.name = ModeSelect, .kind = RadioGroup, .parent = FuwaForm1, .left = 32, .top = 96, .width = 160, .height = 176, .text = " モードの選択", .items = kModeItems, .itemIndex = kModeStart, .itemsInHeight = 8, .font = {kPGothic, 16, true}, .fill = black, .textColour = white},
    ElementInfo{.name = KeySelect, .kind = RadioGroup, .parent = FuwaForm1, .left = 208, .top = 104, .width = 120, .height = 60, .text = " キーボード", .items = kKeyItems, .itemIndex = kKeyStart, .font = {kPGothic, 16, true}, .fill = black, .textColour = white},
    ElementInfo{.name = SoundSelect, .kind = RadioGroup, .parent = FuwaForm1, .left = 232, .top = 488, .width = 120, .height = 80, .text = " 音の選択 ", .items = kSoundItems, .itemIndex = kSoundStart, .font = {kPGothic, 16, true}, .fill = black, .textColour = white},
    ElementInfo{.name = Label3, .kind = Label, .parent = FuwaForm1, .left = 200, .top = 120, .font = {kGothic, 27}, .textColour = aqua},
    ElementInfo{.name = Label6, .kind = Label, .parent = FuwaForm1, .left = 270, .top = 120, .font = {kGothic, 27}, .textColour = aqua},
    ElementInfo{.name = Label12, .kind = Label, .parent = FuwaForm1, .left = 736, .top = 90, .visible = false, .font = {kPMincho, 27, true}, .textColour = lime},
    ElementInfo{.name = WeakNote, .kind = Label, .parent = FuwaForm1, .left = 200, .top = 400, .text = "練習を記録すると、苦手なキーほど多く出題します", .visible = false, .font = {kGothic, 20}, .textColour = aqua},
    ElementInfo{.name = PathNote, .kind = Label, .parent = FuwaForm1, .left = 200, .top = 400, .text = "新しいキー：k", .visible = false, .font = {kGothic, 20}, .textColour = aqua},
    // drill display
    ElementInfo{.name = Panel6, .parent = FuwaForm1, .left = 328, .top = 88, .width = 140, .height = 140, .fill = fuchsia},
    ElementInfo{.name = Panel7, .parent = Panel6, .left = 1, .top = 1, .width = 138, .height = 138, .fill = black},
    ElementInfo{.name = Label1, .kind = Label, .parent = Panel7, .left = 30, .top = 2, .text = "K", .font = {kPGothic, 133}, .fill = black, .textColour = white},
    ElementInfo{.name = Label2, .kind = Label, .parent = FuwaForm1, .left = 572, .top = 310, .text = "L", .font = {kPGothic, 133}, .fill = black, .textColour = olive},
    ElementInfo{.name = Romaji, .kind = Label, .parent = FuwaForm1, .left = 328, .top = 236, .visible = false, .font = {kGothic, 40}, .textColour = aqua},
    ElementInfo{.name = RomajiRest, .kind = Label, .parent = FuwaForm1, .left = 360, .top = 236, .visible = false, .font = {kGothic, 40}, .textColour = yellow},
    ElementInfo{.name = Reading, .kind = Label, .parent = FuwaForm1, .left = 328, .top = 236, .visible = false, .font = {kGothic, 32}, .textColour = white},
    ElementInfo{.name = el::fuwa, .kind = Image, .parent = FuwaForm1, .left = 400, .top = 296, .width = 33, .height = 41},
    ElementInfo{.name = ProgressBar1, .kind = ProgressBar, .parent = FuwaForm1, .left = 32, .top = 500, .width = 150, .height = 17, .max = 100},
    ElementInfo{.name = ProgressBar2, .kind = ProgressBar, .parent = FuwaForm1, .left = 32, .top = 536, .width = 150, .height = 17, .max = 60, .blocks = true},
    // results
    ElementInfo{.name = Label5, .kind = Label, .parent = FuwaForm1, .left = 50, .top = 250, .font = {kPMincho, 40}, .textColour = yellow},
    ElementInfo{.name = Panel8, .parent = FuwaForm1, .left = 40, .top = 300, .width = 150, .height = 100, .fill = yellow},
    ElementInfo{.name = Panel9, .parent = Panel8, .left = 1, .top = 1, .width = 148, .height = 98, .fill = black},
    ElementInfo{.name = Label7, .kind = Label, .parent = Panel9, .left = 10, .top = 10, .text = "出題数 9999", .font = {kMincho, 20, true}, .fill = black, .textColour = lime},
    ElementInfo{.name = Label8, .kind = Label, .parent = Panel9, .left = 10, .top = 40, .text = "正解数 9999", .font = {kMincho, 20, true}, .textColour = aqua},
    ElementInfo{.name = Label9, .kind = Label, .parent = Panel9, .left = 10, .top = 70, .text = "間違数 9999", .font = {kMincho, 20, true}, .textColour = red},
    ElementInfo{.name = PanelNigate, .parent = FuwaForm1, .left = 240, .top = 272, .width = 150, .height = 125, .fill = red},
    ElementInfo{.name = Panel11, .parent = PanelNigate, .left = 1, .top = 1, .width = 148, .height = 123, .fill = black},
    ElementInfo{.name = Label4, .kind = Label, .parent = Panel11, .left = 16, .top = 10, .text = "苦手・キー", .font = {kMincho, 20, true}, .textColour = fuchsia},
    ElementInfo{.name = Nigate, .kind = Label, .parent = Panel11, .left = 16, .top = 35, .text = "K", .font = {kPGothic, 80}, .textColour = white},
    ElementInfo{.name = NigateFuwa, .kind = Image, .parent = Panel11, .left = 95, .top = 70, .width = 35, .height = 40},
    ElementInfo{.name = PanelTokui, .parent = FuwaForm1, .left = 700, .top = 270, .width = 150, .height = 125, .fill = aqua},
    ElementInfo{.name = Panel13, .parent = PanelTokui, .left = 1, .top = 1, .width = 148, .height = 123, .fill = black},
    ElementInfo{.name = Label10, .kind = Label, .parent = Panel13, .left = 16, .top = 10, .text = "得意・キー", .font = {kMincho, 20, true}, .textColour = aqua},
    ElementInfo{.name = Tokui, .kind = Label, .parent = Panel13, .left = 16, .top = 35, .text = "K", .font = {kPGothic, 80}, .textColour = white},
    ElementInfo{.name = TokuiFuwa, .kind = Image, .parent = Panel13, .left = 103, .top = 70, .width = 35, .height = 40},
    ElementInfo{.name = KP, .parent = FuwaForm1, .left = 528, .top = 80, .width = 200, .height = 150, .fill = lime},
    ElementInfo{.name = kentei, .parent = KP, .left = 1, .top = 1, .width = 198, .height = 148, .fill = black},
    ElementInfo{.name = Label11, .kind = Label, .parent = kentei, .left = 30, .top = 15, .text = "ふわりん検定", .font = {kPMincho, 23, true}, .textColour = fuchsia},
    ElementInfo{.name = kyu, .kind = Label, .parent = kentei, .left = 60, .top = 56, .text = "七 級", .font = {kPMincho, 29, true}, .textColour = yellow},
    ElementInfo{.name = mojisuu, .kind = Label, .parent = kentei, .left = 24, .top = 104, .text = "mojisuu", .font = {kPGothic, 20}, .textColour = white},
    ElementInfo{.name = LayoutNote, .kind = Label, .parent = FuwaForm1, .left = 200, .top = 487, .visible = false, .font = {kGothic, 16}, .textColour = yellow},
    ElementInfo{.name = Speed, .kind = Label, .parent = FuwaForm1, .left = 200, .top = 487, .visible = false, .font = {kGothic, 20}, .textColour = yellow},
    // keyboard guides: the panels; what is inside comes from the guide's key tables
    ElementInfo{.name = KeyPanel, .parent = FuwaForm1, .left = 90, .top = 128, .width = 800, .height = 330, .visible = false, .fill = white},
    ElementInfo{.name = EKeyPanel, .parent = FuwaForm1, .left = 10, .top = 104, .width = 850, .height = 330, .visible = false, .fill = white},
    // never drawn
    ElementInfo{.name = Timer1, .kind = Timer, .parent = FuwaForm1, .visible = false, .max = 1000},
    ElementInfo{.name = Timer2, .kind = Timer, .parent = FuwaForm1, .visible = false, .max = 1000},
    ElementInfo{.name = Timer3, .kind = Timer, .parent = FuwaForm1, .visible = false, .max = 1000},
    };
    // clang-format on
}();

// The main window's description of an element; a name it lacks fails to compile
// where constant, and throws otherwise.
constexpr const ElementInfo& MainElement(Element e) {
    for (const ElementInfo& info : kMainElements)
        if (info.name == e) return info;
    throw std::out_of_range("not a main window element");
}

}  // namespace fuwa
