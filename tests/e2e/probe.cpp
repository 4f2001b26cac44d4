// A small helper for the end-to-end test and the screenshot script, so that
// they need no image packages:
//   fuwa_probe grab OUT.png
//       the whole X screen into a PNG
//   fuwa_probe pixel IN.png X Y
//       prints "R G B"
//   fuwa_probe count IN.png X Y W H R G B
//       prints how many pixels of the box have that colour
//   fuwa_probe which IN.png X Y W H FACE PX BOLD R,G,B left|centre TEXT...
//       reads a label: draws each candidate TEXT in the program's font into a
//       W x H box on black (at its top-left, or centred as the drill centres
//       its target) and prints the candidate that matches the screen best
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "fonts.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: fuwa_probe grab OUT.png\n"
                 "       fuwa_probe pixel IN.png X Y\n"
                 "       fuwa_probe count IN.png X Y W H R G B\n"
                 "       fuwa_probe which IN.png X Y W H FACE PX BOLD R,G,B left|centre TEXT...\n");
    return 2;
}

QImage Load(const char* path) {
    QImage image(QString::fromLocal8Bit(path));
    if (image.isNull()) std::fprintf(stderr, "fuwa_probe: cannot read %s\n", path);
    return image.convertToFormat(QImage::Format_RGB32);
}

// What the label shows: its text drawn in the label's font and colour on
// black, the way the program draws it.
QImage Render(const QString& text, const QFont& font, const QColor& colour, int w, int h,
              bool centre) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(colour);
    const QFontMetrics fm(font);
    int x = 0, y = 0;
    if (centre) {
        x = (w - fm.horizontalAdvance(text)) / 2;
        y = (h - fm.height()) / 2;
    }
    p.drawText(x, y + fm.ascent(), text);
    return image;
}

long long Distance(const QImage& a, const QImage& b) {
    long long d = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            d += std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                 std::abs(qBlue(pa[x]) - qBlue(pb[x]));
    }
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string cmd = argv[1];

    if (cmd == "pixel" && argc == 5) {
        const QImage image = Load(argv[2]);
        const int x = std::atoi(argv[3]), y = std::atoi(argv[4]);
        if (!image.valid(x, y)) return 1;
        const QColor c = image.pixelColor(x, y);
        std::printf("%d %d %d\n", c.red(), c.green(), c.blue());
        return 0;
    }
    if (cmd == "count" && argc == 10) {
        const QImage image = Load(argv[2]);
        if (image.isNull()) return 1;
        const QRect box(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        const QColor want(std::atoi(argv[7]), std::atoi(argv[8]), std::atoi(argv[9]));
        long n = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.valid(x, y) && image.pixelColor(x, y) == want) ++n;
        std::printf("%ld\n", n);
        return 0;
    }

    QGuiApplication app(argc, argv);
    if (cmd == "grab" && argc == 3) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
        if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
            std::fprintf(stderr, "fuwa_probe: could not grab the screen into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (cmd == "which" && argc >= 13) {
        fuwa::InstallFontSubstitutions();
        const QImage image = Load(argv[2]);
        if (image.isNull()) return 1;
        const QRect box(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
        const QFont font = fuwa::MakeFont(argv[7], std::atoi(argv[8]), std::atoi(argv[9]) != 0);
        const QStringList rgb = QString::fromLatin1(argv[10]).split(u',');
        if (rgb.size() != 3) return Usage();
        const QColor colour(rgb[0].toInt(), rgb[1].toInt(), rgb[2].toInt());
        const bool centre = std::strcmp(argv[11], "centre") == 0;
        const QImage shown = image.copy(box);
        long long best = std::numeric_limits<long long>::max();
        int bestIndex = -1;
        for (int i = 12; i < argc; ++i) {
            const QString text = QString::fromUtf8(argv[i]);
            const long long d = Distance(shown, Render(text, font, colour, box.width(), box.height(), centre));
            std::fprintf(stderr, "fuwa_probe: %lld %s\n", d, argv[i]);
            if (d < best) best = d, bestIndex = i;
        }
        std::printf("%s\n", argv[bestIndex]);
        return 0;
    }
    return Usage();
}
