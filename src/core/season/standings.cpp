#include "core/season/standings.h"

#include "core/season/catalogue.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/support/progress.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

namespace vrk {
namespace {

// Counters are 16-bit; absurd data saturates instead of wrapping into nonsense.
void Add(std::int16_t& counter, int amount) {
    const int sum = counter + amount;
    counter =
        static_cast<std::int16_t>(std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()},
                                             int{std::numeric_limits<std::int16_t>::max()}));
}

void CountMatch(StandingRow& row, std::int16_t goalsFor, std::int16_t goalsAgainst) {
    Add(row.GoalsFor, goalsFor);
    Add(row.GoalsAgainst, goalsAgainst);
    if (goalsFor > goalsAgainst) {
        Add(row.Won, 1);
        Add(row.Points, 3);
    } else if (goalsFor == goalsAgainst) {
        Add(row.Drawn, 1);
        Add(row.Points, 1);
    } else {
        Add(row.Lost, 1);
    }
}

void ResetCounters(StandingRow& row) {
    row.Won = row.Lost = row.Drawn = 0;
    row.GoalDiff = row.GoalsFor = row.GoalsAgainst = 0;
    row.Points = row.Played = 0;
}

using SortKey = std::int16_t StandingRow::*;
constexpr std::array<SortKey, 4> SortKeys = {&StandingRow::Played, &StandingRow::GoalsFor,
                                             &StandingRow::GoalDiff, &StandingRow::Points};

} // namespace

void ComputeStandings(StandingsTable& table, const MatchStore& matches, eLiga liga,
                      std::int16_t& day, Date today) {
    if (!IsLeague(liga)) {
        return;
    }
    if (day == -1) {
        day = CurrentDay(matches, liga, false, today);
    }
    LoadTeams(table, liga);
    const int lastDay = std::min<int>(day, DayCapacity) - 1;

    for (int k = 0; k < TeamCapacity; ++k) {
        StandingRow& row = table(liga, k);
        ResetCounters(row);
        for (int m = 0; m <= lastDay; ++m) {
            for (int s = 0; s < SlotCapacity; ++s) {
                const MatchRecord& match = matches(s, liga, m);
                if (!match.HasResult) {
                    continue;
                }
                // A team counts at most one match per matchday: the first that names it.
                if (SameText(match.HomeTeam, row.Name, 0)) {
                    CountMatch(row, match.HomeGoals, match.AwayGoals);
                    break;
                }
                if (SameText(match.AwayTeam, row.Name, 0)) {
                    CountMatch(row, match.AwayGoals, match.HomeGoals);
                    break;
                }
            }
        }
        if (row.Name.empty()) {
            row.Points = UnusedPositionPoints;
        }
        Add(row.Points, -row.PointDeduction);
        Add(row.GoalsFor, -row.GoalsForCorrection);
        Add(row.GoalsAgainst, -row.GoalsAgainstCorrection);
        Add(row.Won, -row.WonCorrection);
        Add(row.Lost, -row.LostCorrection);
        Add(row.Drawn, -row.DrawnCorrection);
        row.GoalDiff = 0;
        Add(row.GoalDiff, row.GoalsFor - row.GoalsAgainst);
        row.Played = 0;
        Add(row.Played, row.Drawn + row.Lost + row.Won);
    }
    SortStandings(table, liga);
}

void SortStandings(StandingsTable& table, eLiga liga) {
    if (!IsLeague(liga)) {
        return;
    }
    std::array<StandingRow*, TeamCapacity> rows{};
    for (int k = 0; k < TeamCapacity; ++k) {
        rows[static_cast<std::size_t>(k)] = &table(liga, k);
        rows[static_cast<std::size_t>(k)]->Rank = static_cast<std::int16_t>(k + 1);
    }
    for (int pass = 0; pass < 20; ++pass) {
        bool exchanged = false;
        for (StandingRow* a : rows) {
            for (StandingRow* b : rows) {
                if (a == b) {
                    continue;
                }
                for (const SortKey key : SortKeys) {
                    const bool aBetter = a->*key > b->*key && a->Rank > b->Rank;
                    const bool bBetter = b->*key > a->*key && b->Rank > a->Rank;
                    if (aBetter || bBetter) {
                        std::swap(a->Rank, b->Rank);
                        exchanged = true;
                    }
                }
            }
        }
        // A pass without an exchange leaves every later pass nothing to do.
        if (!exchanged) {
            break;
        }
    }
}

std::int16_t CurrentDay(const MatchStore& matches, eLiga liga, bool countPlayed, Date today) {
    std::int16_t result = 1;
    int best = 0;
    bool found = false;
    for (int m = 0; m <= LastDayIndex(liga); ++m) {
        for (int s = 0; s <= LastMatchIndex(liga); ++s) {
            const MatchRecord& match = matches(s, liga, m);
            const auto date = ReadKickOffDate(match.KickOff);
            if (!date) {
                return result;
            }
            const int distance = std::abs(DaysBetween(today, *date));
            if ((countPlayed && match.HasResult) || distance < best || !found) {
                best = distance;
                result = static_cast<std::int16_t>(m + 1);
                found = true;
                if (distance == 0) {
                    return result;
                }
            }
        }
    }
    return result;
}

std::int16_t DaysPlayed(const MatchStore& matches, eLiga liga, Date today) {
    std::int16_t result = 0;
    for (int m = 0; m <= LastDayIndex(liga); ++m) {
        for (int s = 0; s <= LastMatchIndex(liga); ++s) {
            const auto date = ReadKickOffDate(matches(s, liga, m).KickOff);
            if (!date) {
                return result;
            }
            if (DaysBetween(*date, today) >= 1) {
                result = static_cast<std::int16_t>(m + 1);
            }
        }
    }
    return result;
}

StandingsTable StandingsAfterDay(const MatchStore& matches, std::int16_t day, eLiga liga,
                                 Date today) {
    StandingsTable table;
    ComputeStandings(table, matches, liga, day, today);
    return table;
}

void BuildRankHistory(RankHistoryTable& history, const MatchStore& matches, Date today,
                      ProgressDisplay& progress) {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        for (std::int16_t day = 1; day <= DayCapacity; ++day) {
            const StandingsTable table = StandingsAfterDay(matches, day, liga, today);
            for (int k = 0; k < TeamCapacity; ++k) {
                progress.LetEventsRun();
                history(liga, k, day - 1) = table(liga, k).Rank;
            }
        }
    }
}

} // namespace vrk
