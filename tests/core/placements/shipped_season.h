#pragma once

// The shipped season in a match store, for the placement tests.

#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "support/shipped_leagues.h"

#include <memory>

namespace vrk::test {

inline std::unique_ptr<MatchStore> ShippedLeague(eLiga liga) {
    auto matches = std::make_unique<MatchStore>();
    const auto table = std::make_unique<StandingsTable>();
    ParseShippedLeague(*table, *matches, liga);
    return matches;
}

} // namespace vrk::test
