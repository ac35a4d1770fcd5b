#pragma once

// The shipped 2019/2020 season parsed as a download would, for the tests that need the
// real leagues.

#include "core/season/league.h"
#include "core/season/season_text.h"
#include "core/support/progress.h"
#include "support/test_support.h"

namespace vrk::test {

// Whether the shipped season of the league parsed without an error.
inline bool ParseShippedLeague(StandingsTable& table, MatchStore& matches, eLiga liga) {
    NullProgress progress;
    return ParseSeasonText(table, matches, ShippedSeasonText(liga + 1), progress, liga).Ok();
}

// Whether the shipped season of every league parsed without an error.
inline bool ParseShippedLeagues(StandingsTable& table, MatchStore& matches) {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        if (!ParseShippedLeague(table, matches, liga)) {
            return false;
        }
    }
    return true;
}

} // namespace vrk::test
