/*
 * Builds one team's statistics chart as a list of drawing primitives. First come row bands,
 * position and matchday numbers, column lines and a red separator; then the team's rank after each
 * matchday; then boxes for the placements still reachable. DrawChartGrid must run first, because
 * it clears the list and sets DayWidth and RowHeight, and the later drawers add nothing while
 * either is zero or less. The rank line covers matchday indices 0..current-1 and the boxes start
 * at index current. One DrawStatisticsChart computes the placement ranges itself; the other draws
 * ranges handed in.
 */
#include "core/stats/statistics_chart.h"

#include "core/season/catalogue.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "core/support/numbers.h"

#include <algorithm>
#include <array>

namespace vrk {
namespace {

// Margins of the picture: the position numbers on the left, the matchday numbers below.
constexpr int LeftMargin = 345;
constexpr int BottomMargin = 240;

// Where a matchday column's number is centred, and where its rank point and its
// boxes lie, relative to the column's start d * DayWidth.
constexpr int DayNumberCentre = 390;
constexpr int RankPointOffset = 420;
constexpr int SeparatorOffset = 315;
constexpr int BoxLeft = 345;
constexpr int BoxRightInset = 300;
constexpr int BoxTopInset = 30;
constexpr int BoxBottomInset = 15;

// numerator / denominator for positive numbers, an exact half to the even neighbour.
std::int16_t RoundHalfEven(int numerator, int denominator) {
    // A zero or negative denominator (no teams or no matchdays) gives 0, which the later drawers
    // take as nothing to draw.
    if (denominator <= 0) {
        return 0;
    }
    int quotient = numerator / denominator;
    const int twiceRemainder = 2 * (numerator % denominator);
    // Rounds up past the half, and at exactly half only from an odd quotient: 7/2 gives 4, 5/2
    // gives 2, 7/3 gives 2.
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return static_cast<std::int16_t>(quotient);
}

int Measure(const TextWidthFunction& textWidth, std::string_view text, int fontSize) {
    // Without a measuring function every width is 0, so a number starts at its centre point
    // instead of being centred on it.
    return textWidth ? textWidth(text, fontSize) : 0;
}

bool IsTeamOf(eLiga liga, int team) {
    return team >= 0 && team < TeamCount(liga);
}

// Lowers one hex digit by three, stopping at 0: '5' gives '2', '2' gives '0', 'A' gives '7', 'F'
// gives 'C'; any other character comes back unchanged.
char DarkerDigit(char digit) {
    if (digit >= '0' && digit <= '2') {
        return '0';
    }
    if (digit >= '3' && digit <= '9') {
        return static_cast<char>(digit - 3);
    }
    if (digit >= 'A' && digit <= 'F') {
        return "789ABC"[digit - 'A'];
    }
    if (digit >= 'a' && digit <= 'f') {
        return "789abc"[digit - 'a'];
    }
    return digit;
}

} // namespace

std::int16_t ChartDayWidth(int dayCount) {
    return RoundHalfEven(ChartWidth - LeftMargin, dayCount);
}

std::int16_t ChartRowHeight(int teamCount) {
    return RoundHalfEven(ChartHeight - BottomMargin, teamCount);
}

void DrawChartGrid(StatisticsChart& chart, eLiga liga, const MatchStore& matches, Date today,
                   const TextWidthFunction& textWidth) {
    ChartPrimitives& out = chart.Primitives;
    out.clear();
    // Line width and font size go first because they stay in force for every primitive after them.
    out.emplace_back(LineWidth{1});
    out.emplace_back(FontSize{ChartFontPoints});

    const int teams = TeamCount(liga);
    const int days = DayCount(liga);
    chart.DayWidth = ChartDayWidth(days);
    chart.RowHeight = ChartRowHeight(teams);
    // The widths are stored before this check, so a league without teams or matchdays leaves
    // DayWidth or RowHeight at 0 and the other drawers skip it.
    if (teams <= 0 || days <= 0) {
        return;
    }
    const double dayWidth = chart.DayWidth;
    const double rowHeight = chart.RowHeight;

    // One line more than there are bands closes the last band.
    for (int i = 0; i <= teams; ++i) {
        const double top = i * rowHeight;
        if (i < teams) {
            out.emplace_back(FilledRectangle{
                {0, top},
                {ChartWidth, top + rowHeight},
                RowColours[static_cast<std::size_t>(liga)][static_cast<std::size_t>(i)]});
        }
        out.emplace_back(ChartLine{{0, top}, {ChartWidth, top}, GridGrey});
        if (i < teams) {
            // i is the 0-based band, so the text shows i + 1; bands 0..8 carry one-digit numbers
            // and start at 120 instead of 30.
            out.emplace_back(ChartText{{i < 9 ? 120.0 : 30.0, top + 15}, std::to_string(i + 1)});
        }
    }

    // Every column line sits where a two-digit number would start.
    const double lineOffset = DayNumberCentre - Measure(textWidth, "10", ChartFontPoints) / 2.0;
    for (int d = 0; d < days; ++d) {
        // Every line uses the width of "10" rather than of its own number, so the lines stay
        // evenly spaced.
        const double x = d * dayWidth + lineOffset;
        out.emplace_back(ChartLine{{x, 0}, {x, ChartHeight}, GridGrey});
        const std::string number = std::to_string(d + 1);
        // Each number is centred on its own width at d * dayWidth + 390, with its top 210 twips
        // above the bottom, inside the 240-twip margin.
        out.emplace_back(ChartText{
            {d * dayWidth + DayNumberCentre - Measure(textWidth, number, ChartFontPoints) / 2.0,
             ChartHeight - 210},
            number});
    }

    // With 5 matchdays played the red line sits at 5 * dayWidth + 315, just before the sixth
    // column's rank point at 5 * dayWidth + 420.
    const double separator = DaysPlayed(matches, liga, today) * dayWidth + SeparatorOffset;
    out.emplace_back(ChartLine{{separator, 0}, {separator, ChartHeight}, SeparatorRed});
}

void DrawRankLine(StatisticsChart& chart, eLiga liga, int team, const MatchStore& matches,
                  const RankHistoryTable& history, Date today) {
    const int teams = TeamCount(liga);
    if (!IsTeamOf(liga, team) || chart.DayWidth <= 0 || chart.RowHeight <= 0) {
        return;
    }
    // Counting results, CurrentDay sets how far the line goes: indices 0..current-1, that is
    // matchdays 1..current.
    const int current = CurrentDay(matches, liga, true, today);
    const double rowHeight = chart.RowHeight;
    chart.Primitives.emplace_back(LineWidth{2});

    std::optional<ChartPoint> previous;
    for (int d = 0; d < current && d < DayCount(liga); ++d) {
        const int rank = history(liga, team, d);
        // A rank the history does not hold (not built yet) is a step left out.
        if (rank < 1 || rank > teams) {
            continue;
        }
        // Rank r lands in the middle of band r: rank 1 at rowHeight / 2, rank 3 at 2.5 *
        // rowHeight.
        const ChartPoint point{d * static_cast<double>(chart.DayWidth) + RankPointOffset,
                               rank * rowHeight - rowHeight / 2};
        // The first point draws a line onto itself, which is a dot; after a skipped matchday the
        // next line joins straight to the last point drawn.
        chart.Primitives.emplace_back(ChartLine{previous.value_or(point), point, RankLineBlack});
        previous = point;
    }
}

std::vector<PlacementRange> PossiblePlacementColumns(eLiga liga, int team,
                                                     const MatchStore& matches, Date today) {
    std::vector<PlacementRange> columns;
    const int teams = TeamCount(liga);
    if (!IsTeamOf(liga, team)) {
        return columns;
    }
    std::int16_t current = CurrentDay(matches, liga, true, today);
    StandingsTable table;
    // current is not -1, so the table covers matchdays 1..current as given.
    ComputeStandings(table, matches, liga, current, today);
    std::array<std::int16_t, TeamCapacity> points{};
    for (int k = 0; k < teams; ++k) {
        points[static_cast<std::size_t>(k)] = table(liga, k).Points;
    }
    const std::span<const std::int16_t> leaguePoints(points.data(),
                                                     static_cast<std::size_t>(teams));
    // With current 30 of 34 matchdays this gives four columns, at indices 30..33, with gains of 3,
    // 6, 9 and 12 points.
    for (int d = current; d < DayCount(liga); ++d) {
        // Three points for each matchday from the one after the current up to this one.
        columns.push_back(ReachablePlacements(leaguePoints, team, 3 * (d - current) + 3));
    }
    return columns;
}

void DrawPlacementBoxes(StatisticsChart& chart, eLiga liga, int firstDay,
                        std::span<const PlacementRange> columns) {
    // firstDay is the column index of the first range; a negative one, or a grid with zero widths,
    // draws nothing.
    if (chart.DayWidth <= 0 || chart.RowHeight <= 0 || firstDay < 0) {
        return;
    }
    const double dayWidth = chart.DayWidth;
    const double rowHeight = chart.RowHeight;
    const int lastRow = TeamCount(liga) - 1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int d = firstDay + static_cast<int>(i);
        if (d >= DayCount(liga)) {
            break;
        }
        const PlacementRange& range = columns[i];
        // Ranges are 0-based rows and are clamped to the league's rows.
        for (int r = std::max(range.Best, 0); r <= std::min(range.Worst, lastRow); ++r) {
            // Each box takes its row's colour, darkened; a row colour that cannot be read after
            // darkening gets no box.
            const auto colour = ReadColourText(DarkenColourText(RowColourText(liga, r)));
            if (!colour) {
                continue;
            }
            // A box runs from 345 into its column to 300 into the next, leaving 45 twips before
            // the next column's box, and from 30 below its band's top to 15 above its bottom.
            chart.Primitives.emplace_back(
                FilledRectangle{{d * dayWidth + BoxLeft, r * rowHeight + BoxTopInset},
                                {d * dayWidth + dayWidth + BoxRightInset,
                                 r * rowHeight + rowHeight - BoxBottomInset},
                                *colour});
        }
    }
}

