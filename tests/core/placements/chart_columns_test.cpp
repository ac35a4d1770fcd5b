// The exact rows column for column beside the chart's boxes: the same columns, and never
// a row outside the boxes of its column, over a whole season of a league as it stood
// after each matchday.

#include "core/placements/exact_placements.h"
#include "core/placements/proof_limits.h"
#include "core/season/catalogue.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/stats/statistics_chart.h"
#include "shipped_season.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vrk {
namespace {

// The rows the chart boxes in each column, read back from the boxes' geometry.
std::map<int, PlacementRange> BoxedRows(eLiga liga, int team, const MatchStore& matches,
                                        Date today) {
    StatisticsChart chart;
    DrawChartGrid(chart, liga, matches, today, nullptr);
    const std::size_t from = chart.Primitives.size();
    DrawPossiblePlacements(chart, liga, team, matches, today);
    std::map<int, PlacementRange> columns;
    for (std::size_t i = from; i < chart.Primitives.size(); ++i) {
        const auto* box = std::get_if<FilledRectangle>(&chart.Primitives[i]);
        if (!box) {
            continue;
        }
        const int d = static_cast<int>(box->From.X - 345) / chart.DayWidth;
        const int r = static_cast<int>(box->From.Y - 30) / chart.RowHeight;
        const auto [at, fresh] = columns.try_emplace(d, PlacementRange{r, r});
        at->second.Best = std::min(at->second.Best, r);
        at->second.Worst = std::max(at->second.Worst, r);
    }
    return columns;
}

// The league as it stood after `matchday`: later results not yet entered, today the day
// of its last match.
struct SeasonMoment {
    std::unique_ptr<MatchStore> Matches;
    Date Today;
};

SeasonMoment StoodAfter(eLiga liga, const MatchStore& season, int matchday) {
    SeasonMoment moment{std::make_unique<MatchStore>(season), Date{}};
    for (int m = matchday; m < DayCount(liga); ++m) {
        for (int s = 0; s < MatchesPerDay(liga); ++s) {
            (*moment.Matches)(s, liga, m).HasResult = false;
        }
    }
    const int last = MatchesPerDay(liga) - 1;
    moment.Today = ReadKickOffDate(season(last, liga, matchday - 1).KickOff).value();
    return moment;
}

TEST(ChartColumnsTest, ExactRowsLieInTheBoxesOfTheirColumnThroughAWholeSeason) {
    const eLiga liga = 0;
    const auto season = test::ShippedLeague(liga);
    int narrower = 0;
    int columns = 0;
    for (int matchday = 1; matchday < DayCount(liga); ++matchday) {
        const SeasonMoment moment = StoodAfter(liga, *season, matchday);
        for (int team = 0; team < TeamCount(liga); ++team) {
            SCOPED_TRACE("after matchday " + std::to_string(matchday) + ", team " +
                         std::to_string(team));
            const auto boxed = BoxedRows(liga, team, *moment.Matches, moment.Today);
            const auto exact =
                ExactPlacementColumns(liga, team, *moment.Matches, moment.Today, test::ProofLimits);
            const int first = FirstPlacementColumn(liga, *moment.Matches, moment.Today);
            ASSERT_EQ(exact.size(), boxed.size());
            ASSERT_EQ(boxed.begin()->first, first);
            for (std::size_t i = 0; i < exact.size(); ++i) {
                const PlacementRange& rule = boxed.at(first + static_cast<int>(i));
                EXPECT_TRUE(exact[i].Proven);
                EXPECT_LE(rule.Best, exact[i].Rows.Best) << "column " << first + i;
                EXPECT_GE(rule.Worst, exact[i].Rows.Worst) << "column " << first + i;
                narrower += exact[i].Rows == rule ? 0 : 1;
                ++columns;
            }
        }
    }
    // The exact rows are worth their cost only when they differ somewhere.
    EXPECT_GT(narrower, 0);
    EXPECT_GT(columns, 0);
}

TEST(ChartColumnsTest, ACancelledComputationGivesNoColumns) {
    const auto season = test::ShippedLeague(2);
    const SeasonMoment moment = StoodAfter(2, *season, 28);
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(ExactPlacementColumns(2, 5, *moment.Matches, moment.Today,
                                      {std::chrono::seconds{60}, &cancelled})
                    .empty());
    EXPECT_FALSE(
        ExactPlacementColumns(2, 5, *moment.Matches, moment.Today, test::ProofLimits).empty());
    EXPECT_TRUE(
        ExactPlacementColumns(2, 20, *moment.Matches, moment.Today, test::ProofLimits).empty());
}

// With a search cut short at any point, every column still holds its exact rows, and a
// column marked proven is exact.
TEST(ChartColumnsTest, ATimeLimitWidensButNeverNarrows) {
    const auto season = test::ShippedLeague(2);
    for (const int matchday : {20, 28, 33}) {
        const SeasonMoment moment = StoodAfter(2, *season, matchday);
        for (const int team : {0, 5, 12}) {
            SCOPED_TRACE("after matchday " + std::to_string(matchday) + ", team " +
                         std::to_string(team));
            const auto exact =
                ExactPlacementColumns(2, team, *moment.Matches, moment.Today, test::ProofLimits);
            for (const auto limit : {std::chrono::milliseconds{0}, std::chrono::milliseconds{1}}) {
                const auto cut =
                    ExactPlacementColumns(2, team, *moment.Matches, moment.Today, {limit, nullptr});
                ASSERT_EQ(cut.size(), exact.size());
                for (std::size_t i = 0; i < cut.size(); ++i) {
                    EXPECT_LE(cut[i].Rows.Best, exact[i].Rows.Best);
                    EXPECT_GE(cut[i].Rows.Worst, exact[i].Rows.Worst);
                    if (cut[i].Proven) {
                        EXPECT_EQ(cut[i].Rows, exact[i].Rows);
                    }
                }
            }
        }
    }
}

// The window computes on a worker thread while a bench or a second window may compute
// on another: each thread has its own solver state.
TEST(ChartColumnsTest, ThreadsComputingAtOnceAgreeWithOneAlone) {
    const auto season = test::ShippedLeague(1);
    const SeasonMoment moment = StoodAfter(1, *season, 24);
    std::vector<std::vector<ExactPlacementRange>> alone;
    for (int team = 0; team < TeamCount(1); ++team) {
        alone.push_back(
            ExactPlacementColumns(1, team, *moment.Matches, moment.Today, test::ProofLimits));
    }
    std::vector<std::vector<ExactPlacementRange>> together(alone.size());
    {
        std::vector<std::jthread> threads;
        for (int part = 0; part < 3; ++part) {
            threads.emplace_back([&, part] {
                for (int team = part; team < TeamCount(1); team += 3) {
                    together[static_cast<std::size_t>(team)] = ExactPlacementColumns(
                        1, team, *moment.Matches, moment.Today, test::ProofLimits);
                }
            });
        }
    }
    EXPECT_EQ(together, alone);
}

} // namespace
} // namespace vrk
