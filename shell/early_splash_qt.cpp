#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

#include "early_splash.h"

namespace fuwa {

namespace {

// What the real splash shows, as the early window would show it: only on
// X11 and where pixels are points, since the picture is put there as it is.
std::optional<SplashPicture> PictureOf(QWidget& splash) {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || splash.devicePixelRatioF() != 1.0 ||
        splash.screen() == nullptr)
        return std::nullopt;
    const QImage image = splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect place = splash.geometry();
    const QSize screen = splash.screen()->virtualSize();
    SplashPicture p{place.x(), place.y(), image.width(), image.height(), screen.width(), screen.height(), {}};
    p.pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) p.pixels.push_back(row[x] & 0xffffffu);
    }
    return p;
}

}  // namespace

void HandOver(EarlySplash& early, QWidget& splash) {
    early.handOver(PictureOf(splash), [] {
#if QT_CONFIG(xcb)
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_connection_t* c = x11->connection();
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        }
#endif
    });
}

}  // namespace fuwa
