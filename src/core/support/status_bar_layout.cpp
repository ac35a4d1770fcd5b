#include "core/support/status_bar_layout.h"

#include <algorithm>
#include <cmath>

namespace vrk {

StatusBarLayout LayoutStatusBar(int width, int height, int statusWidth) {
    const int w = width;
    const int h = height;
    const int s = statusWidth;
    StatusBarLayout layout;
    layout.Top = {TwipLine{0, 0, s - 15, 0}, TwipLine{s + 30, 0, w, 0}};
    layout.Left = {TwipLine{0, 0, 0, h}, TwipLine{s + 30, 0, s + 30, h}};
    layout.Right = {TwipLine{s - 15, 0, s - 15, h}, TwipLine{w - 15, 0, w - 15, h}};
    layout.Bottom = {TwipLine{0, h - 15, s - 15, h - 15}, TwipLine{s + 30, h - 15, w, h - 15}};
    layout.Status = {60, 30, std::max(s, 0), 255};
    layout.Progress = {s + 45, 15, std::max(w - s - 60, 0), std::max(h - 30, 0)};
    return layout;
}

int ProgressFillWidth(int areaWidth, int maxProgress, int curProgress) {
    if (maxProgress <= 0 || curProgress <= 0 || areaWidth <= 0) {
        return 0;
    }
    if (curProgress >= maxProgress) {
        return areaWidth;
    }
    const double width = static_cast<double>(areaWidth) / maxProgress * curProgress;
    return static_cast<int>(std::lround(width));
}

} // namespace vrk
