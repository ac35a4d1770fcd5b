// The chart's one-pixel lines at fractional scales, as a 150 % laptop screen paints them.

#include "core/stats/chart_primitives.h"
#include "desktop/stats/chart_picture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

namespace vrk {
namespace {

// The lengths of the runs of dark pixels down one column.
std::vector<int> DarkRuns(const QImage& image, int x) {
    std::vector<int> runs;
    int run = 0;
    for (int y = 0; y < image.height(); ++y) {
        if (qGray(image.pixel(x, y)) < 128) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) {
        runs.push_back(run);
    }
    return runs;
}

TEST(ChartLinesTest, GridLinesKeepOneWidthAtEveryScale) {
    // Grid lines 13 logical pixels apart (195 twips), as the chart's rows lie.
    ChartPrimitives grid;
    constexpr int Lines = 12;
    for (int k = 0; k < Lines; ++k) {
        const double y = 150.0 + 195.0 * k;
        grid.push_back(ChartLine{{150, y}, {3000, y}, 0x000000});
    }
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        SCOPED_TRACE(scale);
        QImage image(static_cast<int>(220 * scale), static_cast<int>(180 * scale),
                     QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PaintChartPrimitives(painter, grid);
        }
        const std::vector<int> runs = DarkRuns(image, static_cast<int>(100 * scale));
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(Lines)) << "a line went missing";
        for (const int run : runs) {
            EXPECT_EQ(run, runs.front()) << "lines of uneven width";
        }
        EXPECT_EQ(runs.front(), static_cast<int>(scale)) << "whole device pixels";
    }
}

} // namespace
} // namespace vrk
