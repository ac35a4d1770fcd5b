#pragma once

#include "core/net/identification.h"
#include "core/season/league.h"
#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "core/support/options.h"

namespace vrk {

// Everything the program keeps for the whole run. main owns the one instance and hands
// it to the windows by reference; tests build their own.
struct ProgramState {
    MatchStore Matches;
    StandingsTable Standings;
    RankHistoryTable RankHistory;
    OptionValues Options;
    IdentificationValues Identification;
    eLiga CurrentLeague = 0;
    bool OfflineMode = false;
};

} // namespace vrk
