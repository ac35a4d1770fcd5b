#pragma once

// The sliding motion of the matchday panel, in twips of the panel's Top: a fast start
// of 137 per tick, then steps that shrink with the sine of the tick count (degrees).

namespace vrk {

inline constexpr double PanelClosedTop = 8120; // window height - 1100
inline constexpr double PanelOpenTop = 5035;   // window height - 4185
inline constexpr double PanelOpeningEaseTop = 6420;
inline constexpr double PanelClosingEaseTop = 6820;

struct PanelMotion {
    double Top = PanelClosedTop;
    int Step = 0; // ticks of the running motion; 0 at rest
};

// One tick; true when the motion has arrived (Top snapped, Step back to 0).
bool PanelOpeningTick(PanelMotion& motion);
bool PanelClosingTick(PanelMotion& motion);

} // namespace vrk
