#include "core/placements/open_league.h"

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace vrk {
namespace {

std::optional<int> PositionOf(eLiga liga, const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    for (int k = 0; k < TeamCount(liga); ++k) {
        if (SameText(TeamName(liga, k), name, 0)) {
            return k;
        }
    }
    return std::nullopt;
}

} // namespace

OpenLeague BuildOpenLeague(eLiga liga, const MatchStore& matches, int resultDays, int byDayIndex) {
    OpenLeague league;
    const int teams = TeamCount(liga);
    if (teams <= 0) {
        return league;
    }
    const int lastDay = std::min<int>(byDayIndex, LastDayIndex(liga));
    // The table the program shows counts the results; its points are the starting points,
    // so a match the table would not count (a second one of a team on one matchday) does
    // not count here either.
    std::int16_t countedDays =
        static_cast<std::int16_t>(std::clamp(std::min(resultDays, lastDay + 1), 0, DayCapacity));
    const auto table = std::make_unique<StandingsTable>();
    ComputeStandings(*table, matches, liga, countedDays, Date{});
    league.Points.resize(static_cast<std::size_t>(teams));
    for (int k = 0; k < teams; ++k) {
        league.Points[static_cast<std::size_t>(k)] = (*table)(liga, k).Points;
    }

    for (int m = 0; m <= lastDay; ++m) {
        for (int s = 0; s <= LastMatchIndex(liga); ++s) {
            const MatchRecord& match = matches(s, liga, m);
            if (match.HasResult && m < resultDays) {
                continue;
            }
            const auto home = PositionOf(liga, match.HomeTeam);
            const auto away = PositionOf(liga, match.AwayTeam);
            if (home && away && *home != *away) {
                league.Games.push_back({*home, *away});
            }
        }
    }
    return league;
}

} // namespace vrk
