#pragma once

#include <QColor>
#include <QPaintDevice>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace vrk {

// A one-pixel line that stays even at fractional scales: a pen of one logical pixel
// becomes 1.5 device pixels at 150 %, which the pixel grid draws 1 and 2 pixels wide by
// turns, or not at all on a widget's edge. A cosmetic pen of whole device pixels (1 at
// 150 %, 2 at 200 %) is the same width wherever it lies.
inline QPen HairlinePen(const QColor& colour, const QPaintDevice* device) {
    const qreal ratio = device != nullptr ? device->devicePixelRatioF() : 1.0;
    QPen pen(colour);
    pen.setCosmetic(true);
    pen.setWidthF(std::max<qreal>(1.0, std::floor(ratio)));
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

} // namespace vrk
