#pragma once

// The fixed knowledge of the season 2019/2020: leagues, sizes, teams with their logo
// ids and the row colours of every table. Compiled in; a new season means a new
// catalogue.

#include "core/season/league.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

class StandingsTable;

// Team lists as written: 20 comma-separated entries per league, UTF-8 source text.
// Unused positions have an empty name and the id 0.
extern const std::array<std::string_view, LeagueCapacity> TeamNameList;
extern const std::array<std::string_view, LeagueCapacity> TeamIdList;

// Sizes; 0 for an index outside 0..7.
std::int16_t TeamCount(eLiga liga);
std::int16_t MatchesPerDay(eLiga liga);
std::int16_t DayCount(eLiga liga);

// Inclusive loop bounds: the sizes minus one.
std::int16_t LastTeamIndex(eLiga liga);
std::int16_t LastMatchIndex(eLiga liga);
std::int16_t LastDayIndex(eLiga liga);

// Short ("1. Bundesliga") or long ("1. Fußball Bundesliga") name in Windows-1252;
// any index other than 1..7 gives the names of index 0.
const std::string& LeagueName(eLiga liga, bool longName);

// Team name (Windows-1252) and logo id at a catalogue position; empty / 0 for an
// unused or out-of-range position.
const std::string& TeamName(eLiga liga, int position);
std::int32_t TeamId(eLiga liga, int position);

// Writes names and ids of positions 0..19 into the league's rows; nothing else.
void LoadTeams(StandingsTable& table, eLiga liga);

// Background colour of every table row, values &H00BBGGRR as the colour texts read.
using RowColourTable = std::array<std::array<std::uint32_t, TeamCapacity>, LeagueCapacity>;
extern const RowColourTable RowColours;

// The colour literal of a row, "&H" and six hexadecimal digits blue, green, red.
std::string RowColourText(eLiga liga, int row);

struct Rgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
constexpr Rgb ColourValueToRgb(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
            static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

// Lower case of a Windows-1252 letter (umlauts, Š, Œ, Ž, Ÿ too); other bytes unchanged.
unsigned char FoldCase(unsigned char c);

// Texts of different length are never equal. Mode 0 compares exactly; any other mode
// compares without regard to letter case (Windows-1252 letters included).
bool SameText(std::string_view a, std::string_view b, int compareMode);

// "Wahr" (exactly) is true; everything else false.
bool TextToFlag(std::string_view text);
std::string FlagToText(bool flag);

} // namespace vrk
