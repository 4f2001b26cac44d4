// The elements of the main window that the logic names, with their design
// values. The shell builds its widgets from this table and the fake screen of
// the tests seeds itself from it, so both start from the same place.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen.h"

namespace fuwa {

enum class Kind : std::uint8_t { Window, Panel, Label, Image, RadioGroup, ProgressBar, Timer };

struct ElementInfo {
    Element id;
    Kind kind;
    Element parent;        // empty name: a top-level window
    int left, top;         // design place inside the parent
    int width, height;     // 0 for labels, which size themselves to their text
    std::string_view text; // design text or caption
    bool visible;          // design visibility (start-up rearranges it)
    int max;               // progress bars: top of the range; timers: interval in ms
};

namespace el {
#define FUWA_ELEMENT(n) inline constexpr Element n{#n}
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
// drill display
FUWA_ELEMENT(Panel6);
FUWA_ELEMENT(Panel7);
FUWA_ELEMENT(Label1);
FUWA_ELEMENT(Label2);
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

// Design values of the main window, parents before children.
inline constexpr std::array kMainElements{
    // clang-format off
    ElementInfo{el::FuwaForm1,   Kind::Window,      kNoParent,       0,   0, 903, 642, "ふわりん先生", true, 0},
    ElementInfo{el::Panel1,      Kind::Panel,       el::FuwaForm1,  30,  30, 102,  36, "", true, 0},
    ElementInfo{el::OKButton1,   Kind::Panel,       el::Panel1,      1,   1, 100,  34, "O  K", true, 0},
    ElementInfo{el::Panel2,      Kind::Panel,       el::FuwaForm1, 168,  30, 102,  36, "", true, 0},
    ElementInfo{el::ExitButton1, Kind::Panel,       el::Panel2,      1,   1, 100,  34, "終  了", true, 0},
    ElementInfo{el::Panel3,      Kind::Panel,       el::FuwaForm1, 370,  30, 350,  36, "", true, 0},
    ElementInfo{el::Panel4,      Kind::Panel,       el::Panel3,      1,   1, 200,  34, "ふわりん先生", true, 0},
    ElementInfo{el::Panel5,      Kind::Panel,       el::Panel3,    200,   1, 149,  34, "モルン工房", true, 0},
    ElementInfo{el::ModeSelect,  Kind::RadioGroup,  el::FuwaForm1,  32,  96, 150, 180, " モードの選択", true, 0},
    ElementInfo{el::KeySelect,   Kind::RadioGroup,  el::FuwaForm1, 208, 104, 120,  60, " キーボード", true, 0},
    ElementInfo{el::SoundSelect, Kind::RadioGroup,  el::FuwaForm1, 232, 488, 120,  80, " 音の選択 ", true, 0},
    ElementInfo{el::Label3,      Kind::Label,       el::FuwaForm1, 200, 120,   0,   0, "", true, 0},
    ElementInfo{el::Label6,      Kind::Label,       el::FuwaForm1, 270, 120,   0,   0, "", true, 0},
    ElementInfo{el::Label12,     Kind::Label,       el::FuwaForm1, 736,  90,   0,   0, "", false, 0},
    ElementInfo{el::Panel6,      Kind::Panel,       el::FuwaForm1, 328,  88, 140, 140, "", true, 0},
    ElementInfo{el::Panel7,      Kind::Panel,       el::Panel6,      1,   1, 138, 138, "", true, 0},
    ElementInfo{el::Label1,      Kind::Label,       el::Panel7,     30,   2,   0,   0, "K", true, 0},
    ElementInfo{el::Label2,      Kind::Label,       el::FuwaForm1, 572, 310,   0,   0, "L", true, 0},
    ElementInfo{el::fuwa,        Kind::Image,       el::FuwaForm1, 400, 296,  33,  41, "", true, 0},
    ElementInfo{el::ProgressBar1,Kind::ProgressBar, el::FuwaForm1,  32, 500, 150,  17, "", true, 100},
    ElementInfo{el::ProgressBar2,Kind::ProgressBar, el::FuwaForm1,  32, 536, 150,  17, "", true, 60},
    ElementInfo{el::Label5,      Kind::Label,       el::FuwaForm1,  50, 250,   0,   0, "", true, 0},
    ElementInfo{el::Panel8,      Kind::Panel,       el::FuwaForm1,  40, 300, 150, 100, "", true, 0},
    ElementInfo{el::Panel9,      Kind::Panel,       el::Panel8,      1,   1, 148,  98, "", true, 0},
    ElementInfo{el::Label7,      Kind::Label,       el::Panel9,     10,  10,   0,   0, "出題数 9999", true, 0},
    ElementInfo{el::Label8,      Kind::Label,       el::Panel9,     10,  40,   0,   0, "正解数 9999", true, 0},
    ElementInfo{el::Label9,      Kind::Label,       el::Panel9,     10,  70,   0,   0, "間違数 9999", true, 0},
    ElementInfo{el::PanelNigate, Kind::Panel,       el::FuwaForm1, 240, 272, 150, 125, "", true, 0},
    ElementInfo{el::Panel11,     Kind::Panel,       el::PanelNigate, 1,   1, 148, 123, "", true, 0},
    ElementInfo{el::Label4,      Kind::Label,       el::Panel11,    16,  10,   0,   0, "苦手・キー", true, 0},
    ElementInfo{el::Nigate,      Kind::Label,       el::Panel11,    16,  35,   0,   0, "K", true, 0},
    ElementInfo{el::NigateFuwa,  Kind::Image,       el::Panel11,    95,  70,  35,  40, "", true, 0},
    ElementInfo{el::PanelTokui,  Kind::Panel,       el::FuwaForm1, 700, 270, 150, 125, "", true, 0},
    ElementInfo{el::Panel13,     Kind::Panel,       el::PanelTokui,  1,   1, 148, 123, "", true, 0},
    ElementInfo{el::Label10,     Kind::Label,       el::Panel13,    16,  10,   0,   0, "得意・キー", true, 0},
    ElementInfo{el::Tokui,       Kind::Label,       el::Panel13,    16,  35,   0,   0, "K", true, 0},
    ElementInfo{el::TokuiFuwa,   Kind::Image,       el::Panel13,   103,  70,  35,  40, "", true, 0},
    ElementInfo{el::KP,          Kind::Panel,       el::FuwaForm1, 528,  80, 200, 150, "", true, 0},
    ElementInfo{el::kentei,      Kind::Panel,       el::KP,          1,   1, 198, 148, "", true, 0},
    ElementInfo{el::Label11,     Kind::Label,       el::kentei,     30,  15,   0,   0, "ふわりん検定", true, 0},
    ElementInfo{el::kyu,         Kind::Label,       el::kentei,     60,  56,   0,   0, "七 級", true, 0},
    ElementInfo{el::mojisuu,     Kind::Label,       el::kentei,     24, 104,   0,   0, "mojisuu", true, 0},
    ElementInfo{el::KeyPanel,    Kind::Panel,       el::FuwaForm1,  90, 128, 800, 330, "", false, 0},
    ElementInfo{el::EKeyPanel,   Kind::Panel,       el::FuwaForm1,  10, 104, 850, 330, "", false, 0},
    ElementInfo{el::Timer1,      Kind::Timer,       el::FuwaForm1,   0,   0,   0,   0, "", false, 1000},
    ElementInfo{el::Timer2,      Kind::Timer,       el::FuwaForm1,   0,   0,   0,   0, "", false, 1000},
    ElementInfo{el::Timer3,      Kind::Timer,       el::FuwaForm1,   0,   0,   0,   0, "", false, 1000},
    // clang-format on
};

// Items of the three radio groups and the index each starts with.
inline constexpr std::array<std::string_view, 7> kModeItems{
    "最上段の練習", "上段の練習", "中段の練習", "下段の練習", "総合練習", "検定試験", "基礎練習"};
inline constexpr std::array<std::string_view, 2> kKeyItems{"日本語", "英語"};
inline constexpr std::array<std::string_view, 3> kSoundItems{"KEY+BGM", "KEY", "なし"};
inline constexpr int kModeStart = 2, kKeyStart = 0, kSoundStart = 0;

}  // namespace fuwa
