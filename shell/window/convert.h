// Small bridges between the engine's plain types and Qt's.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

#include "screen.h"

namespace fuwa {

QString ToQString(std::string_view utf8);
std::string ToUtf8(const QString& s);

inline QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }
Rgb ToRgb(const QColor& c);

// The primary screen in logical pixels (1024 x 768 when there is none).
QRect PrimaryScreenRect();

}  // namespace fuwa
