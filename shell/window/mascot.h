// The mascot: a small hand-drawn character, 32 x 32, transparent around it.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace fuwa {

QPixmap MascotPixmap();
QIcon MascotIcon();

}  // namespace fuwa
