/*
 * Describes the mascot once as a list of paint steps and turns that list into pixels or SVG text.
 * MascotSteps() lays the shapes out from back to front, so the order of its steps is part of the
 * drawing: later ones cover earlier ones. Render() replays them through a scaled QPainter and
 * ToSvg() writes one element or group for each shape or clip. Both need every PushClip matched by
 * a PopClip. For Render(), pass the same pixel size that the steps were made for, because line
 * widths and eye positions depend on it.
 */
#include "mascot_drawing.h"

#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace fuwa::icon {

namespace {

// The colours of assets/mascot.xpm.
const QColor kOutline(0x5A, 0x3C, 0x28);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kShade(0xE6, 0xDC, 0xF0);
const QColor kCheek(0xFF, 0x96, 0xB4);
const QColor kEye(0x00, 0x00, 0x00);
const QColor kMouth(0xD2, 0x3C, 0x50);
const QColor kLeaf(0x3C, 0xB4, 0x3C);
const QColor kLeafDark(0x1E, 0x78, 0x28);

QPainterPath Ellipse(double cx, double cy, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), rx, ry);
    return p;
}

// A round, soft body, a little flatter on top than below, like a rice cake.
QPainterPath Body() {
    // Four curves run from the top centre over the left side, the bottom and the right side,
    // mirrored about x = 16. At each joint the control points on both sides lie on one horizontal
    // or vertical line; moving only one of them would put a corner in the outline.
    QPainterPath p;
    p.moveTo(16, 9.8);
    p.cubicTo(6.6, 9.8, 3.0, 12.6, 3.0, 19.0);
    p.cubicTo(3.0, 25.4, 8.0, 27.8, 16, 27.8);
    p.cubicTo(24.0, 27.8, 29.0, 25.4, 29.0, 19.0);
    p.cubicTo(29.0, 12.6, 25.4, 9.8, 16, 9.8);
    p.closeSubpath();
    return p;
}

QPainterPath Leaf(QPointF base, QPointF tip, double halfWidth) {
    const QPointF d = tip - base;
    const double len = std::hypot(d.x(), d.y());
    // This is the base-to-tip direction turned by 90 degrees and scaled to halfWidth; one edge
    // bends towards it and the other away. It shifts control points, not the curve itself, so
    // halfway along the leaf reaches only about 0.71 of halfWidth to each side. Base and tip must
    // differ, since len is a divisor.
    const QPointF n(-d.y() / len * halfWidth, d.x() / len * halfWidth);
    QPainterPath p;
    p.moveTo(base);
    p.cubicTo(base + d * 0.25 + n, base + d * 0.7 + n * 0.9, tip);
    p.cubicTo(base + d * 0.7 - n * 0.9, base + d * 0.25 - n, base);
    p.closeSubpath();
    return p;
}

}  // namespace

