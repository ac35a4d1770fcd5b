#pragma once

// The table rows a team can really still reach: every outcome of the open matches is
// considered together, so teams that meet take points from each other. Points alone
// decide; a tie counts for the team in its best row and against it in its worst, as the
// statistics chart's boxes count ties.

#include "core/season/league.h"
#include "core/stats/statistics_chart.h"
#include "core/support/clock.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace vrk {

class MatchStore;

struct ExactPlacementLimits {
    // Per instance: one team, one matchday, one of best or worst.
    std::chrono::milliseconds TimeLimit{2000};
    // Set from another thread to have a computation return soon.
    const std::atomic<bool>* Cancel = nullptr;
};

struct ExactPlacementRange {
    PlacementRange Rows; // 0-based table rows, Best <= Worst
    // False when a time limit or a cancel cut the search short: Rows then reach as far
    // as the search could not rule out, bounded by what each other team can reach on
    // its own (the chart's rule with the teams' real remaining games), so they never
    // leave out a reachable row.
    bool Proven = true;
    friend bool operator==(const ExactPlacementRange&, const ExactPlacementRange&) = default;
};

// The best and worst row `team` (catalogue position) can hold after matchday index
// `byDayIndex` (0-based). Results of matchdays 1..resultDays count as they stand; every
// other match of matchdays 1..byDayIndex + 1 is open (win 3, draw 1, loss 0). The
// fixtures decide who meets whom, so an idle team and a result entered ahead of its
// matchday are taken as they are. An unknown team or matchday gives {0, 0}, not
// proven.
ExactPlacementRange ExactPlacements(eLiga liga, int team, const MatchStore& matches, int resultDays,
                                    int byDayIndex, const ExactPlacementLimits& limits = {});

// The first column the chart boxes: the matchday index equal to the current matchday's
// number (CurrentDay counting results), as DrawPossiblePlacements starts.
int FirstPlacementColumn(eLiga liga, const MatchStore& matches, Date today);

// Every column DrawPossiblePlacements boxes, in order: element i is matchday index
// FirstPlacementColumn + i, with the results of matchdays 1..current counting. Empty
// for an unknown team, or when cancelled.
std::vector<ExactPlacementRange> ExactPlacementColumns(eLiga liga, int team,
                                                       const MatchStore& matches, Date today,
                                                       const ExactPlacementLimits& limits = {});

} // namespace vrk
