#include "core/placements/placement_search.h"

#include "core/placements/mip_solver.h"

#include <cmath>
#include <limits>

namespace vrk {
namespace {

// Columns per pair of teams: the first's wins, the second's wins, the draws; then one
// binary per team. The binary marks the team above the team in question for the best row
// and below it for the worst, so both cases minimise the same count.
MipModel BuildModel(const PlacementInstance& instance) {
    MipModel model;
    const int teams = static_cast<int>(instance.Teams.size());
    const int pairs = static_cast<int>(instance.Pairs.size());
    const bool best = instance.Case == PlacementCase::Best;
    for (const PairGames& pair : instance.Pairs) {
        for (int c = 0; c < 3; ++c) {
            model.Columns.push_back({0, static_cast<double>(pair.Count), 0});
        }
    }
    const int firstFlag = 3 * pairs;
    for (int j = 0; j < teams; ++j) {
        model.Columns.push_back({0, 1, 1});
    }

    // Every pair plays its games.
    for (int p = 0; p < pairs; ++p) {
        const double count = instance.Pairs[static_cast<std::size_t>(p)].Count;
        model.Rows.push_back({count, count});
        for (int c = 0; c < 3; ++c) {
            model.Entries.push_back({p, 3 * p + c, 1});
        }
    }
    // A team's points against the team's: the best row lets a team pass only when
    // flagged, the worst row lets it fall short only when flagged.
    const int firstTeamRow = pairs;
    const int points = instance.TeamPoints;
    for (int j = 0; j < teams; ++j) {
        const int least = instance.MinPoints[static_cast<std::size_t>(j)];
        const int most = instance.MaxPoints[static_cast<std::size_t>(j)];
        const int row = firstTeamRow + j;
        if (best) {
            model.Rows.push_back({-MipInfinity, static_cast<double>(points - least)});
            model.Entries.push_back({row, firstFlag + j, -static_cast<double>(most - points)});
        } else {
            model.Rows.push_back({static_cast<double>(points - least), MipInfinity});
            model.Entries.push_back({row, firstFlag + j, static_cast<double>(points - least)});
        }
    }
    for (int p = 0; p < pairs; ++p) {
        const PairGames& pair = instance.Pairs[static_cast<std::size_t>(p)];
        const int firstRow = firstTeamRow + pair.First;
        const int secondRow = firstTeamRow + pair.Second;
        model.Entries.push_back({firstRow, 3 * p, 3});
        model.Entries.push_back({secondRow, 3 * p + 1, 3});
        model.Entries.push_back({firstRow, 3 * p + 2, 1});
        model.Entries.push_back({secondRow, 3 * p + 2, 1});
    }
    return model;
}

// The least whole count no solution goes below; counts are whole, the bound need not be.
int WholeBound(double bound) {
    if (!(bound > 0)) {
        return 0;
    }
    return static_cast<int>(std::ceil(bound - 1e-6));
}

int RowForCount(const PlacementInstance& instance, int count) {
    const int teams = static_cast<int>(instance.Teams.size());
    return instance.Case == PlacementCase::Best ? instance.SettledAbove + count
                                                : instance.SettledAbove + teams - count;
}

bool Cancelled(const ExactPlacementLimits& limits) {
    return limits.Cancel && limits.Cancel->load(std::memory_order_relaxed);
}

} // namespace

PlacementRow SearchPlacementRow(const PlacementInstance& instance,
                                const ExactPlacementLimits& limits) {
    const int teams = static_cast<int>(instance.Teams.size());
    if (teams == 0) {
        return {RowForCount(instance, 0), true};
    }
    // Every team left can end on either side on its own: the start is the presolve's
    // settled teams, never further from the truth than judging each team alone.
    const auto milliseconds = limits.TimeLimit.count();
    if (milliseconds <= 0 || Cancelled(limits)) {
        return {RowForCount(instance, 0), false};
    }
    MipLimits mipLimits;
    mipLimits.TimeLimitMs = static_cast<int>(
        std::min<decltype(milliseconds)>(milliseconds, std::numeric_limits<int>::max() - 1));
    mipLimits.Cancel = limits.Cancel;
    const MipResult result = SolveMip(BuildModel(instance), mipLimits);
    if (result.Status == MipStatus::Optimal) {
        return {RowForCount(instance, static_cast<int>(std::lround(result.Objective))), true};
    }
    const int bound = result.Status == MipStatus::Stopped ? WholeBound(result.Bound) : 0;
    return {RowForCount(instance, std::min(bound, teams)), false};
}

ExactPlacementRange SolvePlacements(const OpenLeague& league, int team,
                                    const ExactPlacementLimits& limits) {
    if (team < 0 || team >= static_cast<int>(league.Points.size())) {
        return {{0, 0}, false};
    }
    const PlacementRow best =
        SearchPlacementRow(PresolvePlacement(league, team, PlacementCase::Best), limits);
    const PlacementRow worst =
        SearchPlacementRow(PresolvePlacement(league, team, PlacementCase::Worst), limits);
    return {{best.Row, worst.Row}, best.Proven && worst.Proven};
}

} // namespace vrk
