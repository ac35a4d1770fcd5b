#pragma once

#include "core/stats/chart_primitives.h"

#include <QFont>
#include <QWidget>
#include <string_view>

class QPainter;

namespace vrk {

// The chart's face: Arial, or its metric twin where Arial is missing.
QFont ChartFont(int points);

// A drawing surface in the window background colour that paints a list of chart
// primitives given in twips (15 twips to a pixel).
class ChartPicture final : public QWidget {
    Q_OBJECT

public:
    explicit ChartPicture(QWidget* parent = nullptr);

    // Replaces the drawing and repaints.
    void SetPrimitives(ChartPrimitives primitives);
    void Clear();
    const ChartPrimitives& Primitives() const { return primitives_; }

    // Twips a text (Windows-1252) takes at a font size, measured as it will be painted.
    int TextWidthTwips(std::string_view text, int fontSize) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartPrimitives primitives_;
};

// Paints primitives in order, starting with a one-pixel pen and an 8-point font.
void PaintChartPrimitives(QPainter& painter, const ChartPrimitives& primitives);

} // namespace vrk
