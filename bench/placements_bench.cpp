// The exact placements over the three complete leagues of the shipped season, as the
// statistics window asks for them: every team's chart (every column from the current
// matchday on) after every matchday, and whole leagues. One sweep is the measurement;
// its figures are counters: the median and the slowest chart, the slowest league, the
// slowest single instance, and how many of the chart's boxes the exact rows leave out.

#include "core/placements/exact_placements.h"
#include "core/season/catalogue.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "core/support/progress.h"
#include "support/test_support.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace vrk {
namespace {

using Clock = std::chrono::steady_clock;

// Returns the elapsed time as fractional milliseconds, so instances well under a millisecond still
// register instead of rounding to zero.
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Parses the shipped season text, numbered from 1, hence liga + 1; the standings table is only
// needed by the parser and is dropped, so just the matches are returned.
std::unique_ptr<MatchStore> League(eLiga liga) {
    auto matches = std::make_unique<MatchStore>();
    const auto table = std::make_unique<StandingsTable>();
    NullProgress progress;
    ParseSeasonText(*table, *matches, test::ShippedSeasonText(liga + 1), progress, liga);
    return matches;
}

// The league as it stood after `matchday`: later results not yet entered, today the day
// of its last match.
std::unique_ptr<MatchStore> StoodAfter(eLiga liga, const MatchStore& season, int matchday,
                                       Date& today) {
    // Works on a copy, so the parsed season stays whole for the next matchday. The zero-based
    // index m starts at `matchday`: after matchday 5, indices 0 to 4 keep their results.
    auto matches = std::make_unique<MatchStore>(season);
    for (int m = matchday; m < DayCount(liga); ++m) {
        for (int s = 0; s < MatchesPerDay(liga); ++s) {
            (*matches)(s, liga, m).HasResult = false;
        }
    }
    // The date comes from the last match of the zero-based matchday index matchday - 1, which is
    // why callers start `matchday` at 1.
    today = ReadKickOffDate(season(MatchesPerDay(liga) - 1, liga, matchday - 1).KickOff).value();
    return matches;
}

// The chart's own rows, as DrawPossiblePlacements boxes them.
PlacementRange RuleRows(eLiga liga, int team, const MatchStore& matches, int current, int d) {
    std::int16_t day = static_cast<std::int16_t>(current);
    const auto table = std::make_unique<StandingsTable>();
    // The table is taken as of `current`, so the points are those the exact computation starts
    // from.
    ComputeStandings(*table, matches, liga, day, Date{});
    std::vector<std::int16_t> points;
    for (int k = 0; k < TeamCount(liga); ++k) {
        points.push_back((*table)(liga, k).Points);
    }
    // Up to three points per matchday, counting columns current to d inclusive: current 10 and d
    // 12 give 3 * 2 + 3 = 9 points still to win.
    return ReachablePlacements(points, team, 3 * (d - current) + 3);
}

// One accumulator for the three leagues; each count covers every (matchday, team, column) instance
// visited.
struct Sweep {
    std::vector<double> Charts; // ms per chart
    double WorstLeague = 0;
    std::string WorstLeagueText;
    double WorstInstance = 0;
    std::string WorstInstanceText;
    long Boxes = 0;
    long WrongBoxes = 0;
    long Columns = 0;
    long WrongColumns = 0;
    long Unproven = 0;
};

void SweepLeague(eLiga liga, Sweep& sweep) {
    const auto season = League(liga);
    // Stops before the last matchday: after it, no result is left open.
    for (int matchday = 1; matchday < DayCount(liga); ++matchday) {
        Date today;
        const auto matches = StoodAfter(liga, *season, matchday, today);
        const int current = FirstPlacementColumn(liga, *matches, today);
        const auto leagueStart = Clock::now();
        for (int team = 0; team < TeamCount(liga); ++team) {
            const auto chartStart = Clock::now();
            for (int d = current; d < DayCount(liga); ++d) {
                const auto start = Clock::now();
                const ExactPlacementRange exact = ExactPlacements(liga, team, *matches, current, d);
                const double took = MillisecondsSince(start);
                if (took > sweep.WorstInstance) {
                    sweep.WorstInstance = took;
                    sweep.WorstInstanceText = "league " + std::to_string(liga + 1) + " after " +
                                              std::to_string(matchday) + ", team " +
                                              std::to_string(team) + ", by matchday " +
                                              std::to_string(d + 1);
                }
                // Computed inside the chart's timing, so chart times include the rule rows as well
                // as the exact rows.
                const PlacementRange rule = RuleRows(liga, team, *matches, current, d);
                // Inclusive width: rows 3 to 7 are five boxes.
                sweep.Boxes += rule.Worst - rule.Best + 1;
                // Counts the boxes the exact range trims off each end of the rule range: rule 3 to
                // 7 and exact 4 to 6 give 1 + 1 = 2.
                sweep.WrongBoxes += (exact.Rows.Best - rule.Best) + (rule.Worst - exact.Rows.Worst);
                sweep.Columns += 1;
                sweep.WrongColumns += exact.Rows == rule ? 0 : 1;
                // Columns whose exact rows were not proven are counted, whatever their rows are.
                sweep.Unproven += exact.Proven ? 0 : 1;
            }
            sweep.Charts.push_back(MillisecondsSince(chartStart));
        }
        // One league measurement is every team's chart after one matchday.
        const double league = MillisecondsSince(leagueStart);
        if (league > sweep.WorstLeague) {
            sweep.WorstLeague = league;
            sweep.WorstLeagueText =
                "league " + std::to_string(liga + 1) + " after " + std::to_string(matchday);
        }
    }
}

void BM_ExactPlacementsCompleteLeagues(benchmark::State& state) {
    Sweep sweep;
    for (auto _ : state) {
        // Reset so the counters describe a single sweep.
        sweep = Sweep{};
        // Only leagues 0 to 2, the three complete ones of the shipped season.
        for (eLiga liga = 0; liga < 3; ++liga) {
            SweepLeague(liga, sweep);
        }
    }
    std::vector<double> charts = sweep.Charts;
    std::sort(charts.begin(), charts.end());
    // With an even count this takes the upper of the two middle charts.
    state.counters["chart_median_ms"] = charts[charts.size() / 2];
    state.counters["chart_worst_ms"] = charts.back();
    state.counters["league_worst_ms"] = sweep.WorstLeague;
    state.counters["instance_worst_ms"] = sweep.WorstInstance;
    state.counters["wrong_boxes_percent"] =
        100.0 * static_cast<double>(sweep.WrongBoxes) / static_cast<double>(sweep.Boxes);
    state.counters["wrong_columns_percent"] =
        100.0 * static_cast<double>(sweep.WrongColumns) / static_cast<double>(sweep.Columns);
    state.counters["columns"] = static_cast<double>(sweep.Columns);
    state.counters["unproven"] = static_cast<double>(sweep.Unproven);
    state.SetLabel("slowest instance: " + sweep.WorstInstanceText +
                   "; slowest league: " + sweep.WorstLeagueText);
}
// A single iteration, reported in seconds: the sweep is long, and its figures are the counters
// rather than the iteration time.
BENCHMARK(BM_ExactPlacementsCompleteLeagues)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
} // namespace vrk

BENCHMARK_MAIN();
