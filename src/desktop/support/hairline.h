#pragma once

#include <QColor>
#include <QLineF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace vrk {

// One-pixel lines that stay even at fractional scales. A pen of one logical pixel is 1.5
// device pixels at 150 %, which the pixel grid draws 1 and 2 pixels wide by turns, and a
// line on a widget's edge that lands between two device pixels is cut away by the clip.
// A horizontal or vertical line is therefore filled as a band of whole device pixels (1 at
// 150 %, 2 at 200 %) at the start of the logical pixel it stands for: always the same
// width, always inside that pixel. Slanted lines take a cosmetic pen of that width.
inline void DrawHairline(QPainter& painter, const QLineF& line, const QColor& colour) {
    const QPaintDevice* device = painter.device();
    const qreal ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
    const qreal width = std::max<qreal>(1.0, std::floor(ratio)) / ratio;
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (line.y1() == line.y2()) {
        const qreal left = std::min(line.x1(), line.x2());
        painter.fillRect(QRectF(left, line.y1(), std::abs(line.dx()) + 1, width), colour);
    } else if (line.x1() == line.x2()) {
        const qreal top = std::min(line.y1(), line.y2());
        painter.fillRect(QRectF(line.x1(), top, width, std::abs(line.dy()) + 1), colour);
    } else {
        QPen pen(colour);
        pen.setCosmetic(true);
        pen.setWidthF(width * ratio);
        const QPen before = painter.pen();
        painter.setPen(pen);
        painter.drawLine(line);
        painter.setPen(before);
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace vrk
