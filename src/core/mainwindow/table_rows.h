#pragma once

// What the table half of the main window shows: twenty rows computed afresh for a
// league after a matchday. The window only copies these onto its labels.

#include "core/mainwindow/rank_arrow.h"
#include "core/season/league.h"
#include "core/support/clock.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrk {

class MatchStore;
class StandingsTable;

struct TableRowView {
    bool Visible = false; // a team holds this rank
    int Position = -1;    // catalogue position of that team
    std::string Rank;
    std::string Team;
    std::string Played;
    std::string Won;
    std::string Drawn;
    std::string Lost;
    std::string GoalsFor;
    std::string GoalsAgainst;
    std::string GoalDiff;
    std::string Points;
    RankArrow Arrow = RankArrow::Same;
    std::uint32_t Colour = 0; // &H00BBGGRR
};

// The "*" marker of a team with a point deduction, by catalogue position.
struct DeductionMarker {
    bool Visible = false;
    int Row = -1; // table row the team stands in
    std::string Tooltip;
};

struct TableView {
    std::int16_t Day = 1; // the matchday shown, -1 resolved
    std::array<TableRowView, TeamCapacity> Rows;
    std::array<DeductionMarker, TeamCapacity> Markers;
};

// The league after `day` (-1: the current matchday). Arrows compare with the table
// after the matchday before; deductions come from `standings`.
TableView BuildTableView(const StandingsTable& standings, const MatchStore& matches, eLiga liga,
                         std::int16_t day, Date today);

// "3 Punkte Abzug", "1 Punkt Abzug".
std::string DeductionTooltip(std::int16_t deduction);

// "<-  7. Spieltag  ".
std::string DayCaption(int day);

} // namespace vrk