std::vector<Step> MascotSteps(int pixels) {
    // A 16 px icon has k = 0.5, so a line of 1 / k = 2 units is one pixel there. At 256 px k is 8
    // and the fixed minimum of 0.95 units takes over, about 7.6 pixels.
    const double k = pixels / 32.0;  // pixels per design unit
    const bool small = pixels < 32;
    // Lines never thinner than one pixel, or they fade to a blur.
    const double line = std::max(0.95, 1.0 / k);

    const QPainterPath body = Body();
    const QPainterPath tuftLeft = Ellipse(13.5, 9.9, 2.6, 2.6);
    const QPainterPath tuftRight = Ellipse(18.5, 9.9, 2.6, 2.6);
    const QPainterPath feet = [] {
        // Both feet share one path, so they can be stroked, filled and used as a clip together.
        QPainterPath both = Ellipse(11.2, 28.3, 3.4, 2.0);
        both.addPath(Ellipse(20.8, 28.3, 3.4, 2.0));
        return both;
    }();

    std::vector<Step> s;
    auto fill = [&s](const QPainterPath& p, QColor c) { s.push_back({Step::Fill, p, c}); };
    auto stroke = [&s](const QPainterPath& p, QColor c, double w) { s.push_back({Step::Stroke, p, c, w}); };

    // One outline around the whole silhouette: every part stroked twice as
    // wide as the line, then filled over, leaves the line outside only.
    for (const QPainterPath* part : {&feet, &body, &tuftLeft, &tuftRight}) {
        stroke(*part, kOutline, 2 * line);
        fill(*part, kOutline);
    }
    // The real colours wait until all four outlines are down. Otherwise the stroke of a later part
    // would cut across the fill of an earlier one.
    fill(feet, kShade);
    fill(body, kWhite);
    // Lavender in the lower right, where the light does not reach.
    s.push_back({Step::PushClip, body, {}});
    fill(body, kShade);
    // The white copy, moved up and to the left, leaves a lavender crescent at the lower right.
    // Without the clip it would spill over the outline at the upper left.
    fill(body.translated(-1.5, -1.9), kWhite);
    s.push_back({Step::PopClip, {}, {}});
    // The feet tuck under the body: its edge shows over them.
    s.push_back({Step::PushClip, feet, {}});
    // Filling the body covered the line between it and the feet, so its edge is drawn again,
    // limited to the area of the feet.
    stroke(body, kOutline, line);
    s.push_back({Step::PopClip, {}, {}});
    // Filled without a new stroke, the tufts cover the body's outline beneath them and merge with
    // it into one white shape.
    fill(tuftLeft, kWhite);
    fill(tuftRight, kWhite);

    // The sprout growing from the dip between the two tufts.
    QPainterPath stem;
    // The stem starts within the tufts and ends where the right leaf begins, so no gap shows at
    // either end.
    stem.moveTo(16, 8.4);
    stem.cubicTo(16, 7.4, 15.9, 6.6, 16.3, 5.7);
    stroke(stem, kLeafDark, std::max(0.9, 1.0 / k));
    const double leafLine = std::max(0.6, 1.0 / k);
    for (const QPainterPath& leaf : {Leaf({16.2, 5.9}, {11.6, 4.3}, small ? 1.7 : 1.5),
                                     Leaf({16.3, 5.7}, {21.0, 2.0}, small ? 1.9 : 1.7)}) {
        // The stroke is centred on the leaf's edge and the fill then hides its inner half.
        stroke(leaf, kLeafDark, leafLine);
        fill(leaf, kLeaf);
    }

    // Eyes: tall black ovals. Below 48 px they are whole pixels, or the two
    // dots wash out to grey.
    for (const double cx : {11.0, 21.0}) {
        const double cy = 17.2;
        if (pixels < 48) {
            // Sizes and positions are rounded in pixels, then divided by k because Render()
            // multiplies by it again. At 16 px the left eye is 1 wide and 2 high, at column 5 and
            // row 8, which gives a rectangle at (10, 16) of 2 x 4 units. Its edges fall on pixel
            // borders, so antialiasing leaves them sharp.
            const double w = std::max(1.0, std::round(1.6 * k));
            const double h = std::max(2.0, std::round(3.8 * k));
            const double left = std::round(cx * k - w / 2);
            const double top = std::round(cy * k - h / 2);
            QPainterPath eye;
            eye.addRect(QRectF(left / k, top / k, w / k, h / k));
            fill(eye, kEye);
        } else {
            fill(Ellipse(cx, cy, 1.05, 1.95), kEye);
            fill(Ellipse(cx - 0.35, cy - 0.8, 0.42, 0.42), kWhite);
        }
    }
    for (const double cx : {7.3, 24.7}) fill(Ellipse(cx, 20.9, 1.9, small ? 1.1 : 1.0), kCheek);
    QPainterPath mouth;
    mouth.moveTo(14.6, 20.2);
    mouth.cubicTo(14.9, 21.9, 17.1, 21.9, 17.4, 20.2);
    stroke(mouth, kMouth, std::max(0.8, 0.9 / k));
    return s;
}

