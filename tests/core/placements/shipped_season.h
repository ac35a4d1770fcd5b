#pragma once

// The shipped season in a match store, for the placement tests.

#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "core/support/progress.h"
#include "support/test_support.h"

#include <memory>

namespace vrk::test {

inline std::unique_ptr<MatchStore> ShippedLeague(eLiga liga) {
    auto matches = std::make_unique<MatchStore>();
    const auto table = std::make_unique<StandingsTable>();
    NullProgress progress;
    ParseSeasonText(*table, *matches, ShippedSeasonText(liga + 1), progress, liga);
    return matches;
}

} // namespace vrk::test
