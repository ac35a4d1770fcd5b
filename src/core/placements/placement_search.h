#pragma once

// The exact best and worst rows of one team of an open league, each found as the
// optimum of a small integer program over the teams the presolve leaves.

#include "core/placements/exact_placements.h"
#include "core/placements/open_league.h"
#include "core/placements/placement_presolve.h"

namespace vrk {

struct PlacementRow {
    int Row = 0;
    bool Proven = true;
};

// The row of the case: proven, or the nearest to the team's best (worst) row that the
// search ruled out nothing beyond.
PlacementRow SearchPlacementRow(const PlacementInstance& instance,
                                const ExactPlacementLimits& limits);

// Both rows of `team`; {0, 0}, not proven, for a team the league does not have.
ExactPlacementRange SolvePlacements(const OpenLeague& league, int team,
                                    const ExactPlacementLimits& limits);

} // namespace vrk
