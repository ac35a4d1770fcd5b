#pragma once

// The tests' oracle for exact placements: every outcome of the open matches tried one
// by one, three results a match.

#include "core/placements/open_league.h"
#include "core/stats/statistics_chart.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vrk::test {

// Visits every outcome of `open` matches: outcome[i] is 0 (home win), 1 (draw) or 2
// (away win).
template <typename Visit> void ForEveryOutcome(std::size_t open, Visit visit) {
    std::vector<int> outcome(open, 0);
    while (true) {
        visit(outcome);
        std::size_t i = 0;
        while (i < open && outcome[i] == 2) {
            outcome[i++] = 0;
        }
        if (i == open) {
            return;
        }
        ++outcome[i];
    }
}

// Best row: teams with more points; worst row: teams with at least as many.
inline void WidenByPoints(std::vector<PlacementRange>& rows, const std::vector<int>& points) {
    const std::size_t teams = points.size();
    for (std::size_t t = 0; t < teams; ++t) {
        int more = 0;
        int asMany = 0;
        for (std::size_t o = 0; o < teams; ++o) {
            if (o != t) {
                more += points[o] > points[t] ? 1 : 0;
                asMany += points[o] >= points[t] ? 1 : 0;
            }
        }
        rows[t].Best = std::min(rows[t].Best, more);
        rows[t].Worst = std::max(rows[t].Worst, asMany);
    }
}

// Every team's rows over every outcome of the league's open games.
inline std::vector<PlacementRange> BruteForceRows(const OpenLeague& league) {
    const int teams = static_cast<int>(league.Points.size());
    std::vector<PlacementRange> rows(static_cast<std::size_t>(teams), PlacementRange{teams, -1});
    std::vector<int> points(league.Points.size());
    ForEveryOutcome(league.Games.size(), [&](const std::vector<int>& outcome) {
        points = league.Points;
        for (std::size_t g = 0; g < outcome.size(); ++g) {
            const OpenGame& game = league.Games[g];
            auto& home = points[static_cast<std::size_t>(game.Home)];
            auto& away = points[static_cast<std::size_t>(game.Away)];
            home += outcome[g] == 0 ? 3 : outcome[g] == 1 ? 1 : 0;
            away += outcome[g] == 2 ? 3 : outcome[g] == 1 ? 1 : 0;
        }
        WidenByPoints(rows, points);
    });
    return rows;
}

inline bool Contains(const PlacementRange& outer, const PlacementRange& inner) {
    return outer.Best <= inner.Best && inner.Worst <= outer.Worst;
}

} // namespace vrk::test
