// The work of opening the statistics window: the rank history of all eight leagues and
// the first chart, on the shipped season.

#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "core/stats/statistics_chart.h"
#include "core/support/progress.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);
constexpr Date MidSeason = test::MakeDate(2019, 12, 1);

// Arial digits at 7 points are about 78 twips wide; the window measures the real font.
int DigitWidths(std::string_view text, int) {
    return 78 * static_cast<int>(text.size());
}

std::unique_ptr<MatchStore> ShippedSeason() {
    auto matches = std::make_unique<MatchStore>();
    StandingsTable table;
    NullProgress progress;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        ParseSeasonText(table, *matches, test::ShippedSeasonText(liga + 1), progress, liga);
    }
    return matches;
}

void BM_OpenStatisticsWindow(benchmark::State& state) {
    const auto matches = ShippedSeason();
    auto history = std::make_unique<RankHistoryTable>();
    NullProgress progress;
    for (auto _ : state) {
        BuildRankHistory(*history, *matches, AfterTheSeason, progress);
        const StatisticsChart chart =
            DrawStatisticsChart(0, 0, *matches, *history, AfterTheSeason, DigitWidths);
        benchmark::DoNotOptimize(chart.Primitives.data());
    }
}
BENCHMARK(BM_OpenStatisticsWindow)->Unit(benchmark::kMillisecond);

// One chart alone, as a league or team choice draws it: mid-season, with boxes.
void BM_DrawStatisticsChart(benchmark::State& state) {
    const auto matches = ShippedSeason();
    auto history = std::make_unique<RankHistoryTable>();
    NullProgress progress;
    BuildRankHistory(*history, *matches, MidSeason, progress);
    for (auto _ : state) {
        const StatisticsChart chart =
            DrawStatisticsChart(2, 0, *matches, *history, MidSeason, DigitWidths);
        benchmark::DoNotOptimize(chart.Primitives.data());
    }
}
BENCHMARK(BM_DrawStatisticsChart)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vrk

BENCHMARK_MAIN();
