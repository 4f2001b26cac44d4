#include "looks.h"

#include <array>

#include "fonts.h"

namespace fuwa {

namespace {

using namespace colour;
constexpr std::string_view kVersionHint = "バージョン情報|バージョン情報を表示します。";

constexpr std::array kLooks{
    // clang-format off
    // menu
    Look{"FuwaForm1",   {},       0,   false, false, black,   {},      {}, false},
    Look{"Panel1",      {},       0,   false, false, lime,    {},      {}, false},
    Look{"OKButton1",   kPGothic, 20,  true,  false, black,   aqua,    "開始|開始します。", true},
    Look{"Panel2",      {},       0,   false, false, lime,    {},      {}, false},
    Look{"ExitButton1", kPGothic, 20,  true,  false, black,   red,     "終了|終了します。", true},
    Look{"Panel3",      {},       0,   false, false, blue,    {},      {}, false},
    Look{"Panel4",      kPGothic, 20,  true,  false, black,   yellow,  kVersionHint, true},
    Look{"Panel5",      kPGothic, 20,  true,  false, black,   aqua,    kVersionHint, true},
    Look{"ModeSelect",  kPGothic, 16,  true,  false, black,   white,   {}, false},
    Look{"KeySelect",   kPGothic, 16,  true,  false, black,   white,   {}, false},
    Look{"SoundSelect", kPGothic, 16,  true,  false, black,   white,   {}, false},
    Look{"Label3",      kGothic,  27,  false, false, {},      aqua,    {}, false},
    Look{"Label6",      kGothic,  27,  false, false, {},      aqua,    {}, false},
    Look{"Label12",     kPMincho, 27,  true,  false, {},      lime,    {}, false},
    // drill display
    Look{"Panel6",      {},       0,   false, false, fuchsia, {},      {}, false},
    Look{"Panel7",      {},       0,   false, false, black,   {},      {}, false},
    Look{"Label1",      kPGothic, 133, false, false, black,   white,   {}, false},
    Look{"Label2",      kPGothic, 133, false, false, black,   olive,   {}, false},
    // results
    Look{"Label5",      kPMincho, 40,  false, false, {},      yellow,  {}, false},
    Look{"Panel8",      {},       0,   false, false, yellow,  {},      {}, false},
    Look{"Panel9",      {},       0,   false, false, black,   {},      {}, false},
    Look{"Label7",      kMincho,  20,  true,  false, black,   lime,    {}, false},
    Look{"Label8",      kMincho,  20,  true,  false, {},      aqua,    {}, false},
    Look{"Label9",      kMincho,  20,  true,  false, {},      red,     {}, false},
    Look{"PanelNigate", {},       0,   false, false, red,     {},      {}, false},
    Look{"Panel11",     {},       0,   false, false, black,   {},      {}, false},
    Look{"Label4",      kMincho,  20,  true,  false, {},      fuchsia, {}, false},
    Look{"Nigate",      kPGothic, 80,  false, false, {},      white,   {}, false},
    Look{"PanelTokui",  {},       0,   false, false, aqua,    {},      {}, false},
    Look{"Panel13",     {},       0,   false, false, black,   {},      {}, false},
    Look{"Label10",     kMincho,  20,  true,  false, {},      aqua,    {}, false},
    Look{"Tokui",       kPGothic, 80,  false, false, {},      white,   {}, false},
    Look{"KP",          {},       0,   false, false, lime,    {},      {}, false},
    Look{"kentei",      {},       0,   false, false, black,   {},      {}, false},
    Look{"Label11",     kPMincho, 23,  true,  false, {},      fuchsia, {}, false},
    Look{"kyu",         kPMincho, 29,  true,  false, {},      yellow,  {}, false},
    Look{"mojisuu",     kPGothic, 20,  false, false, {},      white,   {}, false},
    // keyboard guides
    Look{"KeyPanel",    {},       0,   false, false, white,   {},      {}, false},
    Look{"EKeyPanel",   {},       0,   false, false, white,   {},      {}, false},
    // clang-format on
};

}  // namespace

const Look* LookFor(std::string_view name) {
    for (const Look& look : kLooks)
        if (look.name == name) return &look;
    return nullptr;
}

std::string_view ShortHint(std::string_view hint) { return hint.substr(0, hint.find('|')); }

}  // namespace fuwa