void DrawPossiblePlacements(StatisticsChart& chart, eLiga liga, int team, const MatchStore& matches,
                            Date today) {
    if (!IsTeamOf(liga, team) || chart.DayWidth <= 0 || chart.RowHeight <= 0) {
        return;
    }
    // PossiblePlacementColumns makes the same CurrentDay call, so the first range lands on the
    // column it was computed for.
    DrawPlacementBoxes(chart, liga, CurrentDay(matches, liga, true, today),
                       PossiblePlacementColumns(liga, team, matches, today));
}

StatisticsChart DrawStatisticsChart(eLiga liga, int team, const MatchStore& matches,
                                    const RankHistoryTable& history, Date today,
                                    const TextWidthFunction& textWidth) {
    StatisticsChart chart;
    DrawChartGrid(chart, liga, matches, today, textWidth);
    DrawRankLine(chart, liga, team, matches, history, today);
    DrawPossiblePlacements(chart, liga, team, matches, today);
    return chart;
}

StatisticsChart DrawStatisticsChart(eLiga liga, int team, const MatchStore& matches,
                                    const RankHistoryTable& history, Date today,
                                    const TextWidthFunction& textWidth,
                                    std::span<const PlacementRange> columns) {
    StatisticsChart chart;
    DrawChartGrid(chart, liga, matches, today, textWidth);
    DrawRankLine(chart, liga, team, matches, history, today);
    // Ranges handed in are drawn from the current matchday on; only the team is checked here, and
    // DrawPlacementBoxes checks the grid.
    if (IsTeamOf(liga, team)) {
        DrawPlacementBoxes(chart, liga, CurrentDay(matches, liga, true, today), columns);
    }
    return chart;
}

