#pragma once

// The team statistics chart: a band per table position in the league's row colours,
// the team's rank after every matchday reached as a line, a red separator after the
// matchdays already begun, and darker boxes over every position the team can still
// reach by each remaining matchday.

#include "core/season/league.h"
#include "core/stats/chart_primitives.h"
#include "core/support/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

class MatchStore;
class RankHistoryTable;

// The chart picture.
inline constexpr int ChartWidth = 8775;
inline constexpr int ChartHeight = 3855;

inline constexpr std::uint32_t GridGrey = 0xC8C8C8;
inline constexpr std::uint32_t RankLineBlack = 0x000000;
inline constexpr std::uint32_t SeparatorRed = 0x0000FF;
inline constexpr int ChartFontPoints = 7;

// 0-based table rows, Best <= Worst.
struct PlacementRange {
    int Best = 0;
    int Worst = 0;
    friend bool operator==(const PlacementRange&, const PlacementRange&) = default;
};

// Width in twips of a text printed at a font size; the desktop measures with the font
// it paints with, so core needs no fonts.
using TextWidthFunction = std::function<int(std::string_view text, int fontSize)>;

// The drawing surface: what the grid step sets and the later steps read.
struct StatisticsChart {
    std::int16_t DayWidth = 0;
    std::int16_t RowHeight = 0;
    ChartPrimitives Primitives;
};

// Column width and band height for a league's size: the picture less its margins,
// divided evenly, halves rounded to the even neighbour.
std::int16_t ChartDayWidth(int dayCount);
std::int16_t ChartRowHeight(int teamCount);

// Starts the chart afresh: bands, grey grid with position and matchday numbers, and the
// red separator after the matchdays begun before today.
void DrawChartGrid(StatisticsChart& chart, eLiga liga, const MatchStore& matches, Date today,
                   const TextWidthFunction& textWidth);

// The team's rank after every matchday up to the current one (results count as
// reached), through the middle of the rank's band. Needs the grid drawn first.
void DrawRankLine(StatisticsChart& chart, eLiga liga, int team, const MatchStore& matches,
                  const RankHistoryTable& history, Date today);

// From the current matchday on, a box over every table row the team can reach by each
// matchday on points alone. Needs the grid drawn first.
void DrawPossiblePlacements(StatisticsChart& chart, eLiga liga, int team, const MatchStore& matches,
                            Date today);

// The rows DrawPossiblePlacements boxes: one range per matchday index from the current
// matchday on (the first for index CurrentDay), none for an unknown team.
std::vector<PlacementRange> PossiblePlacementColumns(eLiga liga, int team,
                                                     const MatchStore& matches, Date today);

// A box over every row of each range, the first range in the column of matchday index
// firstDay. Rows outside the league and columns past its last matchday are left out.
// Needs the grid drawn first.
void DrawPlacementBoxes(StatisticsChart& chart, eLiga liga, int firstDay,
                        std::span<const PlacementRange> columns);

// The three steps in order.
StatisticsChart DrawStatisticsChart(eLiga liga, int team, const MatchStore& matches,
                                    const RankHistoryTable& history, Date today,
                                    const TextWidthFunction& textWidth);

// The same with the boxes over the given rows from the current matchday on, in place of
// those the points alone allow.
StatisticsChart DrawStatisticsChart(eLiga liga, int team, const MatchStore& matches,
                                    const RankHistoryTable& history, Date today,
                                    const TextWidthFunction& textWidth,
                                    std::span<const PlacementRange> columns);

// The rows a team can end in when it may gain up to `gain` points while every other
// team may gain as much: another team can be caught when the team reaches at least its
// points, and stays safely behind only when it cannot reach them. A team level on
// points therefore counts both ways. `points` holds the league's teams in catalogue
// order.
PlacementRange ReachablePlacements(std::span<const std::int16_t> points, int team, int gain);

// A colour text "&HBBGGRR" three steps darker in the high digit of each part ("0".."2"
// become "0"); the low digits stay.
std::string DarkenColourText(std::string_view text);

// The value of a colour text: "&H" and hexadecimal digits, read up to the first other
// character. Nothing when no digit follows "&H".
std::optional<std::uint32_t> ReadColourText(std::string_view text);

} // namespace vrk
