#pragma once

// Geometry of the main window in twips (15 twips = 1 pixel at 96 dpi).

namespace vrk::geometry {

// Outer size, and the client area inside a classic frame (4 px borders, 22 px caption).
inline constexpr int WindowWidth = 8850;
inline constexpr int WindowHeight = 9220;
inline constexpr int ClientWidth = WindowWidth - 120;
inline constexpr int ClientHeight = WindowHeight - 390;

// Table rows: labels, logos and trend pictures are 360 apart.
inline constexpr int RowPitch = 360;
inline constexpr int RowTop = 915;   // labels of row 0
inline constexpr int LogoTop = 885;  // logo of row 0
inline constexpr int ArrowTop = 960; // trend picture of row 0
inline constexpr int RowHeight = 255;
inline constexpr int HighlightTop = 900; // the row highlight, 15 above the labels
inline constexpr int HeadingTop = 570;
inline constexpr int HeadingBarTop = 540;

// The right-hand column.
inline constexpr int ColumnLeft = 6840;
inline constexpr int ColumnWidth = 1815;

// The news line and the homepage link.
inline constexpr int NewsTop = 165;

// The matchday panel.
inline constexpr int PanelWidth = 8765;
inline constexpr int PanelHeight = 3350;
inline constexpr int PanelHeaderHeight = 255;
inline constexpr int CoverHeight = 600;

// The status bar along the bottom of the client area.
inline constexpr int StatusHeight = 300;

inline constexpr int RowLabelTop(int row) {
    return RowTop + RowPitch * row;
}

} // namespace vrk::geometry