PlacementRange ReachablePlacements(std::span<const std::int16_t> points, int team, int gain) {
    const int teams = static_cast<int>(points.size());
    if (team < 0 || team >= teams) {
        return {};
    }
    const int own = points[static_cast<std::size_t>(team)];
    int catchable = 0;
    int safelyBehind = 0;
    // Ties count for the team in both counts. With points 40, 35, 30, 20, team 1 and gain 6, all
    // three others are catchable and only the 20 stays behind, so the range is rows 0 to 2.
    for (int t = 0; t < teams; ++t) {
        if (t == team) {
            continue;
        }
        const int other = points[static_cast<std::size_t>(t)];
        if (own + gain >= other) {
            ++catchable;
        }
        if (other + gain < own) {
            ++safelyBehind;
        }
    }
    return {teams - 1 - catchable, teams - 1 - safelyBehind};
}

// Example: "&H80C0FF" becomes "&H5090CF"; indices past the end of a short text are left alone.
std::string DarkenColourText(std::string_view text) {
    std::string darker(text);
    // The high digit of blue, green and red: the third, fifth and seventh character.
    for (const std::size_t index : {2u, 4u, 6u}) {
        if (index < darker.size()) {
            darker[index] = DarkerDigit(darker[index]);
        }
    }
    return darker;
}

std::optional<std::uint32_t> ReadColourText(std::string_view text) {
    // Needs "&H" or "&h" and reads hex digits up to the first other character, so "&H5090CF&"
    // gives 0x5090CF; a prefix with no digit after it is rejected rather than read as 0.
    if (text.size() < 3 || text[0] != '&' || (text[1] != 'H' && text[1] != 'h')) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    int digits = 0;
    for (std::size_t i = 2; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        if (digit < 0) {
            break;
        }
        // More than eight digits do not fit a colour value.
        if (++digits > 8) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace vrk
