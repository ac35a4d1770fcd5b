#pragma once

// What can be settled about one team's best or worst row without a search. The team's
// own open games are fixed (all won for the best row, all lost for the worst); another
// team whose place relative to it no outcome can change is taken out, and its open games
// are given the result that helps the case most, which may settle further teams.

#include "core/placements/open_league.h"

#include <vector>

namespace vrk {

enum class PlacementCase { Best, Worst };

// Open games between two teams left for the search; First and Second index Teams.
struct PairGames {
    int First = 0;
    int Second = 0;
    int Count = 0;
};

struct PlacementInstance {
    PlacementCase Case = PlacementCase::Best;
    int TeamPoints = 0;         // the team's final points in this case
    int SettledAbove = 0;       // teams taken out that end above the team in every outcome
    std::vector<int> Teams;     // the teams left, each of which may end above or not
    std::vector<int> MinPoints; // per team left: its points when it loses all games left
    std::vector<int> MaxPoints; // and when it wins them all
    std::vector<PairGames> Pairs;
};

// Above means more points for the best row and at least as many for the worst: a tie
// counts for the team in its best row and against it in its worst.
PlacementInstance PresolvePlacement(const OpenLeague& league, int team, PlacementCase which);

} // namespace vrk
