// Parsing a league, one table, and the rank history the statistics window rebuilds
// every time it opens.

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "core/support/progress.h"
#include "support/test_support.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

void BM_ParseSeasonText(benchmark::State& state) {
    const std::string text = test::ShippedSeasonText(3); // 3. Liga: the largest league
    auto matches = std::make_unique<MatchStore>();
    StandingsTable table;
    NullProgress progress;
    for (auto _ : state) {
        const auto result = ParseSeasonText(table, *matches, text, progress, 2);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ParseSeasonText)->Unit(benchmark::kMicrosecond);

void BM_ComputeStandingsLastDay(benchmark::State& state) {
    auto matches = std::make_unique<MatchStore>();
    StandingsTable table;
    NullProgress progress;
    ParseSeasonText(table, *matches, test::ShippedSeasonText(3), progress, 2);
    for (auto _ : state) {
        std::int16_t day = DayCount(2);
        ComputeStandings(table, *matches, 2, day, AfterTheSeason);
        benchmark::DoNotOptimize(table(2, 0).Rank);
    }
}
BENCHMARK(BM_ComputeStandingsLastDay)->Unit(benchmark::kMicrosecond);

void BM_BuildRankHistory(benchmark::State& state) {
    auto matches = std::make_unique<MatchStore>();
    StandingsTable table;
    NullProgress progress;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        ParseSeasonText(table, *matches, test::ShippedSeasonText(liga + 1), progress, liga);
    }
    auto history = std::make_unique<RankHistoryTable>();
    for (auto _ : state) {
        BuildRankHistory(*history, *matches, AfterTheSeason, progress);
        benchmark::DoNotOptimize((*history)(0, 0, 33));
    }
}
BENCHMARK(BM_BuildRankHistory)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vrk

BENCHMARK_MAIN();
