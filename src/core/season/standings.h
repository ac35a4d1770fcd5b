#pragma once

#include "core/season/league.h"
#include "core/season/standings_table.h"
#include "core/support/clock.h"

#include <cstdint>

namespace vrk {

class MatchStore;
class ProgressDisplay;

// Points of a catalogue position no team holds; sorts below every real team.
inline constexpr std::int16_t UnusedPositionPoints = -99;

// The league's table after matchdays 1..day. A day of -1 stands for the current
// matchday (CurrentDay without counting results) and is handed back resolved.
void ComputeStandings(StandingsTable& table, const MatchStore& matches, eLiga liga,
                      std::int16_t& day, Date today);

// Ranks 1..20 by the exchange procedure: 20 passes over all ordered pairs, keys
// Played, GoalsFor, GoalDiff, Points in that order, so Points decides last. Teams
// equal in every key keep the order this procedure leaves them in.
void SortStandings(StandingsTable& table, eLiga liga);

// The matchday (1..38) holding the match closest in date to today, the earlier of two
// equally near ones. With countPlayed every matchday with a result also moves the
// choice forward. An unreadable kick-off ends the scan.
std::int16_t CurrentDay(const MatchStore& matches, eLiga liga, bool countPlayed, Date today);

// Number of the last matchday with a match dated before today; 0 when none.
std::int16_t DaysPlayed(const MatchStore& matches, eLiga liga, Date today);

// A fresh table with only the league computed after the given matchday.
StandingsTable StandingsAfterDay(const MatchStore& matches, std::int16_t day, eLiga liga,
                                 Date today);

// Rank of every team of every league after each of the 38 matchdays. Lets pending
// window events run before every rank it copies.
void BuildRankHistory(RankHistoryTable& history, const MatchStore& matches, Date today,
                      ProgressDisplay& progress);

} // namespace vrk
