#include "core/mainwindow/panel_motion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vrk {
namespace {

std::vector<double> Tops(PanelMotion motion, bool (*tick)(PanelMotion&)) {
    std::vector<double> tops;
    for (int guard = 0; guard < 200; ++guard) {
        const bool arrived = tick(motion);
        tops.push_back(motion.Top);
        if (arrived) {
            EXPECT_EQ(motion.Step, 0);
            break;
        }
    }
    return tops;
}

TEST(PanelMotion, Opening) {
    const auto tops = Tops(PanelMotion{PanelClosedTop, 0}, PanelOpeningTick);
    ASSERT_EQ(tops.size(), 38u) << "comes to rest after 38 ticks";
    EXPECT_DOUBLE_EQ(tops[12], 8120 - 13 * 137.0) << "137 per tick for 13 ticks";
    EXPECT_NEAR(tops[12] - tops[13], 90, 1) << "the easing starts at about 90";
    EXPECT_NEAR(tops[35] - tops[36], 17, 3) << "about 17 near the end";
    EXPECT_EQ(tops.back(), PanelOpenTop);
}

TEST(PanelMotion, Closing) {
    const auto tops = Tops(PanelMotion{PanelOpenTop, 0}, PanelClosingTick);
    EXPECT_NEAR(static_cast<double>(tops.size()), 36, 1);
    EXPECT_DOUBLE_EQ(tops[13], 5035 + 14 * 137.0) << "137 per tick for 14 ticks";
    EXPECT_LT(tops[14] - tops[13], 137);
    EXPECT_EQ(tops.back(), PanelClosedTop);
}

TEST(PanelMotion, InPixelsTheOpeningTakesAboutFortyTicks) {
    // Positions kept in whole pixels (15 twips) lose the fractions of every step.
    PanelMotion motion{PanelClosedTop, 0};
    int ticks = 0;
    bool arrived = false;
    while (!arrived && ticks < 200) {
        arrived = PanelOpeningTick(motion);
        motion.Top = std::round(motion.Top / 15) * 15;
        ++ticks;
    }
    EXPECT_NEAR(ticks, 40, 2);
}

TEST(PanelMotion, NeverTurnsBack) {
    // Started far from its ends the eased step would turn negative; it arrives instead.
    PanelMotion motion{6000, 40};
    int ticks = 0;
    while (!PanelOpeningTick(motion) && ++ticks < 200) {
    }
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(motion.Top, PanelOpenTop);
}

} // namespace
} // namespace vrk
