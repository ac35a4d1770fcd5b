#include "core/placements/placement_presolve.h"

#include <algorithm>
#include <map>
#include <utility>

namespace vrk {
namespace {

struct TeamState {
    int Points = 0; // settled points, games against taken-out teams included
    int Open = 0;   // open games against teams still in
    bool In = true;
};

} // namespace

PlacementInstance PresolvePlacement(const OpenLeague& league, int team, PlacementCase which) {
    PlacementInstance instance;
    instance.Case = which;
    const int teams = static_cast<int>(league.Points.size());
    if (team < 0 || team >= teams) {
        return instance;
    }
    const bool best = which == PlacementCase::Best;
    std::vector<TeamState> state(static_cast<std::size_t>(teams));
    for (int k = 0; k < teams; ++k) {
        state[static_cast<std::size_t>(k)].Points = league.Points[static_cast<std::size_t>(k)];
    }
    state[static_cast<std::size_t>(team)].In = false;
    instance.TeamPoints = state[static_cast<std::size_t>(team)].Points;
    for (const OpenGame& game : league.Games) {
        const bool home = game.Home == team;
        const bool away = game.Away == team;
        if (home || away) {
            const int other = home ? game.Away : game.Home;
            if (best) {
                instance.TeamPoints += 3;
            } else {
                state[static_cast<std::size_t>(other)].Points += 3;
            }
            continue;
        }
        ++state[static_cast<std::size_t>(game.Home)].Open;
        ++state[static_cast<std::size_t>(game.Away)].Open;
    }

    // A team out gives its opponents the result that helps the case: none of its games'
    // points in the best case, all of them in the worst. Either only lowers the reach of
    // the others in the best case and only raises it in the worst, so a settled team stays
    // settled while the loop goes on.
    const auto takeOut = [&](int k) {
        state[static_cast<std::size_t>(k)].In = false;
        for (const OpenGame& game : league.Games) {
            if (game.Home != k && game.Away != k) {
                continue;
            }
            const int other = game.Home == k ? game.Away : game.Home;
            TeamState& opponent = state[static_cast<std::size_t>(other)];
            if (other == team || !opponent.In) {
                continue;
            }
            --opponent.Open;
            if (!best) {
                opponent.Points += 3;
            }
        }
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int k = 0; k < teams; ++k) {
            const TeamState& s = state[static_cast<std::size_t>(k)];
            if (!s.In) {
                continue;
            }
            const int least = s.Points;
            const int most = s.Points + 3 * s.Open;
            const bool alwaysAbove =
                best ? least > instance.TeamPoints : least >= instance.TeamPoints;
            const bool neverAbove = best ? most <= instance.TeamPoints : most < instance.TeamPoints;
            if (alwaysAbove || neverAbove) {
                instance.SettledAbove += alwaysAbove ? 1 : 0;
                takeOut(k);
                changed = true;
            }
        }
    }

    std::vector<int> index(static_cast<std::size_t>(teams), -1);
    for (int k = 0; k < teams; ++k) {
        const TeamState& s = state[static_cast<std::size_t>(k)];
        if (s.In) {
            index[static_cast<std::size_t>(k)] = static_cast<int>(instance.Teams.size());
            instance.Teams.push_back(k);
            instance.MinPoints.push_back(s.Points);
            instance.MaxPoints.push_back(s.Points + 3 * s.Open);
        }
    }
    std::map<std::pair<int, int>, int> pairs;
    for (const OpenGame& game : league.Games) {
        const int a = index[static_cast<std::size_t>(game.Home)];
        const int b = index[static_cast<std::size_t>(game.Away)];
        if (a >= 0 && b >= 0) {
            ++pairs[{std::min(a, b), std::max(a, b)}];
        }
    }
    for (const auto& [pair, count] : pairs) {
        instance.Pairs.push_back({pair.first, pair.second, count});
    }
    return instance;
}

} // namespace vrk
