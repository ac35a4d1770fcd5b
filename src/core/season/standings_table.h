#pragma once

#include "core/season/league.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrk {

// One team's line of a table. Counters are 16-bit like everything the program counts.
struct StandingRow {
    std::string Name; // empty for an unused catalogue position
    std::int32_t TeamId = 0;
    std::int16_t Won = 0;
    std::int16_t Lost = 0;
    std::int16_t Drawn = 0;
    std::int16_t GoalDiff = 0;
    std::int16_t GoalsFor = 0;
    std::int16_t GoalsAgainst = 0;
    std::int16_t Points = 0; // -99 for an unused position
    std::int16_t Rank = 0;   // 1..20; the only carrier of the table order
    std::int16_t Played = 0;
    std::int16_t WonCorrection = 0;
    std::int16_t LostCorrection = 0;
    std::int16_t DrawnCorrection = 0;
    std::int16_t GoalsForCorrection = 0;
    std::int16_t GoalsAgainstCorrection = 0;
    std::int16_t PointDeduction = 0;
    std::string DeductionNote;
};

// League x catalogue position. Row (l, k) always belongs to team k of league l; rows
// never move, the order lives in Rank.
class StandingsTable {
public:
    StandingRow& operator()(eLiga liga, int position) { return rows_.at(Index(liga, position)); }
    const StandingRow& operator()(eLiga liga, int position) const {
        return rows_.at(Index(liga, position));
    }

private:
    static std::size_t Index(eLiga liga, int position) {
        return static_cast<std::size_t>(liga) * TeamCapacity + static_cast<std::size_t>(position);
    }
    std::array<StandingRow, LeagueCapacity * TeamCapacity> rows_{};
};

// Rank of every team after every matchday: league x position (0..20) x matchday (0..37).
class RankHistoryTable {
public:
    static constexpr int PositionCapacity = TeamCapacity + 1;

    std::int16_t& operator()(eLiga liga, int position, int dayIndex) {
        return ranks_.at(Index(liga, position, dayIndex));
    }
    std::int16_t operator()(eLiga liga, int position, int dayIndex) const {
        return ranks_.at(Index(liga, position, dayIndex));
    }

private:
    static std::size_t Index(eLiga liga, int position, int dayIndex) {
        return (static_cast<std::size_t>(liga) * PositionCapacity +
                static_cast<std::size_t>(position)) *
                   DayCapacity +
               static_cast<std::size_t>(dayIndex);
    }
    std::array<std::int16_t, LeagueCapacity * PositionCapacity * DayCapacity> ranks_{};
};

} // namespace vrk
