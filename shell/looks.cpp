#include "looks.h"

#include <array>

#include "elements.h"
#include "fonts.h"

namespace fuwa {

namespace {

using namespace colour;
constexpr std::string_view kVersionHint = "バージョン情報|バージョン情報を表示します。";

constexpr std::array kLooks{
    // clang-format off
    // menu
    Look{el::FuwaForm1,   {},       0,   false, false, black,   {},      {}, false},
    Look{el::Panel1,      {},       0,   false, false, lime,    {},      {}, false},
    Look{el::OKButton1,   kPGothic, 20,  true,  false, black,   aqua,    "開始|開始します。", true},
    Look{el::Panel2,      {},       0,   false, false, lime,    {},      {}, false},
    Look{el::ExitButton1, kPGothic, 20,  true,  false, black,   red,     "終了|終了します。", true},
    Look{el::Panel3,      {},       0,   false, false, blue,    {},      {}, false},
    Look{el::Panel4,      kPGothic, 20,  true,  false, black,   yellow,  kVersionHint, true},
    Look{el::Panel5,      kPGothic, 20,  true,  false, black,   aqua,    kVersionHint, true},
    Look{el::ModeSelect,  kPGothic, 16,  true,  false, black,   white,   {}, false},
    Look{el::KeySelect,   kPGothic, 16,  true,  false, black,   white,   {}, false},
    Look{el::SoundSelect, kPGothic, 16,  true,  false, black,   white,   {}, false},
    Look{el::Label3,      kGothic,  27,  false, false, {},      aqua,    {}, false},
    Look{el::Label6,      kGothic,  27,  false, false, {},      aqua,    {}, false},
    Look{el::Label12,     kPMincho, 27,  true,  false, {},      lime,    {}, false},
    // drill display
    Look{el::Panel6,      {},       0,   false, false, fuchsia, {},      {}, false},
    Look{el::Panel7,      {},       0,   false, false, black,   {},      {}, false},
    Look{el::Label1,      kPGothic, 133, false, false, black,   white,   {}, false},
    Look{el::Label2,      kPGothic, 133, false, false, black,   olive,   {}, false},
    // results
    Look{el::Label5,      kPMincho, 40,  false, false, {},      yellow,  {}, false},
    Look{el::Panel8,      {},       0,   false, false, yellow,  {},      {}, false},
    Look{el::Panel9,      {},       0,   false, false, black,   {},      {}, false},
    Look{el::Label7,      kMincho,  20,  true,  false, black,   lime,    {}, false},
    Look{el::Label8,      kMincho,  20,  true,  false, {},      aqua,    {}, false},
    Look{el::Label9,      kMincho,  20,  true,  false, {},      red,     {}, false},
    Look{el::PanelNigate, {},       0,   false, false, red,     {},      {}, false},
    Look{el::Panel11,     {},       0,   false, false, black,   {},      {}, false},
    Look{el::Label4,      kMincho,  20,  true,  false, {},      fuchsia, {}, false},
    Look{el::Nigate,      kPGothic, 80,  false, false, {},      white,   {}, false},
    Look{el::PanelTokui,  {},       0,   false, false, aqua,    {},      {}, false},
    Look{el::Panel13,     {},       0,   false, false, black,   {},      {}, false},
    Look{el::Label10,     kMincho,  20,  true,  false, {},      aqua,    {}, false},
    Look{el::Tokui,       kPGothic, 80,  false, false, {},      white,   {}, false},
    Look{el::KP,          {},       0,   false, false, lime,    {},      {}, false},
    Look{el::kentei,      {},       0,   false, false, black,   {},      {}, false},
    Look{el::Label11,     kPMincho, 23,  true,  false, {},      fuchsia, {}, false},
    Look{el::kyu,         kPMincho, 29,  true,  false, {},      yellow,  {}, false},
    Look{el::mojisuu,     kPGothic, 20,  false, false, {},      white,   {}, false},
    // keyboard guides
    Look{el::KeyPanel,    {},       0,   false, false, white,   {},      {}, false},
    Look{el::EKeyPanel,   {},       0,   false, false, white,   {},      {}, false},
    // clang-format on
};

}  // namespace

const Look* LookFor(std::string_view name) {
    for (const Look& look : kLooks)
        if (look.name.name == name) return &look;
    return nullptr;
}

std::string_view ShortHint(std::string_view hint) { return hint.substr(0, hint.find('|')); }

}  // namespace fuwa
