#include "core/mainwindow/panel_motion.h"

#include <cmath>

namespace vrk {
namespace {

constexpr double FastStep = 137;
constexpr double EaseAmplitude = 195;
constexpr double RadiansPerDegree = 0.0174532924;

double EasedStep(int step) {
    return FastStep - std::sin(step * RadiansPerDegree) * EaseAmplitude;
}

} // namespace

// Both motions arrive long before the eased step turns negative (tick 45); should one
// ever get there, it arrives at once instead of turning back.
bool PanelOpeningTick(PanelMotion& motion) {
    ++motion.Step;
    const double step = motion.Top <= PanelOpeningEaseTop ? EasedStep(motion.Step) : FastStep;
    motion.Top -= step;
    if (motion.Top <= PanelOpenTop || step <= 0) {
        motion.Step = 0;
        motion.Top = PanelOpenTop;
        return true;
    }
    return false;
}

bool PanelClosingTick(PanelMotion& motion) {
    ++motion.Step;
    const double step = motion.Top >= PanelClosingEaseTop ? EasedStep(motion.Step) : FastStep;
    motion.Top += step;
    if (motion.Top >= PanelClosedTop || step <= 0) {
        motion.Step = 0;
        motion.Top = PanelClosedTop;
        return true;
    }
    return false;
}

} // namespace vrk
