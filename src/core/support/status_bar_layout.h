#pragma once

// Geometry of the status bar control in twips: a status panel on the left and a
// progress panel on the right, each framed by grey top/left and white bottom/right
// lines so it looks sunken.

#include <array>

namespace vrk {

struct TwipLine {
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    friend bool operator==(const TwipLine&, const TwipLine&) = default;
};

struct TwipRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

struct StatusBarLayout {
    // Element 0 frames the status panel, element 1 the progress panel.
    std::array<TwipLine, 2> Top;
    std::array<TwipLine, 2> Left;
    std::array<TwipLine, 2> Right;
    std::array<TwipLine, 2> Bottom;
    TwipRect Status;   // the status text label
    TwipRect Progress; // the bar's picture area
};

inline constexpr int NewStatusWidth = 1455; // a newly placed control
inline constexpr int DefaultMaxProgress = 100;

// Layout for a control of the given size; negative extents become 0.
StatusBarLayout LayoutStatusBar(int width, int height, int statusWidth);

// Filled width of a bar area: area / max x value, never outside the area; an empty bar
// for a maximum of 0 or below.
int ProgressFillWidth(int areaWidth, int maxProgress, int curProgress);

} // namespace vrk
