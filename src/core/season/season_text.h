#pragma once

// The season data text of one league as the data server sends it: records separated
// by ";", six fields each separated by "|":
//   matchday (1..38, empty = as before) | kick-off DDMMYYHHMM (empty = as before) |
//   home position | away position | home goals | away goals (goals empty = no result)

#include "core/season/league.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vrk {

class MatchStore;
class StandingsTable;
class ProgressDisplay;

enum class SeasonTextError {
    None,
    BadMatchday,     // matchday field is not a decimal number
    BadTeamPosition, // team field is not a decimal number
    BadGoalValue,    // goal field is not a decimal number in the 16-bit range
};

struct SeasonTextResult {
    SeasonTextError Error = SeasonTextError::None;
    std::size_t Record = 0;  // index of the record that ended the parse
    std::size_t Applied = 0; // records that reached the match store
    bool Ok() const { return Error == SeasonTextError::None; }
};

// Replaces the league's matches by those of the text and loads the league's team names
// into the table. A record with the wrong number of fields, or one that names a
// matchday, slot or team position the league does not have, is skipped but uses up
// its slot. A field that is not a number ends the parse; records before it stay.
SeasonTextResult ParseSeasonText(StandingsTable& table, MatchStore& matches, std::string_view text,
                                 ProgressDisplay& progress, eLiga liga);

// "DDMMYYHHMM" as "DD.MM.YY HH:MM"; shorter input gives shorter pieces, never checked.
std::string FormatKickOff(std::string_view digits);

} // namespace vrk
