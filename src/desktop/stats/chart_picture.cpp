/*
 * Paints charts given as a list of primitives whose coordinates are in twips, turning them into
 * pixels at 15 twips each. ChartPicture keeps the current list and repaints whenever it is
 * replaced. It measures text in the same font it paints with, so callers can lay out text in twips
 * before handing the primitives over. PaintChartPrimitives walks the list once and carries the pen
 * width and the font forward as state for later lines and texts. The order of the primitives
 * therefore matters.
 */
#include "desktop/stats/chart_picture.h"

#include "desktop/support/hairline.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <type_traits>

namespace vrk {
namespace {

QPointF ToPixels(const ChartPoint& point) {
    // For example, a point at (1500, 300) twips lands at (100, 20) pixels.
    return {point.X / 15.0, point.Y / 15.0};
}

} // namespace

QFont ChartFont(int points) {
    QFont font(QStringLiteral("Arial"));
    // The family list lets Qt fall back to Liberation Sans where Arial is not installed.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    font.setPointSize(points);
    return font;
}

ChartPicture::ChartPicture(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    // The background takes the palette's Base colour instead of the Window colour and is filled
    // automatically before each paint.
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    setPalette(colours);
    setFont(ChartFont(8));
}

void ChartPicture::SetPrimitives(ChartPrimitives primitives) {
    primitives_ = std::move(primitives);
    update();
}

void ChartPicture::Clear() {
    SetPrimitives({});
}

int ChartPicture::TextWidthTwips(std::string_view text, int fontSize) const {
    const QFontMetricsF metrics(ChartFont(fontSize), this);
    // The pixel advance is converted back to twips and rounded: 40.2 pixels gives 603 twips.
    return static_cast<int>(std::lround(metrics.horizontalAdvance(ToQString(text)) * 15.0));
}

void ChartPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintChartPrimitives(painter, primitives_);
}

void PaintChartPrimitives(QPainter& painter, const ChartPrimitives& primitives) {
    int lineWidth = 1;
    QFont font = ChartFont(8);
    painter.setFont(font);
    for (const ChartPrimitive& primitive : primitives) {
        std::visit(
            [&](const auto& p) {
                using Kind = std::decay_t<decltype(p)>;
                if constexpr (std::is_same_v<Kind, LineWidth>) {
                    // Widths below one are raised to one, so zero or negative values still draw as
                    // hairlines.
                    lineWidth = std::max(1, p.Pixels);
                } else if constexpr (std::is_same_v<Kind, FontSize>) {
                    font = ChartFont(p.Points);
                    painter.setFont(font);
                } else if constexpr (std::is_same_v<Kind, FilledRectangle>) {
                    // Fills are drawn without antialiasing so their edges sit on whole pixels;
                    // normalized makes the order of the two corners irrelevant.
                    painter.setRenderHint(QPainter::Antialiasing, false);
                    painter.fillRect(QRectF(ToPixels(p.From), ToPixels(p.To)).normalized(),
                                     ColourFromValue(p.Colour));
                } else if constexpr (std::is_same_v<Kind, ChartLine>) {
                    // Thin lines stay crisp and even on the pixel grid; thick ones are
                    // smoothed and end round, so a line of no length is a round dot.
                    if (lineWidth <= 1) {
                        DrawHairline(painter, QLineF(ToPixels(p.From), ToPixels(p.To)),
                                     ColourFromValue(p.Colour));
                        return;
                    }
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.setPen(QPen(ColourFromValue(p.Colour), lineWidth, Qt::SolidLine,
                                        Qt::RoundCap, Qt::RoundJoin));
                    if (p.From == p.To) {
                        painter.drawPoint(ToPixels(p.From));
                    } else {
                        painter.drawLine(ToPixels(p.From), ToPixels(p.To));
                    }
                } else if constexpr (std::is_same_v<Kind, ChartText>) {
                    painter.setRenderHint(QPainter::Antialiasing, true);
                    painter.setPen(Qt::black);
                    const QPointF topLeft = ToPixels(p.At);
                    // The ascent comes from metrics for the painter's own device and places the
                    // text's top, not its baseline, at the given point.
                    const QFontMetricsF metrics(font, painter.device());
                    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()),
                                     ToQString(p.Text));
                }
            },
            primitive);
    }
}

} // namespace vrk
