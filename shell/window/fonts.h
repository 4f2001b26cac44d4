// The four faces the screens are designed in (elements.h). None of them
// ships with Linux, so each maps to the IPA font of the same kind, or to any
// Japanese font.
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

#include "elements.h"

namespace fuwa {

// Registers the substitutions once per process; call after the application
// object exists.
void InstallFontSubstitutions();

// A font by face and character height in pixels (the em height, without the
// internal leading), in logical pixels.
QFont MakeFont(std::string_view face, int pixelHeight, bool bold = false, bool italic = false);
inline QFont MakeFont(const Font& f) { return MakeFont(f.face, f.pixelHeight, f.bold, f.italic); }

// The characters of a few of the program's own texts that the installed fonts
// cannot draw in the four faces (fallbacks included); empty when all can.
QString MissingJapaneseGlyphs();

// The one-line message, in Japanese and English, naming the packages to install.
QString NoJapaneseFontMessage();

// Says once, through the error box and standard error, when the Japanese texts
// would show as empty boxes; the program goes on either way. Returns whether
// the fonts are there.
bool CheckJapaneseFont();

}  // namespace fuwa
