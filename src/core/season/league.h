#pragma once

#include <cstdint>

namespace vrk {

// League index 0..7 in catalogue order (1. Bundesliga ... Regionalliga Bayern).
using eLiga = std::int16_t;

// Storage is always dimensioned for the largest league.
inline constexpr int LeagueCapacity = 8;
inline constexpr int TeamCapacity = 20;
inline constexpr int SlotCapacity = 10;
inline constexpr int DayCapacity = 38;

constexpr bool IsLeague(int liga) {
    return liga >= 0 && liga < LeagueCapacity;
}

} // namespace vrk
