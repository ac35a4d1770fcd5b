/*
 * Builds the table half of the main window by recomputing a league's standings after a given
 * matchday, and after the matchday before it for the trend arrows. Table row r shows the team
 * whose computed rank is r + 1, found by searching catalogue positions. Deduction markers are
 * indexed by catalogue position and are told which row their team landed in. The stored standings
 * passed in supply only the point deductions; ranks and counts come from the fresh computation.
 */
#include "core/mainwindow/table_rows.h"

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"

#include <memory>

namespace vrk {
namespace {

// Linear search over catalogue positions; returns -1 when no team holds the rank, and that row
// then stays hidden.
int PositionWithRank(const StandingsTable& table, eLiga liga, int rank) {
    for (int k = 0; k < TeamCapacity; ++k) {
        if (table(liga, k).Rank == rank) {
            return k;
        }
    }
    return -1;
}

// A larger rank number is further down the table: previous 5 and now 3 gives Up; previous 3 and
// now 5 gives Down.
RankArrow ArrowFor(int previousRank, int rank) {
    if (previousRank < rank) {
        return RankArrow::Down;
    }
    if (previousRank > rank) {
        return RankArrow::Up;
    }
    return RankArrow::Same;
}

} // namespace

std::string DeductionTooltip(std::int16_t deduction) {
    // Only exactly 1 takes the singular: 1 gives "1 Punkt Abzug", while 0 or 2 give "Punkte".
    return std::to_string(deduction) + " Punkt" + (deduction == 1 ? "" : "e") + " Abzug";
}

std::string DayCaption(int day) {
    return "<-  " + std::to_string(day) + ". Spieltag  ";
}

TableView BuildTableView(const StandingsTable& standings, const MatchStore& matches, eLiga liga,
                         std::int16_t day, Date today) {
    TableView view;
    if (!IsLeague(liga)) {
        return view;
    }
    const auto current = std::make_unique<StandingsTable>();
    ComputeStandings(*current, matches, liga, day, today);
    view.Day = day;
    std::unique_ptr<StandingsTable> previous;
    // Day 1 or lower, including -1, gets no previous table, so every arrow is then Same.
    if (day > 1) {
        previous = std::make_unique<StandingsTable>();
        std::int16_t before = static_cast<std::int16_t>(day - 1);
        ComputeStandings(*previous, matches, liga, before, today);
    }

    // Markers are switched on from the stored deductions first; the row loop below fills in their
    // Row once the team's row is known.
    for (int r = 0; r < TeamCapacity; ++r) {
        const StandingRow& stored = standings(liga, r);
        if (stored.PointDeduction != 0) {
            view.Markers[static_cast<std::size_t>(r)].Visible = true;
            view.Markers[static_cast<std::size_t>(r)].Tooltip =
                DeductionTooltip(stored.PointDeduction);
        }
    }

    for (int r = 0; r < TeamCapacity; ++r) {
        TableRowView& row = view.Rows[static_cast<std::size_t>(r)];
        // The colour belongs to the row, not to the team, and is set even for a row that no team
        // fills.
        row.Colour = RowColours[static_cast<std::size_t>(liga)][static_cast<std::size_t>(r)];
        const int k = PositionWithRank(*current, liga, r + 1);
        if (k < 0) {
            continue;
        }
        const StandingRow& team = (*current)(liga, k);
        row.Visible = !team.Name.empty();
        row.Position = k;
        row.Rank = std::to_string(team.Rank);
        row.Team = team.Name;
        row.Played = std::to_string(team.Played);
        row.Won = std::to_string(team.Won);
        row.Drawn = std::to_string(team.Drawn);
        row.Lost = std::to_string(team.Lost);
        row.GoalsFor = std::to_string(team.GoalsFor);
        row.GoalsAgainst = std::to_string(team.GoalsAgainst);
        row.GoalDiff = std::to_string(team.GoalDiff);
        row.Points = std::to_string(team.Points);
        // Compares the team's rank after the previous matchday with its current row rank, r + 1.
        row.Arrow = previous ? ArrowFor((*previous)(liga, k).Rank, r + 1) : RankArrow::Same;
        view.Markers[static_cast<std::size_t>(k)].Row = r;
    }
    return view;
}

} // namespace vrk
