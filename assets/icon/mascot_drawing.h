// The program icon: ふわりん, the fluffy mascot of assets/mascot.xpm, drawn
// with vector paths so it stays clean from 16 px up. One drawing feeds both
// outputs, the PNGs (through QPainter) and the SVG (as text).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>

#include <vector>

namespace fuwa::icon {

// One drawing step. Clip steps nest: PushClip narrows what later steps paint
// until the matching PopClip.
struct Step {
    enum Kind { Fill, Stroke, PushClip, PopClip };
    Kind kind;
    QPainterPath path;
    QColor color;
    double width = 0;  // Stroke only
};

// The mascot for an icon of `pixels` square. Coordinates are in a 32 x 32
// design space; small sizes get thicker lines and larger features so that
// each stays at least a pixel wide.
std::vector<Step> MascotSteps(int pixels);

QImage Render(const std::vector<Step>& steps, int pixels);

// A standalone SVG document of the steps, viewBox 0 0 32 32.
QString ToSvg(const std::vector<Step>& steps);

}  // namespace fuwa::icon
