#include "mascot.h"

#include <QImage>

namespace fuwa {

QPixmap MascotPixmap() {
    // An image, unlike a pixmap, may outlive the application object.
    static const QImage image(QStringLiteral(":/mascot.xpm"));
    return QPixmap::fromImage(image);
}

QIcon MascotIcon() { return QIcon(MascotPixmap()); }

}  // namespace fuwa
