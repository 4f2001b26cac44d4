// Writes the program icon into a hicolor tree under the folder given:
// <size>x<size>/apps/fuwarin.png for every size desktops ask for, and
// scalable/apps/fuwarin.svg. With --preview FILE it writes one sheet of all
// sizes, enlarged without smoothing, on a light and a dark ground.
#include <QDir>
#include <QFile>
#include <QPainter>

#include <cstdio>
#include <cstring>

#include "mascot_drawing.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteTree(const QString& root) {
    for (const int size : kSizes) {
        // One arg() call fills both places marked %2, so size 16 gives 16x16/apps.
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(root).arg(size);
        const QString file = dir + QStringLiteral("/fuwarin.png");
        // Saving does not create folders, so mkpath() has to come first; it also succeeds when the
        // folder already exists. The first failure ends the run and leaves the files written so
        // far.
        if (!QDir().mkpath(dir) ||
            !fuwa::icon::Render(fuwa::icon::MascotSteps(size), size).save(file, "PNG")) {
            std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    const QString dir = root + QStringLiteral("/scalable/apps");
    QFile svg(dir + QStringLiteral("/fuwarin.svg"));
    // QFile buffers its writes, so an error such as a full disk may show only at the flush.
    if (!QDir().mkpath(dir) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        svg.write(fuwa::icon::ToSvg(fuwa::icon::MascotSteps(256)).toUtf8()) < 0 || !svg.flush()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", qPrintable(svg.fileName()));
        return false;
    }
    return true;
}

bool WritePreview(const QString& file) {
    constexpr int kZoom = 4;
    constexpr int kGap = 8;
    int width = kGap;
    // The six sizes up to 64 are enlarged and take 824 pixels, the two larger ones 384 and the
    // nine gaps 72, so the sheet is 1280 wide. A row is 272 high, which fits both 64 enlarged four
    // times and 256 as it is.
    for (const int size : kSizes) width += (size <= 64 ? size * kZoom : size) + kGap;
    const int rowHeight = 64 * kZoom + 2 * kGap;
    QImage sheet(width, 2 * rowHeight, QImage::Format_ARGB32);
    QPainter p(&sheet);
    p.fillRect(0, 0, width, rowHeight, QColor(0xF0, 0xF0, 0xF0));
    p.fillRect(0, rowHeight, width, rowHeight, QColor(0x30, 0x30, 0x38));
    int x = kGap;
    for (const int size : kSizes) {
        const QImage icon = fuwa::icon::Render(fuwa::icon::MascotSteps(size), size);
        const int shown = size <= 64 ? size * kZoom : size;
        // The fast mode repeats pixels without blending, so each pixel of a small icon shows as a
        // 4 x 4 block.
        const QImage big = icon.scaled(shown, shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        p.drawImage(x, kGap, big);
        p.drawImage(x, rowHeight + kGap, big);
        x += shown + kGap;
    }
    p.end();
    return sheet.save(file, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
    // This form has three arguments and must be tested before the check below, which would answer
    // it with the usage text.
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) {
        return WritePreview(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon FOLDER | make_icon --preview FILE.png\n");
        return 2;
    }
    return WriteTree(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