QImage Render(const std::vector<Step>& steps, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before painting.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(pixels / 32.0, pixels / 32.0);
    for (const Step& step : steps) {
        switch (step.kind) {
            case Step::Fill: p.fillPath(step.path, step.color); break;
            case Step::Stroke:
                p.strokePath(step.path,
                             QPen(step.color, step.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                break;
            case Step::PushClip:
                p.save();
                // Intersecting with the current clip is what makes nested clips narrow; the save()
                // before it lets PopClip bring back the outer one.
                p.setClipPath(step.path, Qt::IntersectClip);
                break;
            case Step::PopClip: p.restore(); break;
        }
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

namespace {

// Rounds to three decimals, and the 'g' format drops trailing zeros to keep the paths short.
QString Num(double v) { return QString::number(std::round(v * 1000) / 1000, 'g', 6); }

QString PathData(const QPainterPath& path) {
    QString d;
    QPointF start;
    QPointF last;
    // QPainterPath has no element for closing, so a subpath counts as closed when it ends where it
    // began. The stem and the mouth end elsewhere and stay open. This runs before each new subpath
    // and once after the last.
    auto close = [&] {
        if (!d.isEmpty() && last == start) d += QStringLiteral("Z");
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
            case QPainterPath::MoveToElement:
                close();
                d += QStringLiteral("M%1 %2").arg(Num(e.x), Num(e.y));
                start = last = e;
                break;
            case QPainterPath::LineToElement:
                d += QStringLiteral("L%1 %2").arg(Num(e.x), Num(e.y));
                last = e;
                break;
            case QPainterPath::CurveToElement: {
                // Qt stores a cubic curve as three elements in a row: the first control point, the
                // second and the end point. The index then skips the two read here.
                const QPainterPath::Element c2 = path.elementAt(i + 1);
                const QPainterPath::Element end = path.elementAt(i + 2);
                d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                         .arg(Num(e.x), Num(e.y), Num(c2.x), Num(c2.y), Num(end.x), Num(end.y));
                last = end;
                i += 2;
                break;
            }
            case QPainterPath::CurveToDataElement: break;  // consumed with its curve
        }
    }
    close();
    return d;
}

}  // namespace

QString ToSvg(const std::vector<Step>& steps) {
    QString out = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- ふわりん, the mascot of ふわりん先生; written by assets/icon/make_icon -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 32 32\">\n");
    // The clip counter only grows, so each id is unique in the document, while depth falls again
    // with each PopClip and serves only the indentation.
    int clips = 0;
    int depth = 0;
    for (const Step& step : steps) {
        const QString indent(2 * (depth + 1), QLatin1Char(' '));
        switch (step.kind) {
            case Step::Fill:
                out += indent + QStringLiteral("<path d=\"%1\" fill=\"%2\"/>\n")
                                    .arg(PathData(step.path), step.color.name());
                break;
            case Step::Stroke:
                out += indent + QStringLiteral(
                                    "<path d=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                                    "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
                                    .arg(PathData(step.path), step.color.name(), Num(step.width));
                break;
            case Step::PushClip: {
                const QString id = QStringLiteral("clip%1").arg(++clips);
                out += indent + QStringLiteral("<clipPath id=\"%1\"><path d=\"%2\"/></clipPath>\n")
                                    .arg(id, PathData(step.path));
                out += indent + QStringLiteral("<g clip-path=\"url(#%1)\">\n").arg(id);
                ++depth;
                break;
            }
            case Step::PopClip:
                --depth;
                // The indent computed above belongs to the group's contents; building it anew from
                // the lowered depth lines the closing tag up with its opening one.
                out += QString(2 * (depth + 1), QLatin1Char(' ')) + QStringLiteral("</g>\n");
                break;
        }
    }
    out += QStringLiteral("</svg>\n");
    return out;
}

}  // namespace fuwa::icon
