#pragma once

// A league as the exact placements see it: the points each team holds and the matches
// still open, nothing else. Kept apart from the match store so the search can be checked
// on small made-up leagues.

#include "core/season/league.h"

#include <vector>

namespace vrk {

class MatchStore;

struct OpenGame {
    int Home = 0; // team indices
    int Away = 0;
    friend bool operator==(const OpenGame&, const OpenGame&) = default;
};

struct OpenLeague {
    std::vector<int> Points; // per team, from the results that count
    std::vector<OpenGame> Games;
};

// The league's teams in catalogue order with the points of the results of matchdays
// 1..resultDays up to matchday index byDayIndex, and every other match of matchdays
// 1..byDayIndex + 1 whose teams the catalogue knows as open.
OpenLeague BuildOpenLeague(eLiga liga, const MatchStore& matches, int resultDays, int byDayIndex);

} // namespace vrk
