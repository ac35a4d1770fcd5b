#include "core/support/status_bar_layout.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

TEST(StatusBarLayout, ResizeRule) {
    const StatusBarLayout l = LayoutStatusBar(6000, 300, 1800);
    EXPECT_EQ(l.Top[0], (TwipLine{0, 0, 1785, 0}));
    EXPECT_EQ(l.Top[1], (TwipLine{1830, 0, 6000, 0}));
    EXPECT_EQ(l.Left[0], (TwipLine{0, 0, 0, 300}));
    EXPECT_EQ(l.Left[1], (TwipLine{1830, 0, 1830, 300}));
    EXPECT_EQ(l.Right[0], (TwipLine{1785, 0, 1785, 300}));
    EXPECT_EQ(l.Right[1], (TwipLine{5985, 0, 5985, 300}));
    EXPECT_EQ(l.Bottom[0], (TwipLine{0, 285, 1785, 285}));
    EXPECT_EQ(l.Bottom[1], (TwipLine{1830, 285, 6000, 285}));
    EXPECT_EQ(l.Status, (TwipRect{60, 30, 1800, 255}));
    EXPECT_EQ(l.Progress, (TwipRect{1845, 15, 4140, 270}));
}

TEST(StatusBarLayout, TheProgressPanelFollowsTheStatusWidth) {
    for (const int status : {0, 1455, 3000}) {
        const StatusBarLayout l = LayoutStatusBar(6000, 300, status);
        EXPECT_EQ(l.Left[1].X1, l.Right[0].X1 + 45);
        EXPECT_EQ(l.Progress.Left, status + 45);
    }
    // Too small a control: no negative extents.
    const StatusBarLayout tiny = LayoutStatusBar(100, 10, 1455);
    EXPECT_EQ(tiny.Progress.Width, 0);
    EXPECT_EQ(tiny.Progress.Height, 0);
}

TEST(StatusBarLayout, FillWidth) {
    const struct {
        int Area, Max, Cur, Fill;
    } cases[] = {
        {200, 100, 50, 100},  {200, 100, 0, 0},         {200, 100, -5, 0}, {200, 100, 100, 200},
        {200, 100, 250, 200}, {200, 0, 10, 0},          {200, -3, 10, 0},  {200, 3, 1, 67},
        {0, 100, 50, 0},      {200, 32767, 32766, 200},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProgressFillWidth(c.Area, c.Max, c.Cur), c.Fill)
            << c.Area << " " << c.Max << " " << c.Cur;
    }
}

} // namespace
} // namespace vrk
