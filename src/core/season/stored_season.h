#pragma once

// A league's matches as kept in the settings store between runs: 380 records
// (matchday outer, slot inner) joined by "|", six fields joined by ";"
//   HasResult ("Wahr"/"Falsch"); KickOff; AwayGoals; HomeGoals; AwayTeam; HomeTeam
// scrambled with ScrambleText under section "Data", key "19" + league digit.

#include "core/season/league.h"
#include "core/support/clock.h"

#include <string>
#include <string_view>

namespace vrk {

class MatchStore;
class Messages;
class ProgressDisplay;
class SettingsStore;
class StandingsTable;

inline constexpr int StoredRecordCount = DayCapacity * SlotCapacity;

// The plain (unscrambled) stored form of a league.
std::string BuildStoredSeasonText(const MatchStore& matches, eLiga liga);

// Writes the league; false when the store could not keep it.
bool SaveLeagueData(SettingsStore& settings, const MatchStore& matches, eLiga liga);

// Reads the league back into the match store and computes its table for the current
// matchday into `standings`. False without a message when nothing is stored; false
// with the "Fehlerhafte Daten" message when the stored value is damaged, in which case
// the match store is left exactly as it was.
bool LoadLeagueData(SettingsStore& settings, MatchStore& matches, StandingsTable& standings,
                    ProgressDisplay& progress, Messages& messages, eLiga liga, Date today);

} // namespace vrk
