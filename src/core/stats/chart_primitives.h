#pragma once

// Drawing is data: a chart is a list of primitives in twips of the picture it is drawn
// on (origin top left, y downwards), painted in order by the desktop, later primitives
// on top. Line width and font size stay in force until the next change.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vrk {

// Twips; fractions of a twip arise where a value is halved.
struct ChartPoint {
    double X = 0;
    double Y = 0;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

// Colours are &H00BBGGRR values, as everywhere in the program.
struct FilledRectangle {
    ChartPoint From;
    ChartPoint To;
    std::uint32_t Colour = 0;
    friend bool operator==(const FilledRectangle&, const FilledRectangle&) = default;
};

// A line whose two ends coincide is a dot of the current line width.
struct ChartLine {
    ChartPoint From;
    ChartPoint To;
    std::uint32_t Colour = 0;
    friend bool operator==(const ChartLine&, const ChartLine&) = default;
};

// In pixels, as a drawing surface counts its pen whatever the scale.
struct LineWidth {
    int Pixels = 1;
    friend bool operator==(const LineWidth&, const LineWidth&) = default;
};

struct FontSize {
    int Points = 8;
    friend bool operator==(const FontSize&, const FontSize&) = default;
};

// Black text (Windows-1252) with the top left of its line at the point.
struct ChartText {
    ChartPoint At;
    std::string Text;
    friend bool operator==(const ChartText&, const ChartText&) = default;
};

using ChartPrimitive = std::variant<FilledRectangle, ChartLine, LineWidth, FontSize, ChartText>;
using ChartPrimitives = std::vector<ChartPrimitive>;

} // namespace vrk
