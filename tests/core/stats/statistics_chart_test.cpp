// The statistics chart as a list of primitives: grid, rank line and reachable
// placements, on small fixtures and on the shipped season.

#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "core/stats/statistics_chart.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vrk {
namespace {

using test::MakeDate;

constexpr Date SeasonStart = MakeDate(2019, 8, 17);
constexpr Date AfterTheSeason = MakeDate(2020, 8, 1);

Date Plus(Date date, int days) {
    return Date{std::chrono::sys_days{date} + std::chrono::days{days}};
}

std::string KickOffText(Date date) {
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%02d 15:30", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()) - 2000);
    return text;
}

// Every digit 80 twips wide, so positions that depend on text widths are known.
int EightyPerDigit(std::string_view text, int) {
    return 80 * static_cast<int>(text.size());
}

template <typename T> std::vector<T> Only(const ChartPrimitives& primitives, std::size_t from = 0) {
    std::vector<T> found;
    for (std::size_t i = from; i < primitives.size(); ++i) {
        if (const T* p = std::get_if<T>(&primitives[i])) {
            found.push_back(*p);
        }
    }
    return found;
}

using Cell = std::pair<int, int>; // matchday index, table row

// The column and row of a placement box, when the box has exactly the geometry of one.
std::optional<Cell> BoxCell(const FilledRectangle& box, const StatisticsChart& chart) {
    const int dw = chart.DayWidth;
    const int rh = chart.RowHeight;
    const int d = static_cast<int>(box.From.X - 345) / dw;
    const int r = static_cast<int>(box.From.Y - 30) / rh;
    const FilledRectangle expected{
        {d * dw + 345.0, r * rh + 30.0}, {d * dw + dw + 300.0, r * rh + rh - 15.0}, box.Colour};
    if (box != expected) {
        return std::nullopt;
    }
    return Cell{d, r};
}

std::uint32_t DarkenedRowColour(eLiga liga, int row) {
    return ReadColourText(DarkenColourText(RowColourText(liga, row))).value();
}

// A chart drawn step by step, with the boxes as cells checked for geometry and colour.
struct DrawnChart {
    StatisticsChart Chart;
    std::vector<ChartLine> RankLine;
    std::set<Cell> Boxes;
    std::int16_t Current = 0;
};

DrawnChart Draw(eLiga liga, int team, const MatchStore& matches, const RankHistoryTable& history,
                Date today) {
    DrawnChart drawn;
    DrawChartGrid(drawn.Chart, liga, matches, today, EightyPerDigit);
    const std::size_t lineStart = drawn.Chart.Primitives.size();
    DrawRankLine(drawn.Chart, liga, team, matches, history, today);
    drawn.RankLine = Only<ChartLine>(drawn.Chart.Primitives, lineStart);
    const std::size_t boxStart = drawn.Chart.Primitives.size();
    DrawPossiblePlacements(drawn.Chart, liga, team, matches, today);
    for (const FilledRectangle& box : Only<FilledRectangle>(drawn.Chart.Primitives, boxStart)) {
        const auto cell = BoxCell(box, drawn.Chart);
        EXPECT_TRUE(cell.has_value()) << "box at " << box.From.X << "," << box.From.Y;
        if (cell) {
            EXPECT_EQ(box.Colour, DarkenedRowColour(liga, cell->second));
            EXPECT_TRUE(drawn.Boxes.insert(*cell).second) << "one box per cell";
        }
    }
    drawn.Current = CurrentDay(matches, liga, true, today);
    return drawn;
}

std::set<Cell> Cells(int fromDay, int toDay, int fromRow, int toRow) {
    std::set<Cell> cells;
    for (int d = fromDay; d <= toDay; ++d) {
        for (int r = fromRow; r <= toRow; ++r) {
            cells.insert({d, r});
        }
    }
    return cells;
}

// The rank line must pass through the middle of the band of every rank the history
// holds, one point per matchday index 0 .. count - 1, starting with a dot.
void ExpectRankLine(const DrawnChart& drawn, eLiga liga, int team, const RankHistoryTable& history,
                    int count) {
    ASSERT_EQ(drawn.RankLine.size(), static_cast<std::size_t>(count));
    const double dw = drawn.Chart.DayWidth;
    const double rh = drawn.Chart.RowHeight;
    for (int d = 0; d < count; ++d) {
        SCOPED_TRACE(d);
        const ChartLine& step = drawn.RankLine[static_cast<std::size_t>(d)];
        const ChartPoint point{d * dw + 420, history(liga, team, d) * rh - rh / 2};
        EXPECT_EQ(step.To, point);
        EXPECT_EQ(step.From, d == 0 ? point : drawn.RankLine[static_cast<std::size_t>(d - 1)].To);
        EXPECT_EQ(step.Colour, RankLineBlack);
    }
}

int PositionOf(eLiga liga, const char* utf8Name) {
    for (int k = 0; k < TeamCount(liga); ++k) {
        if (TeamName(liga, k) == Utf8ToCp1252(utf8Name)) {
            return k;
        }
    }
    return -1;
}

TEST(ChartSizeTest, PictureDividedEvenlyHalvesToEven) {
    const struct {
        int Count;
        int DayWidth;
        int RowHeight;
    } cases[] = {
        {34, 248, 106}, // 8430 / 34 = 247.9; 3615 / 34 = 106.3
        {38, 222, 95},  // 8430 / 38 = 221.8
        {18, 468, 201}, // 3615 / 18 = 200.8
        {20, 422, 181}, // 8430 / 20 = 421.5 up to even; 3615 / 20 = 180.75
        {19, 444, 190}, // 3615 / 19 = 190.3
        {60, 140, 60},  // 8430 / 60 = 140.5 down to even; 3615 / 60 = 60.25
        {30, 281, 120}, // 3615 / 30 = 120.5 down to even
        {10, 843, 362}, // 3615 / 10 = 361.5 up to even
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        EXPECT_EQ(ChartDayWidth(c.Count), c.DayWidth);
        EXPECT_EQ(ChartRowHeight(c.Count), c.RowHeight);
    }
}

TEST(ColourTextTest, DarkenLowersTheHighDigitsOfEachPartByThree) {
    const struct {
        const char* Text;
        const char* Darker;
    } cases[] = {
        {"&HAFEFFF", "&H7FBFCF"},
        {"&HE0E0E0", "&HB0B0B0"},
        {"&HC8D0D4", "&H98A0A4"},
        {"&H012345", "&H010315"},
        {"&H9F6F3F", "&H6F3F0F"},
        {"&HDDDDFF", "&HADADCF"},
        {"&H", "&H"}, // too short: nothing to darken, nothing to break
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DarkenColourText(c.Text), c.Darker) << c.Text;
    }
    EXPECT_EQ(ReadColourText("&H7FBFCF"), 0x7FBFCFu);
    EXPECT_EQ(ReadColourText("&HFF x"), 0xFFu);
    EXPECT_EQ(ReadColourText("&H"), std::nullopt);
    EXPECT_EQ(ReadColourText("7FBFCF"), std::nullopt);
    EXPECT_EQ(ReadColourText("&H123456789"), std::nullopt);
}

