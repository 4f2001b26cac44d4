// The two on-screen keyboards as constant data: the fingers, every key with
// both of its faces, the characters that light each key, and the elements
// that frame each guide. Nothing here touches a screen; the shell builds its
// widgets from guide_elements.h and the behaviour lives in keyboard_guide.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "elements.h"
#include "screen.h"

namespace fuwa {

// ---------------------------------------------------------------- fingers

enum class Finger : std::uint8_t {
    LeftLittle,
    LeftRing,
    LeftMiddle,
    LeftIndex,
    RightIndex,
    RightMiddle,
    RightRing,
    RightLittle,
};

struct FingerInfo {
    Finger finger;
    std::string_view hint;  // the hint of the digit and letter keys it strikes
    Rgb frame;              // the colour of the frames of its keys
};

// Mirrored between the hands, except the index fingers.
inline constexpr std::array<FingerInfo, 8> kFingers{{
    {Finger::LeftLittle, "左小指", colour::red},
    {Finger::LeftRing, "左薬指", colour::yellow},
    {Finger::LeftMiddle, "左中指", colour::lime},
    {Finger::LeftIndex, "左人差し指", colour::aqua},
    {Finger::RightIndex, "右人差し指", colour::fuchsia},
    {Finger::RightMiddle, "右中指", colour::lime},
    {Finger::RightRing, "右薬指", colour::yellow},
    {Finger::RightLittle, "右小指", colour::red},
}};

constexpr const FingerInfo& FingerInfoOf(Finger f) { return kFingers[static_cast<std::size_t>(f)]; }
constexpr std::string_view FingerHint(Finger f) { return FingerInfoOf(f).hint; }
constexpr Rgb FingerColour(Finger f) { return FingerInfoOf(f).frame; }

// ---------------------------------------------------------------- elements

// The guides' own elements. The guide panels KeyPanel and EKeyPanel belong to
// the main window (elements.h); the keys' elements are named in their tables.
namespace gel {
#define FUWA_GUIDE_ELEMENT(n) \
    inline constexpr Element n { #n }
FUWA_GUIDE_ELEMENT(KeyBoadPanel);  // sic: the Japanese board's name lacks an "r"
FUWA_GUIDE_ELEMENT(saijyodan);
FUWA_GUIDE_ELEMENT(jyoudan);
FUWA_GUIDE_ELEMENT(chudan);
FUWA_GUIDE_ELEMENT(gedan);
FUWA_GUIDE_ELEMENT(Panel10);
FUWA_GUIDE_ELEMENT(ShiftButton);
FUWA_GUIDE_ELEMENT(Owari_1);
FUWA_GUIDE_ELEMENT(Owari);
FUWA_GUIDE_ELEMENT(Label13);
FUWA_GUIDE_ELEMENT(K48);
FUWA_GUIDE_ELEMENT(PathFrame);
FUWA_GUIDE_ELEMENT(PathButton);

FUWA_GUIDE_ELEMENT(EKeyBoardPanel);
FUWA_GUIDE_ELEMENT(Esaijyodan);
FUWA_GUIDE_ELEMENT(Ejyoudan);
FUWA_GUIDE_ELEMENT(Echudan);
FUWA_GUIDE_ELEMENT(Egedan);
FUWA_GUIDE_ELEMENT(Panel152);
FUWA_GUIDE_ELEMENT(EShift);
FUWA_GUIDE_ELEMENT(Panel150);
FUWA_GUIDE_ELEMENT(EOwari);
FUWA_GUIDE_ELEMENT(Label14);
FUWA_GUIDE_ELEMENT(EK37);
FUWA_GUIDE_ELEMENT(EPathFrame);
FUWA_GUIDE_ELEMENT(EPathButton);
#undef FUWA_GUIDE_ELEMENT
}  // namespace gel

// ---------------------------------------------------------------- keys

inline constexpr std::string_view kHomeSuffix = "【ホームポジション】";
inline constexpr int kCaptionTop = 10;

struct KeyCap {
    Element Row;
    int Position;  // 1-based, from the left of its row
    Element FramePanel;
    Element InnerPanel;
    Element CaptionLabel;
    fuwa::Finger Finger;
    bool Home;
    // The unshifted face, as at start-up.
    std::string_view Caption;
    std::string_view Hint;       // on the inner square
    std::string_view LabelHint;  // on the caption label
    int CaptionLeft;
    // The shifted face. "&&" displays one "&".
    std::string_view ShiftCaption;
    std::optional<int> ShiftLeft;  // only where the offset changes
    // Both present exactly for the keys that are not letters; set on the
    // label and on the inner square alike when a face is applied.
    std::optional<std::string_view> ShiftHint;
    std::optional<std::string_view> UnshiftHint;
};

namespace keycap_detail {

inline constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr std::string_view Capital(std::string_view letter) {
    return kCapitals.substr(static_cast<std::size_t>(letter[0] - 'a'), 1);
}

struct Place {
    Element row;
    int position;
    Element frame, inner, label;
};

// A letter keeps its finger's hint in both faces and shows its capital shifted.
constexpr KeyCap Letter(Place p, Finger f, std::string_view c) {
    const std::string_view hint = FingerHint(f);
    return {p.row, p.position, p.frame,    p.inner,      p.label,      f,           false, c, hint,
            hint,  16,         Capital(c), std::nullopt, std::nullopt, std::nullopt};
}

// A home letter: the same, on an olive square, its hint marking the home position.
constexpr KeyCap HomeLetter(Place p, Finger f, std::string_view c, std::string_view hint) {
    return {p.row, p.position, p.frame,    p.inner,      p.label,      f,           true, c, hint,
            hint,  16,         Capital(c), std::nullopt, std::nullopt, std::nullopt};
}

// A digit shows its finger unshifted and its symbol's name shifted.
constexpr KeyCap Digit(Place p, Finger f, std::string_view c, std::string_view shifted,
                       std::optional<int> shiftLeft, std::string_view shiftHint) {
    const std::string_view hint = FingerHint(f);
    return {p.row, p.position, p.frame, p.inner, p.label,   f,         false, c,
            hint,  hint,       16,      shifted, shiftLeft, shiftHint, hint};
}

// A symbol names itself in both faces.
constexpr KeyCap Symbol(Place p, Finger f, std::string_view c, std::string_view hint, int left,
                        std::string_view shifted, std::optional<int> shiftLeft, std::string_view shiftHint) {
    return {p.row, p.position, p.frame, p.inner, p.label,   f,         false, c,
            hint,  hint,       left,    shifted, shiftLeft, shiftHint, hint};
}

// The minus keys put back a different spelling of their name than they start with.
constexpr KeyCap UnshiftHint(KeyCap k, std::string_view hint) {
    k.UnshiftHint = hint;
    return k;
}
constexpr KeyCap LabelHint(KeyCap k, std::string_view hint) {
    k.LabelHint = hint;
    return k;
}

inline constexpr std::string_view kMinusUnshifted = "Minus マイナス・ハイフン";

}  // namespace keycap_detail

// clang-format off
inline constexpr std::array<KeyCap, 48> JapaneseKeyCaps = [] {
    using namespace keycap_detail;
    using enum Finger;
    constexpr Element n = gel::saijyodan, u = gel::jyoudan, h = gel::chudan, l = gel::gedan;
    return std::array<KeyCap, 48>{
        Digit({n, 1, {"BKP1"}, {"KP1"}, {"K1"}}, LeftLittle, "1", "!", 20, "Exclam イクスクラメーション"),
        Digit({n, 2, {"BKP2"}, {"KP2"}, {"K2"}}, LeftRing, "2", "\"", {}, "QuoteDbl ダブルクォーテーション"),
        Digit({n, 3, {"BKP3"}, {"KP3"}, {"K3"}}, LeftMiddle, "3", "#", {}, "NumberSign シャープ"),
        Digit({n, 4, {"BKP4"}, {"KP4"}, {"K4"}}, LeftIndex, "4", "$", {}, "Dollar ドル（ダラー）"),
        Digit({n, 5, {"BKP5"}, {"KP5"}, {"K5"}}, LeftIndex, "5", "%", {}, "Percent パーセント"),
        Digit({n, 6, {"BKP6"}, {"KP6"}, {"K6"}}, RightIndex, "6", "&&", {}, "Ampersand アンパサンド"),
        Digit({n, 7, {"BKP7"}, {"KP7"}, {"K7"}}, RightIndex, "7", "'", 20, "Apostrophe シングルクォーテーション"),
        Digit({n, 8, {"BKP8"}, {"KP8"}, {"K8"}}, RightMiddle, "8", "(", {}, "ParenLeft パーレン左"),
        Digit({n, 9, {"BKP9"}, {"KP9"}, {"K9"}}, RightRing, "9", ")", {}, "ParenRight パーレン右"),
        // No shifted character on this key: nothing to show, no hint.
        Digit({n, 10, {"BKP10"}, {"KP10"}, {"K10"}}, RightLittle, "0", "", {}, ""),
        UnshiftHint(Symbol({n, 11, {"BKP11"}, {"KP11"}, {"K11"}}, RightLittle, "-", "Minus マイナス　ハイフン", 16, "=", {}, "Equal イコール"),
                    kMinusUnshifted),
        Symbol({n, 12, {"BKP12"}, {"KP12"}, {"K12"}}, RightLittle, "^", "AsciiCircum キャレット", 16, "~", {}, "AsciiTilde チルダ"),
        Symbol({n, 13, {"BKP13"}, {"KP13"}, {"K13"}}, RightLittle, "\\", "yen エン", 16, "|", 20, "Bar パイプ"),

        Letter({u, 1, {"Panel12"}, {"KP14"}, {"K14"}}, LeftLittle, "q"),
        Letter({u, 2, {"Panel15"}, {"KP15"}, {"K15"}}, LeftRing, "w"),
        Letter({u, 3, {"Panel17"}, {"KP16"}, {"K16"}}, LeftMiddle, "e"),
        Letter({u, 4, {"Panel19"}, {"KP17"}, {"K17"}}, LeftIndex, "r"),
        Letter({u, 5, {"Panel21"}, {"KP18"}, {"K18"}}, LeftIndex, "t"),
        Letter({u, 6, {"Panel23"}, {"KP19"}, {"K19"}}, RightIndex, "y"),
        Letter({u, 7, {"Panel25"}, {"KP20"}, {"K20"}}, RightIndex, "u"),
        Letter({u, 8, {"Panel27"}, {"KP21"}, {"K21"}}, RightMiddle, "i"),
        Letter({u, 9, {"Panel29"}, {"KP22"}, {"K22"}}, RightRing, "o"),
        Letter({u, 10, {"Panel31"}, {"KP23"}, {"K23"}}, RightLittle, "p"),
        Symbol({u, 11, {"Panel33"}, {"KP24"}, {"K24"}}, RightLittle, "@", "At アットマーク", 14, "`", 16, "QuoteLeft バッククォート"),
        Symbol({u, 12, {"Panel35"}, {"KP25"}, {"K25"}}, RightLittle, "[", "BracketLeft ブラケット左", 16, "{", {}, "BraceLeft ブレース左"),

        Letter({h, 1, {"Panel40"}, {"KP26"}, {"K26"}}, LeftLittle, "a"),
        Letter({h, 2, {"Panel42"}, {"KP27"}, {"K27"}}, LeftRing, "s"),
        Letter({h, 3, {"Panel44"}, {"KP28"}, {"K28"}}, LeftMiddle, "d"),
        HomeLetter({h, 4, {"Panel46"}, {"KP29"}, {"K29"}}, LeftIndex, "f", "左人差し指【ホームポジション】"),
        Letter({h, 5, {"Panel48"}, {"KP30"}, {"K30"}}, LeftIndex, "g"),
        Letter({h, 6, {"Panel50"}, {"KP31"}, {"K31"}}, RightIndex, "h"),
        HomeLetter({h, 7, {"Panel52"}, {"KP32"}, {"K32"}}, RightIndex, "j", "右人差し指【ホームポジション】"),
        Letter({h, 8, {"Panel54"}, {"KP33"}, {"K33"}}, RightMiddle, "k"),
        Letter({h, 9, {"Panel56"}, {"KP34"}, {"K34"}}, RightRing, "l"),
        Symbol({h, 10, {"Panel58"}, {"KP35"}, {"K35"}}, RightLittle, ";", "Semicolon セミコロン", 20, "+", 16, "Plus プラス"),
        Symbol({h, 11, {"Panel60"}, {"KP36"}, {"K36"}}, RightLittle, ":", "Colon コロン", 20, "*", 16, "Asterisk アスタリスク"),
        Symbol({h, 12, {"Panel62"}, {"KP37"}, {"K37"}}, RightLittle, "]", "BracketRight ブラケット右", 20, "}", {}, "BraceRight ブレース右"),

        Letter({l, 1, {"Panel67"}, {"KP38"}, {"K38"}}, LeftLittle, "z"),
        Letter({l, 2, {"Panel69"}, {"KP39"}, {"K39"}}, LeftRing, "x"),
        Letter({l, 3, {"Panel71"}, {"KP40"}, {"K40"}}, LeftMiddle, "c"),
        Letter({l, 4, {"Panel73"}, {"KP41"}, {"K41"}}, LeftIndex, "v"),
        Letter({l, 5, {"Panel75"}, {"KP42"}, {"K42"}}, LeftIndex, "b"),
        Letter({l, 6, {"Panel77"}, {"KP43"}, {"K43"}}, RightIndex, "n"),
        Letter({l, 7, {"Panel79"}, {"KP44"}, {"K44"}}, RightIndex, "m"),
        Symbol({l, 8, {"Panel81"}, {"KP45"}, {"K45"}}, RightMiddle, ",", "Comma カンマ", 20, "<", 16, "Less ギュメ左"),
        Symbol({l, 9, {"Panel83"}, {"KP46"}, {"K46"}}, RightRing, ".", "Period ピリオド（ドット）", 20, ">", 16, "Greater ギュメ右"),
        Symbol({l, 10, {"Panel85"}, {"KP47"}, {"K47"}}, RightLittle, "/", "Slash スラッシュ", 16, "?", {}, "Question クェッション（クェスチョン）"),
        Symbol({l, 11, {"Panel87"}, {"KP48"}, {"K48"}}, RightLittle, "＼", "Backslash バックスラッシュ（エン）", 11, "_", 20, "Underscore アンダースコア"),
    };
}();

inline constexpr std::array<KeyCap, 47> EnglishKeyCaps = [] {
    using namespace keycap_detail;
    using enum Finger;
    constexpr Element n = gel::Esaijyodan, u = gel::Ejyoudan, h = gel::Echudan, l = gel::Egedan;
    return std::array<KeyCap, 47>{
        Symbol({n, 1, {"Panel14"}, {"EKP0"}, {"EK0"}}, LeftLittle, "`", "QuoteLeft バッククォート", 16, "~", {}, "AsciiTilde チルダ"),
        Digit({n, 2, {"Panel20"}, {"EKP1"}, {"EK1"}}, LeftLittle, "1", "!", 20, "Exclam イクスクラメーション"),
        Digit({n, 3, {"Panel24"}, {"EKP2"}, {"EK2"}}, LeftRing, "2", "@", 14, "At アットマーク"),
        Digit({n, 4, {"Panel28"}, {"EKP3"}, {"EK3"}}, LeftMiddle, "3", "#", {}, "NumberSign シャープ"),
        Digit({n, 5, {"Panel32"}, {"EKP4"}, {"EK4"}}, LeftIndex, "4", "$", {}, "Dollar ドル（ダラー）"),
        Digit({n, 6, {"Panel36"}, {"EKP5"}, {"EK5"}}, LeftIndex, "5", "%", {}, "Percent パーセント"),
        Digit({n, 7, {"Panel38"}, {"EKP6"}, {"EK6"}}, RightIndex, "6", "^", {}, "AsciiCircum キャレット"),
        Digit({n, 8, {"Panel41"}, {"EKP7"}, {"EK7"}}, RightIndex, "7", "&&", {}, "Ampersand アンパサンド"),
        Digit({n, 9, {"Panel45"}, {"EKP8"}, {"EK8"}}, RightMiddle, "8", "*", {}, "Asterisk アスタリスク"),
        Digit({n, 10, {"Panel49"}, {"EKP9"}, {"EK9"}}, RightRing, "9", "(", {}, "ParenLeft パーレン左"),
        Digit({n, 11, {"Panel53"}, {"EKP10"}, {"EK10"}}, RightLittle, "0", ")", {}, "ParenRight パーレン右"),
        // Two ASCII spaces on the label where the square has an ideographic one.
        UnshiftHint(LabelHint(Symbol({n, 12, {"Panel57"}, {"EKP11"}, {"EK11"}}, RightLittle, "-", "Minus マイナス　ハイフン", 16, "_", 20, "Underscore アンダースコア"),
                              "Minus マイナス  ハイフン"),
                    kMinusUnshifted),
        Symbol({n, 13, {"Panel61"}, {"EKP12"}, {"EK12"}}, RightLittle, "=", "Equal イコール", 16, "+", {}, "Plus プラス"),

        Letter({u, 1, {"Panel68"}, {"EKP14"}, {"EK14"}}, LeftLittle, "q"),
        Letter({u, 2, {"Panel72"}, {"EKP15"}, {"EK15"}}, LeftRing, "w"),
        Letter({u, 3, {"Panel76"}, {"EKP16"}, {"EK16"}}, LeftMiddle, "e"),
        Letter({u, 4, {"Panel80"}, {"EKP17"}, {"EK17"}}, LeftIndex, "r"),
        Letter({u, 5, {"Panel84"}, {"EKP18"}, {"EK18"}}, LeftIndex, "t"),
        Letter({u, 6, {"Panel88"}, {"EKP19"}, {"EK19"}}, RightIndex, "y"),
        Letter({u, 7, {"Panel90"}, {"EKP20"}, {"EK20"}}, RightIndex, "u"),
        Letter({u, 8, {"Panel92"}, {"EKP21"}, {"EK21"}}, RightMiddle, "i"),
        Letter({u, 9, {"Panel94"}, {"EKP22"}, {"EK22"}}, RightRing, "o"),
        Letter({u, 10, {"Panel96"}, {"EKP23"}, {"EK23"}}, RightLittle, "p"),
        Symbol({u, 11, {"Panel98"}, {"EKP24"}, {"EK24"}}, RightLittle, "[", "BracketLeft ブラケット左", 16, "{", {}, "BraceLeft ブレース左"),
        Symbol({u, 12, {"Panel100"}, {"EKP25"}, {"EK25"}}, RightLittle, "]", "BracketRight ブラケット右", 20, "}", {}, "BraceRight ブレース右"),

        Letter({h, 1, {"Panel103"}, {"EKP26"}, {"EK26"}}, LeftLittle, "a"),
        Letter({h, 2, {"Panel105"}, {"EKP27"}, {"EK27"}}, LeftRing, "s"),
        Letter({h, 3, {"Panel107"}, {"EKP28"}, {"EK28"}}, LeftMiddle, "d"),
        HomeLetter({h, 4, {"Panel109"}, {"EKP29"}, {"EK29"}}, LeftIndex, "f", "左人差し指【ホームポジション】"),
        Letter({h, 5, {"Panel111"}, {"EKP30"}, {"EK30"}}, LeftIndex, "g"),
        Letter({h, 6, {"Panel113"}, {"EKP31"}, {"EK31"}}, RightIndex, "h"),
        HomeLetter({h, 7, {"Panel115"}, {"EKP32"}, {"EK32"}}, RightIndex, "j", "右人差し指【ホームポジション】"),
        Letter({h, 8, {"Panel117"}, {"EKP33"}, {"EK33"}}, RightMiddle, "k"),
        Letter({h, 9, {"Panel119"}, {"EKP34"}, {"EK34"}}, RightRing, "l"),
        Symbol({h, 10, {"Panel121"}, {"EKP35"}, {"EK35"}}, RightLittle, ";", "Semicolon セミコロン", 20, ":", {}, "Colon コロン"),
        Symbol({h, 11, {"Panel123"}, {"EKP36"}, {"EK36"}}, RightLittle, "'", "Apostrophe シングルクォーテーション", 20, "\"", 16, "QuoteDbl ダブルクォーテーション"),
        Symbol({h, 12, {"Panel125"}, {"EKP37"}, {"EK37"}}, RightLittle, "＼", "Backslash バックスラッシュ", 11, "|", 20, "Bar パイプ"),

        Letter({l, 1, {"Panel128"}, {"EKP38"}, {"EK38"}}, LeftLittle, "z"),
        Letter({l, 2, {"Panel130"}, {"EKP39"}, {"EK39"}}, LeftRing, "x"),
        Letter({l, 3, {"Panel132"}, {"EKP40"}, {"EK40"}}, LeftMiddle, "c"),
        Letter({l, 4, {"Panel134"}, {"EKP41"}, {"EK41"}}, LeftIndex, "v"),
        Letter({l, 5, {"Panel136"}, {"EKP42"}, {"EK42"}}, LeftIndex, "b"),
        Letter({l, 6, {"Panel138"}, {"EKP43"}, {"EK43"}}, RightIndex, "n"),
        Letter({l, 7, {"Panel140"}, {"EKP44"}, {"EK44"}}, RightIndex, "m"),
        Symbol({l, 8, {"Panel142"}, {"EKP45"}, {"EK45"}}, RightMiddle, ",", "Comma カンマ", 20, "<", 16, "Less ギュメ左"),
        Symbol({l, 9, {"Panel144"}, {"EKP46"}, {"EK46"}}, RightRing, ".", "Period ピリオド（ドット）", 20, ">", 16, "Greater ギュメ右"),
        Symbol({l, 10, {"Panel146"}, {"EKP47"}, {"EK47"}}, RightLittle, "/", "Slash スラッシュ", 16, "?", {}, "Question クェッション（クェスチョン）"),
    };
}();
// clang-format on

// ---------------------------------------------------------------- key maps

// Which typed character lights a key in each face, and the colour the key's
// square goes back to afterwards, read off the key tables: the captions name
// the characters, except that the full-width "＼" keys are lit by the ASCII
// backslash, "&&" by "&", and an empty face (the Japanese "0" shifted) by none.
struct KeyMapEntry {
    Element innerPanel;
    char unshifted;
    std::optional<char> shifted;
    Rgb returnColour;
};

namespace keycap_detail {
// The character that lights a key showing this caption: "&&" draws one "&",
// the full-width "＼" is typed as the ASCII backslash, an empty face has none.
constexpr std::optional<char> LitBy(std::string_view caption) {
    if (caption.empty()) return std::nullopt;
    if (caption == "&&") return '&';
    if (caption == "＼") return '\\';
    return caption[0];
}

template <std::size_t N>
constexpr std::array<KeyMapEntry, N> MapOf(const std::array<KeyCap, N>& keys) {
    std::array<KeyMapEntry, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const KeyCap& k = keys[i];
        out[i] = {k.InnerPanel, *LitBy(k.Caption), LitBy(k.ShiftCaption),
                  k.Home ? colour::olive : colour::black};
    }
    return out;
}
}  // namespace keycap_detail

inline constexpr auto JapaneseKeyMap = keycap_detail::MapOf(JapaneseKeyCaps);
inline constexpr auto EnglishKeyMap = keycap_detail::MapOf(EnglishKeyCaps);

// ---------------------------------------------------------------- guides

struct Box {
    int left, top, width, height;
};

struct GuideRow {
    Element name;
    Box place;         // inside the keyboard panel
    int firstKeyLeft;  // the left of the first frame; the pitch is kKeyPitch
};

inline constexpr int kRowHeight = 60;
inline constexpr int kKeyPitch = 60;
inline constexpr int kKeyTop = 5;
inline constexpr int kFrameSize = 50;
inline constexpr int kInnerSize = 48;
inline constexpr Box kInnerPlace{1, 1, kInnerSize, kInnerSize};  // inside the frame
// A button inside its frame, a pixel in from each side.
constexpr Box ButtonPlace(Box frame) { return {1, 1, frame.width - 2, frame.height - 2}; }

inline constexpr std::string_view kShiftText = "Shift";
inline constexpr std::string_view kShiftHintUnshifted = "シフト状態にします";
inline constexpr std::string_view kShiftHintShifted = "シフト状態を解除します";
inline constexpr std::string_view kReturnText = "戻　る";
inline constexpr std::string_view kReturnHint = "練習モード選択画面に戻る";
inline constexpr std::string_view kNotePressedText = "Windows の場合";
// The backslash key while its note is pressed: the byte a Japanese font draws as a yen sign.
inline constexpr std::string_view kBackslashPressedCaption = "\\";
inline constexpr int kBackslashPressedLeft = 16;

// The toggle that marks the keys of the step-by-step drill. Its frame is
// narrower than the other buttons': the Japanese board leaves no more room
// beside the shift button.
inline constexpr std::string_view kPathText = "ステップ";
inline constexpr std::string_view kPathName = "ステップのキー";
inline constexpr std::string_view kPathHintUnmarked = "ステップ練習で使えるキーを示します";
inline constexpr std::string_view kPathHintMarked = "すべてのキーを指の色に戻します";
inline constexpr int kPathFrameWidth = 62, kPathFrameGap = 6;
// Frames and captions of the keys while the path's keys are marked: grey for
// a key still locked, darker for one the path never asks.
inline constexpr Rgb kLockedKeyColour{128, 128, 128};
inline constexpr Rgb kOffPathKeyColour{64, 64, 64};

struct KeyGuide {
    Element panel;          // white, also listed with the main window
    Element keyboardPanel;  // black, at (1, 1) in the guide panel
    Box keyboardPlace;
    std::array<GuideRow, 4> rows;  // number, upper, home, lower
    Element shiftFrame;            // blue
    Box shiftFramePlace;           // inside the keyboard panel
    Element shiftButton;           // its text colour records the face shown
    Element returnFrame;           // white
    Box returnFramePlace;
    Element returnButton;
    Element pathFrame;  // blue, just left of the shift button's
    Box pathFramePlace;
    Element pathButton;  // a toggle: pressed in while the path's keys are marked
    Element note;        // the backslash note
    int noteLeft, noteTop;
    std::string_view noteText;
    Element backslashLabel;  // the full-width "＼" key whose caption the note changes
    std::span<const KeyCap> keys;
    std::span<const KeyMapEntry> map;
};

namespace keycap_detail {
inline constexpr Box kJapaneseShift{72, 272, 100, 40}, kEnglishShift{128, 272, 100, 40};
// The path's toggle beside a shift button's frame, on its left.
constexpr Box LeftOf(Box shift) {
    return {shift.left - kPathFrameGap - kPathFrameWidth, shift.top, kPathFrameWidth, shift.height};
}
}  // namespace keycap_detail

inline constexpr KeyGuide JapaneseGuide{
    el::KeyPanel,
    gel::KeyBoadPanel,
    {1, 1, 798, 328},
    {{{gel::saijyodan, {10, 10, 780, kRowHeight}, 5},
      {gel::jyoudan, {40, 70, 720, kRowHeight}, 5},
      {gel::chudan, {55, 130, 720, kRowHeight}, 5},
      {gel::gedan, {75, 190, 660, kRowHeight}, 5}}},
    gel::Panel10,
    keycap_detail::kJapaneseShift,
    gel::ShiftButton,
    gel::Owari_1,
    {200, 272, 100, 40},
    gel::Owari,
    gel::PathFrame,
    keycap_detail::LeftOf(keycap_detail::kJapaneseShift),
    gel::PathButton,
    gel::Label13,
    330,
    280,
    "下段の [ ＼ ] は Windows では [ \\ ] になります。",
    gel::K48,
    JapaneseKeyCaps,
    JapaneseKeyMap,
};

inline constexpr KeyGuide EnglishGuide{
    el::EKeyPanel,
    gel::EKeyBoardPanel,
    {1, 1, 848, 328},
    {{{gel::Esaijyodan, {16, 10, 800, kRowHeight}, 9},
      {gel::Ejyoudan, {96, 70, 720, kRowHeight}, 5},
      {gel::Echudan, {111, 130, 720, kRowHeight}, 5},
      {gel::Egedan, {131, 190, 660, kRowHeight}, 5}}},
    gel::Panel152,
    keycap_detail::kEnglishShift,
    gel::EShift,
    gel::Panel150,
    {256, 272, 100, 40},
    gel::EOwari,
    gel::EPathFrame,
    keycap_detail::LeftOf(keycap_detail::kEnglishShift),
    gel::EPathButton,
    gel::Label14,
    386,
    280,
    "中段の [ ＼ ] は Windows では [ \\ ] になります。",
    gel::EK37,
    EnglishKeyCaps,
    EnglishKeyMap,
};

// ---------------------------------------------------------------- lookups

enum class Face : std::uint8_t { Unshifted, Shifted };

constexpr const GuideRow* FindRow(const KeyGuide& g, Element row) {
    for (const GuideRow& r : g.rows)
        if (r.name == row) return &r;
    return nullptr;
}

// The frame's place inside its row.
constexpr Box FramePlace(const KeyGuide& g, const KeyCap& k) {
    const GuideRow* r = FindRow(g, k.Row);
    const int first = r ? r->firstKeyLeft : 0;
    return {first + kKeyPitch * (k.Position - 1), kKeyTop, kFrameSize, kFrameSize};
}

constexpr const KeyCap* FindKey(const KeyGuide& g, Element innerOrLabel) {
    for (const KeyCap& k : g.keys)
        if (k.InnerPanel == innerOrLabel || k.CaptionLabel == innerOrLabel) return &k;
    return nullptr;
}

// At most two keys share a character (the two backslash keys of the Japanese board).
inline constexpr std::size_t kMaxLitKeys = 2;

struct LitKeys {
    std::array<const KeyMapEntry*, kMaxLitKeys> keys{};
    std::size_t count = 0;
    constexpr auto begin() const { return keys.begin(); }
    constexpr auto end() const { return keys.begin() + count; }
    constexpr bool empty() const { return count == 0; }
};

// The keys a typed character lights on a guide showing the given face, in
// table order. Only the printable ASCII characters can light anything.
constexpr LitKeys KeysLitBy(std::span<const KeyMapEntry> map, Face face, char32_t typed) {
    LitKeys lit;
    if (typed < 0x21 || typed > 0x7E) return lit;
    const char c = static_cast<char>(typed);
    for (const KeyMapEntry& e : map) {
        const std::optional<char> holds =
            face == Face::Unshifted ? std::optional<char>(e.unshifted) : e.shifted;
        if (holds == c && lit.count < kMaxLitKeys) lit.keys[lit.count++] = &e;
    }
    return lit;
}

namespace keycap_detail {
// Every character lights at most kMaxLitKeys keys, and keys lit together go
// back to the same colour, so one flash can take them all. (Indices, not
// pointers: the sanitizer build cannot compare pointers at compile time.)
constexpr bool LitTogetherAgree(std::span<const KeyMapEntry> map) {
    for (const Face face : {Face::Unshifted, Face::Shifted}) {
        for (char32_t c = 0x21; c <= 0x7E; ++c) {
            std::size_t n = 0, first = 0;
            for (std::size_t i = 0; i < map.size(); ++i) {
                const KeyMapEntry& e = map[i];
                const std::optional<char> holds =
                    face == Face::Unshifted ? std::optional<char>(e.unshifted) : e.shifted;
                if (holds != static_cast<char>(c)) continue;
                if (n == 0) first = i;
                if (++n > kMaxLitKeys || !(map[first].returnColour == e.returnColour)) return false;
            }
        }
    }
    return true;
}

constexpr bool HasKey(const KeyGuide& g, Element label) {
    for (const KeyCap& k : g.keys)
        if (k.CaptionLabel == label) return true;
    return false;
}
}  // namespace keycap_detail

static_assert(keycap_detail::LitTogetherAgree(JapaneseKeyMap));
static_assert(keycap_detail::LitTogetherAgree(EnglishKeyMap));
static_assert(keycap_detail::HasKey(JapaneseGuide, JapaneseGuide.backslashLabel));
static_assert(keycap_detail::HasKey(EnglishGuide, EnglishGuide.backslashLabel));

}  // namespace fuwa
