// Exact placements on the shipped season: against every outcome where few matches are
// open, against the chart's rule everywhere, and the known cases where the rule draws
// rows no outcome gives.

#include "core/placements/exact_placements.h"
#include "core/placements/proof_limits.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "placement_oracle.h"
#include "shipped_season.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vrk {
namespace {

// Every team's rows over every outcome, the table computed by the program's own
// standings from a store with the outcome entered.
std::vector<PlacementRange> BruteForceStoreRows(eLiga liga, const MatchStore& original,
                                                int resultDays, int byDayIndex) {
    // The outcomes are written into a copy, so the shipped store that other tests load is left as
    // it was.
    auto store = std::make_unique<MatchStore>(original);
    std::vector<MatchRecord*> open;
    for (int m = 0; m < DayCount(liga); ++m) {
        for (int s = 0; s < MatchesPerDay(liga); ++s) {
            MatchRecord& match = (*store)(s, liga, m);
            // Results from matchday index resultDays onward are erased, as if those matches had
            // not been played yet.
            if (m >= resultDays) {
                match.HasResult = false;
            }
            // A match is open when it has no result, falls on or before byDayIndex, and has a home
            // team; slots with an empty home team are never counted.
            if (!match.HasResult && m <= byDayIndex && !match.HomeTeam.empty()) {
                open.push_back(&match);
            }
        }
    }
    const int teams = TeamCount(liga);
    // Best starts at teams and Worst at -1, so the first outcome sets both ends of each range.
    std::vector<PlacementRange> rows(static_cast<std::size_t>(teams), PlacementRange{teams, -1});
    std::vector<int> points(static_cast<std::size_t>(teams));
    const auto table = std::make_unique<StandingsTable>();
    test::ForEveryOutcome(open.size(), [&](const std::vector<int>& outcome) {
        for (std::size_t i = 0; i < open.size(); ++i) {
            open[i]->HasResult = true;
            // Each outcome is entered as 1:0, 0:0 or 0:1; WidenByPoints reads points only, so the
            // goal counts are of no further use.
            open[i]->HomeGoals = static_cast<std::int16_t>(outcome[i] == 0 ? 1 : 0);
            open[i]->AwayGoals = static_cast<std::int16_t>(outcome[i] == 2 ? 1 : 0);
        }
        // ComputeStandings takes a 1-based day, so byDayIndex 17 counts matchdays up to the 18th,
        // as the fourth case's label says.
        std::int16_t day = static_cast<std::int16_t>(byDayIndex + 1);
        // Using the program's own standings checks that ExactPlacements counts exactly the matches
        // the table counts.
        ComputeStandings(*table, *store, liga, day, Date{});
        for (int k = 0; k < teams; ++k) {
            points[static_cast<std::size_t>(k)] = (*table)(liga, k).Points;
        }
        test::WidenByPoints(rows, points);
    });
    return rows;
}

// ResultDays keeps results on matchday indices below it, and ByDayIndex is the last matchday index
// whose matches count; with 33 and 33 in league 0, the 9 matches of the last matchday are open,
// which gives 3^9 = 19683 outcomes.
struct StoreCase {
    const char* What;
    eLiga Liga;
    int ResultDays;
    int ByDayIndex;
};

// Few enough open matches to try every outcome.
const StoreCase StoreCases[] = {
    {"1. Bundesliga, last matchday open, its results ignored", 0, 33, 33},
    {"2. Bundesliga, last matchday open, its results ignored", 1, 33, 33},
    {"19 teams with an idle one, postponed matches open", 5, 19, 18},
    {"19 teams, results entered up to matchday 28 count up to matchday 18", 5, 38, 17},
    {"Regionalliga, two postponed matches open", 6, 34, 21},
};

// ExactPlacements must be proven and must match the oracle exactly, for both the best row and the
// worst row.
TEST(ShippedSeasonPlacementsTest, EveryRowIsThatOfSomeOutcomeAndNoOtherIs) {
    for (const StoreCase& c : StoreCases) {
        SCOPED_TRACE(c.What);
        const auto matches = test::ShippedLeague(c.Liga);
        const auto expected = BruteForceStoreRows(c.Liga, *matches, c.ResultDays, c.ByDayIndex);
        for (int team = 0; team < TeamCount(c.Liga); ++team) {
            SCOPED_TRACE("team " + std::to_string(team));
            const ExactPlacementRange range = ExactPlacements(c.Liga, team, *matches, c.ResultDays,
                                                              c.ByDayIndex, test::ProofLimits);
            EXPECT_TRUE(range.Proven);
            EXPECT_EQ(range.Rows, expected[static_cast<std::size_t>(team)]);
        }
    }
}

// Rows the chart's rule draws and no outcome gives, as counted independently.
struct KnownCase {
    const char* What;
    eLiga Liga;
    // The number of matchdays whose results count, passed both to ExactPlacements and to
    // ComputeStandings.
    int AfterDay;
    int Team;
    int RuleRow;  // the rule's best or worst row
    int ExactRow; // the exact one
    // Selects which end of the range the case checks: Best for the highest row, Worst for the
    // lowest.
    bool Best;
};

// Rows are 0-based: for Jena the rule allows row 0 but the best exact row is 4, the 5th place; for
// Bielefeld the rule allows row 17, the 18th place, but the exact worst row is 14, the 15th.
const KnownCase KnownCases[] = {
    {"FC Carl Zeiss Jena after matchday 28 of the 3. Liga cannot end above 5th", 2, 28, 5, 0, 4,
     true},
    {"Arminia Bielefeld after matchday 24 of the 2. Bundesliga cannot end below 15th", 1, 24, 2, 17,
     14, false},
};

TEST(ShippedSeasonPlacementsTest, TheRuleDrawsRowsNoOutcomeGives) {
    for (const KnownCase& c : KnownCases) {
        SCOPED_TRACE(c.What);
        // Checks by the first four letters that the team index still names the club in the case's
        // description.
        ASSERT_EQ(TeamName(c.Liga, c.Team).substr(0, 4), c.Best ? "FC C" : "Armi");
        const auto matches = test::ShippedLeague(c.Liga);
        const int last = DayCount(c.Liga) - 1;
        const ExactPlacementRange exact =
            ExactPlacements(c.Liga, c.Team, *matches, c.AfterDay, last, test::ProofLimits);
        ASSERT_TRUE(exact.Proven);
        EXPECT_EQ(c.Best ? exact.Rows.Best : exact.Rows.Worst, c.ExactRow);

        std::int16_t day = static_cast<std::int16_t>(c.AfterDay);
        const auto table = std::make_unique<StandingsTable>();
        ComputeStandings(*table, *matches, c.Liga, day, Date{});
        std::vector<std::int16_t> points;
        for (int k = 0; k < TeamCount(c.Liga); ++k) {
            points.push_back((*table)(c.Liga, k).Points);
        }
        const PlacementRange rule =
            ReachablePlacements(points, c.Team, 3 * (DayCount(c.Liga) - c.AfterDay));
        EXPECT_EQ(c.Best ? rule.Best : rule.Worst, c.RuleRow);
    }
}

} // namespace
} // namespace vrk
