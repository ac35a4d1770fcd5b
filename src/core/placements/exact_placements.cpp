/*
 * Computes the best and worst table rows one team can still reach after a given matchday. It
 * builds an open league from the match store and hands that to the placement search.
 * ExactPlacementColumns repeats this for every chart column from the current matchday to the
 * season's last. Team and matchday are checked before any build.
 */
#include "core/placements/exact_placements.h"

#include "core/placements/open_league.h"
#include "core/placements/placement_search.h"
#include "core/season/catalogue.h"
#include "core/season/standings.h"

namespace vrk {

ExactPlacementRange ExactPlacements(eLiga liga, int team, const MatchStore& matches, int resultDays,
                                    int byDayIndex, const ExactPlacementLimits& limits) {
    // An out-of-range team or matchday gives rows {0, 0} marked not proven, without running the
    // search.
    if (team < 0 || team >= TeamCount(liga) || byDayIndex < 0 || byDayIndex >= DayCount(liga)) {
        return {{0, 0}, false};
    }
    return SolvePlacements(BuildOpenLeague(liga, matches, resultDays, byDayIndex), team, limits);
}

int FirstPlacementColumn(eLiga liga, const MatchStore& matches, Date today) {
    return CurrentDay(matches, liga, true, today);
}

std::vector<ExactPlacementRange> ExactPlacementColumns(eLiga liga, int team,
                                                       const MatchStore& matches, Date today,
                                                       const ExactPlacementLimits& limits) {
    std::vector<ExactPlacementRange> columns;
    if (team < 0 || team >= TeamCount(liga)) {
        return columns;
    }
    // The chart's boxes count the results of the matchdays up to the current one.
    const int current = FirstPlacementColumn(liga, matches, today);
    // Every column counts the results of the same matchdays, while the matchday it looks to grows.
    // For example, with current 10 and 34 matchdays this gives 24 columns, for indices 10 to 33.
    for (int d = current; d < DayCount(liga); ++d) {
        columns.push_back(ExactPlacements(liga, team, matches, current, d, limits));
        // Cancel is checked after each column, and a cancelled run drops the columns already
        // computed so the caller gets an empty list.
        if (limits.Cancel && limits.Cancel->load(std::memory_order_relaxed)) {
            return {};
        }
    }
    return columns;
}

} // namespace vrk
