// The four faces the screens are designed in. None of them ships with Linux,
// so each maps to the IPA font of the same kind, or to any Japanese font.
#pragma once

#include <QFont>
#include <string_view>

namespace fuwa {

inline constexpr std::string_view kPGothic = "ＭＳ Ｐゴシック";
inline constexpr std::string_view kGothic = "ＭＳ ゴシック";
inline constexpr std::string_view kPMincho = "ＭＳ Ｐ明朝";
inline constexpr std::string_view kMincho = "ＭＳ 明朝";

// Registers the substitutions once per process; call after the application
// object exists.
void InstallFontSubstitutions();

// A font by face and character height in pixels (the em height, without the
// internal leading), in logical pixels.
QFont MakeFont(std::string_view face, int pixelHeight, bool bold = false, bool italic = false);

}  // namespace fuwa