TEST(ReachablePlacementsTest, LevelPointsCountBothAsCatchableAndAsNotSafelyBehind) {
    const struct {
        const char* Case;
        std::vector<std::int16_t> Points;
        int Team;
        int Gain;
        PlacementRange Expected;
    } cases[] = {
        {"level now: both rows", {10, 10, 5}, 0, 0, {0, 1}},
        {"level after the gain, either way", {10, 7, 13, 4}, 0, 3, {0, 2}},
        {"one point out of reach each way", {10, 6, 14, 4}, 0, 3, {1, 1}},
        {"chosen team in the middle of the list", {14, 10, 6}, 1, 3, {1, 1}},
        {"far behind everyone", {0, 20, 30}, 0, 3, {2, 2}},
        {"far ahead of everyone", {40, 20, 30}, 0, 3, {0, 0}},
        {"everyone level at zero", {0, 0, 0, 0}, 2, 3, {0, 3}},
        {"negative points after a deduction", {-3, -6, 0}, 0, 3, {0, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReachablePlacements(c.Points, c.Team, c.Gain), c.Expected) << c.Case;
    }
}

// A league whose matchdays lie a week apart, every match of a matchday on the same day.
class StatisticsChartTest : public ::testing::Test {
protected:
    void Schedule(eLiga liga) {
        for (int m = 0; m <= LastDayIndex(liga); ++m) {
            for (int s = 0; s <= LastMatchIndex(liga); ++s) {
                (*matches)(s, liga, m).KickOff = KickOffText(DayDate(m + 1));
            }
        }
    }
    static Date DayDate(int matchday) { return Plus(SeasonStart, 7 * (matchday - 1)); }

    // The result in the matchday's next free slot.
    void Result(int matchday, int home, int away, int homeGoals, int awayGoals, eLiga liga = 0) {
        for (int s = 0; s < SlotCapacity; ++s) {
            MatchRecord& match = (*matches)(s, liga, matchday - 1);
            if (!match.HasResult) {
                match.HomeTeam = TeamName(liga, home);
                match.AwayTeam = TeamName(liga, away);
                match.HomeGoals = static_cast<std::int16_t>(homeGoals);
                match.AwayGoals = static_cast<std::int16_t>(awayGoals);
                match.HasResult = true;
                return;
            }
        }
        FAIL() << "matchday " << matchday << " is full";
    }

    void Shipped(eLiga liga) {
        StandingsTable table;
        NullProgress progress;
        ASSERT_TRUE(
            ParseSeasonText(table, *matches, test::ShippedSeasonText(liga + 1), progress, liga)
                .Ok());
    }

    void BuildHistory(Date today) {
        NullProgress progress;
        BuildRankHistory(*history, *matches, today, progress);
    }

    std::int16_t PointsAfter(eLiga liga, int team, std::int16_t day, Date today) const {
        StandingsTable table;
        ComputeStandings(table, *matches, liga, day, today);
        return table(liga, team).Points;
    }

    std::unique_ptr<MatchStore> matches = std::make_unique<MatchStore>();
    std::unique_ptr<RankHistoryTable> history = std::make_unique<RankHistoryTable>();
};

TEST_F(StatisticsChartTest, GridHasABandPerPositionAndAColumnPerMatchday) {
    const struct {
        eLiga Liga;
        int Teams;
        int Days;
        int DayWidth;
        int RowHeight;
    } leagues[] = {
        {0, 18, 34, 248, 201}, // 1. Bundesliga
        {2, 20, 38, 222, 181}, // 3. Liga
        {5, 19, 38, 222, 190}, // Regionalliga West: the 20th position is empty
    };
    for (const auto& league : leagues) {
        SCOPED_TRACE(LeagueName(league.Liga, false));
        Schedule(league.Liga);
        // Matchday 4 is today: three matchdays lie before it.
        const Date today = DayDate(4);
        StatisticsChart chart;
        chart.Primitives.push_back(LineWidth{5}); // whatever was drawn before goes
        DrawChartGrid(chart, league.Liga, *matches, today, EightyPerDigit);
        ASSERT_EQ(chart.DayWidth, league.DayWidth);
        ASSERT_EQ(chart.RowHeight, league.RowHeight);
        const ChartPrimitives& p = chart.Primitives;
        ASSERT_GE(p.size(), 2u);
        EXPECT_EQ(p[0], ChartPrimitive(LineWidth{1}));
        EXPECT_EQ(p[1], ChartPrimitive(FontSize{7}));

        const auto bands = Only<FilledRectangle>(p);
        ASSERT_EQ(bands.size(), static_cast<std::size_t>(league.Teams));
        for (int i = 0; i < league.Teams; ++i) {
            const FilledRectangle& band = bands[static_cast<std::size_t>(i)];
            EXPECT_EQ(band.From, (ChartPoint{0, i * league.RowHeight * 1.0}));
            EXPECT_EQ(band.To, (ChartPoint{8775, (i + 1) * league.RowHeight * 1.0}));
            EXPECT_EQ(
                band.Colour,
                RowColours[static_cast<std::size_t>(league.Liga)][static_cast<std::size_t>(i)]);
        }

        std::vector<ChartLine> horizontal;
        std::vector<ChartLine> vertical;
        std::vector<ChartLine> red;
        for (const ChartLine& line : Only<ChartLine>(p)) {
            (line.Colour == SeparatorRed ? red
             : line.From.Y == line.To.Y  ? horizontal
                                         : vertical)
                .push_back(line);
        }
        ASSERT_EQ(horizontal.size(), static_cast<std::size_t>(league.Teams + 1));
        EXPECT_EQ(horizontal.back().From, (ChartPoint{0, league.Teams * league.RowHeight * 1.0}));
        ASSERT_EQ(vertical.size(), static_cast<std::size_t>(league.Days));
        for (int d = 0; d < league.Days; ++d) {
            // Where a two-digit number of the column would start: 390 - 160 / 2.
            const double x = d * league.DayWidth + 310.0;
            EXPECT_EQ(vertical[static_cast<std::size_t>(d)],
                      (ChartLine{{x, 0}, {x, 3855}, GridGrey}));
        }
        ASSERT_EQ(red.size(), 1u);
        EXPECT_EQ(red[0], (ChartLine{{3 * league.DayWidth + 315.0, 0},
                                     {3 * league.DayWidth + 315.0, 3855},
                                     SeparatorRed}));

        std::vector<ChartText> positions;
        std::vector<ChartText> days;
        for (const ChartText& text : Only<ChartText>(p)) {
            (text.At.Y == 3645 ? days : positions).push_back(text);
        }
        ASSERT_EQ(positions.size(), static_cast<std::size_t>(league.Teams));
        for (int i = 0; i < league.Teams; ++i) {
            EXPECT_EQ(positions[static_cast<std::size_t>(i)],
                      (ChartText{{i < 9 ? 120.0 : 30.0, i * league.RowHeight + 15.0},
                                 std::to_string(i + 1)}));
        }
        ASSERT_EQ(days.size(), static_cast<std::size_t>(league.Days));
        EXPECT_EQ(days[0], (ChartText{{390 - 40, 3645}, "1"}));
        EXPECT_EQ(days[9], (ChartText{{9 * league.DayWidth + 390 - 80.0, 3645}, "10"}));
        EXPECT_EQ(days.back().Text, std::to_string(league.Days));
    }
}

TEST_F(StatisticsChartTest, WithoutResultsEveryPositionIsReachableFromTheCurrentMatchdayOn) {
    // The Regionalliga Bayern as shipped: a generated schedule without a single result.
    const eLiga liga = 7;
    Shipped(liga);
    const Date today = *ReadKickOffDate((*matches)(0, liga, 11).KickOff);
    BuildHistory(today);
    const int team = 7;
    const DrawnChart drawn = Draw(liga, team, *matches, *history, today);
    ASSERT_EQ(drawn.Current, 12) << "a match today makes its matchday the current one";
    const int teams = TeamCount(liga);
    EXPECT_EQ(drawn.Boxes, Cells(12, DayCount(liga) - 1, 0, teams - 1));
    ExpectRankLine(drawn, liga, team, *history, 12);
    EXPECT_EQ(drawn.RankLine.back().To.Y, (team + 1) * 201 - 100.5)
        << "all level: the catalogue order";
}

TEST_F(StatisticsChartTest, LeaderTenPointsClearHoldsTheTopRowForThreeMatchdays) {
    Schedule(0);
    // Team 0 wins six times (18 points); 1 gets 8, 2 gets 7, 3 gets 5, 4 gets 4, the
    // others nothing.
    for (int day = 1; day <= 6; ++day) {
        Result(day, 0, 11 + day, 1, 0);
    }
    Result(1, 1, 5, 1, 0);
    Result(1, 2, 6, 1, 0);
    Result(1, 3, 4, 0, 0);
    Result(2, 1, 6, 1, 0);
    Result(2, 2, 5, 1, 0);
    Result(2, 3, 7, 1, 0);
    Result(3, 1, 2, 1, 1);
    Result(3, 4, 8, 1, 0);
    Result(4, 1, 3, 2, 2);
    const Date today = Plus(DayDate(6), 1);
    const std::int16_t points[] = {18, 8, 7, 5, 4, 0, 0};
    for (int k = 0; k < 7; ++k) {
        ASSERT_EQ(PointsAfter(0, k, 6, today), points[k]) << "fixture, team " << k;
    }
    BuildHistory(today);

    const DrawnChart leader = Draw(0, 0, *matches, *history, today);
    ASSERT_EQ(leader.Current, 6);
    // Gains 3, 6 and 9 keep everyone safely behind; gain 12 lets 1 and 2 draw level,
    // gain 15 also 3 and 4, gain 18 everyone.
    std::set<Cell> expected = Cells(6, 8, 0, 0);
    expected.merge(Cells(9, 9, 0, 2));
    expected.merge(Cells(10, 10, 0, 4));
    expected.merge(Cells(11, 33, 0, 17));
    EXPECT_EQ(leader.Boxes, expected);
    ExpectRankLine(leader, 0, 0, *history, 6);
    EXPECT_EQ(leader.RankLine.back().To.Y, 201 - 100.5);

    // Team 1 (8 points) cannot catch the leader by the next matchday, while teams 2 and
    // 3 (7 and 5 points) can draw level with it: rows 1 to 3.
    const DrawnChart second = Draw(0, 1, *matches, *history, today);
    EXPECT_TRUE(second.Boxes.contains({6, 1}) && second.Boxes.contains({6, 3}));
    EXPECT_FALSE(second.Boxes.contains({6, 0}) || second.Boxes.contains({6, 4}));
}

TEST_F(StatisticsChartTest, ShippedSeasonOverTheLineCoversEveryMatchdayWithoutBoxes) {
    const eLiga liga = 0;
    Shipped(liga);
    BuildHistory(AfterTheSeason);
    const struct {
        const char* Team;
        int FinalBand;
    } teams[] = {{"Bayern München", 1}, {"SC Paderborn 07", 18}};
    for (const auto& t : teams) {
        SCOPED_TRACE(t.Team);
        const int team = PositionOf(liga, t.Team);
        ASSERT_GE(team, 0);
        const DrawnChart drawn = Draw(liga, team, *matches, *history, AfterTheSeason);
        ASSERT_EQ(drawn.Current, 34);
        EXPECT_TRUE(drawn.Boxes.empty());
        ExpectRankLine(drawn, liga, team, *history, 34);
        EXPECT_EQ(drawn.RankLine.back().To,
                  (ChartPoint{33 * 248 + 420, t.FinalBand * 201 - 100.5}));
        const auto red = std::find_if(drawn.Chart.Primitives.begin(), drawn.Chart.Primitives.end(),
                                      [](const auto& p) {
                                          const auto* line = std::get_if<ChartLine>(&p);
                                          return line && line->Colour == SeparatorRed;
                                      });
        ASSERT_NE(red, drawn.Chart.Primitives.end());
        EXPECT_EQ(std::get<ChartLine>(*red).From.X, 34 * 248 + 315);
    }
}

// The boxes over given rows share the points-only boxes' drawing: the points-only
// columns given back draw the very same picture, and other rows land in their own cells.
TEST_F(StatisticsChartTest, GivenRowsDrawTheirBoxesLikeThePointsOnlyOnes) {
    const eLiga liga = 2;
    Shipped(liga);
    const Date midSeason = MakeDate(2019, 12, 1);
    BuildHistory(midSeason);
    const int team = 4;
    const DrawnChart pointsOnly = Draw(liga, team, *matches, *history, midSeason);
    const std::vector<PlacementRange> columns =
        PossiblePlacementColumns(liga, team, *matches, midSeason);
    ASSERT_EQ(columns.size(), static_cast<std::size_t>(DayCount(liga) - pointsOnly.Current));
    EXPECT_EQ(
        DrawStatisticsChart(liga, team, *matches, *history, midSeason, EightyPerDigit, columns)
            .Primitives,
        pointsOnly.Chart.Primitives);

    const struct {
        const char* Case;
        int FirstDay;
        std::vector<PlacementRange> Columns;
        std::set<Cell> Expected;
    } cases[] = {
        {"one row per column", 30, {{4, 4}, {2, 3}}, {{30, 4}, {31, 2}, {31, 3}}},
        {"rows outside the league left out", 36, {{-2, 0}, {19, 25}}, {{36, 0}, {37, 19}}},
        {"columns past the last matchday left out", 37, {{0, 0}, {1, 1}}, {{37, 0}}},
        {"a reversed range draws nothing", 20, {{5, 4}}, {}},
        {"no columns", 20, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        StatisticsChart chart = pointsOnly.Chart;
        const std::size_t boxStart = chart.Primitives.size();
        DrawPlacementBoxes(chart, liga, c.FirstDay, c.Columns);
        std::set<Cell> cells;
        for (const FilledRectangle& box : Only<FilledRectangle>(chart.Primitives, boxStart)) {
            const auto cell = BoxCell(box, chart);
            ASSERT_TRUE(cell.has_value());
            EXPECT_EQ(box.Colour, DarkenedRowColour(liga, cell->second));
            cells.insert(*cell);
        }
        EXPECT_EQ(cells, c.Expected);
    }
    EXPECT_TRUE(PossiblePlacementColumns(liga, 20, *matches, midSeason).empty());
}

TEST_F(StatisticsChartTest, AnUnknownTeamOrAnUnbuiltHistoryDrawsNoLine) {
    Shipped(0);
    // No rank history built: every rank reads 0, which is no band.
    const DrawnChart unbuilt = Draw(0, 5, *matches, *history, AfterTheSeason);
    EXPECT_TRUE(unbuilt.RankLine.empty());

    BuildHistory(AfterTheSeason);
    for (const int team : {-1, 18, 19, 20}) {
        SCOPED_TRACE(team);
        const DrawnChart drawn = Draw(0, team, *matches, *history, MakeDate(2019, 12, 1));
        EXPECT_TRUE(drawn.RankLine.empty());
        EXPECT_TRUE(drawn.Boxes.empty());
        EXPECT_EQ(Only<FilledRectangle>(drawn.Chart.Primitives).size(), 18u) << "the bands";
    }
}

} // namespace
} // namespace vrk
