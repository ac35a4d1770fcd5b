#include "core/mainwindow/table_rows.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

class TableRowsTest : public ::testing::Test {
protected:
    void Load(eLiga liga) {
        test::RecordingProgress progress;
        ASSERT_TRUE(
            ParseSeasonText(standings, matches, test::ShippedSeasonText(liga + 1), progress, liga)
                .Ok());
    }
    TableView View(eLiga liga, int day) {
        return BuildTableView(standings, matches, liga, static_cast<std::int16_t>(day),
                              AfterTheSeason);
    }

    MatchStore matches;
    StandingsTable standings;
};

TEST_F(TableRowsTest, RowsShownPerLeagueSize) {
    const struct {
        eLiga Liga;
        int Rows;
    } cases[] = {{0, 18}, {5, 19}, {2, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Liga);
        Load(c.Liga);
        const TableView view = View(c.Liga, 1);
        for (int r = 0; r < TeamCapacity; ++r) {
            const TableRowView& row = view.Rows[static_cast<std::size_t>(r)];
            EXPECT_EQ(row.Visible, r < c.Rows) << r;
            EXPECT_EQ(row.Colour,
                      RowColours[static_cast<std::size_t>(c.Liga)][static_cast<std::size_t>(r)]);
        }
    }
}

TEST_F(TableRowsTest, FinalBundesligaRowAndCaptions) {
    Load(0);
    const TableView view = View(0, 34);
    const TableRowView& first = view.Rows[0];
    EXPECT_EQ(first.Team, Utf8ToCp1252("Bayern München"));
    EXPECT_EQ(first.Position, 5);
    EXPECT_EQ(first.Rank, "1");
    EXPECT_EQ(first.Played, "34");
    EXPECT_EQ(first.Won, "26");
    EXPECT_EQ(first.Drawn, "4");
    EXPECT_EQ(first.Lost, "4");
    EXPECT_EQ(first.GoalsFor, "100");
    EXPECT_EQ(first.GoalsAgainst, "32");
    EXPECT_EQ(first.GoalDiff, "68");
    EXPECT_EQ(first.Points, "82");
    const TableRowView& last = view.Rows[17];
    EXPECT_EQ(last.Team, "SC Paderborn 07");
    EXPECT_EQ(last.GoalDiff.front(), '-') << "a negative difference carries its sign";
    EXPECT_EQ(view.Markers[5].Row, 0);
    EXPECT_EQ(DayCaption(view.Day), "<-  34. Spieltag  ");
}

TEST_F(TableRowsTest, ArrowsCompareWithTheMatchdayBefore) {
    Load(0);
    const TableView first = View(0, 1);
    for (const TableRowView& row : first.Rows) {
        EXPECT_EQ(row.Arrow, RankArrow::Same);
    }
    const TableView previous = View(0, 1);
    const TableView second = View(0, 2);
    int up = 0;
    int down = 0;
    for (int r = 0; r < 18; ++r) {
        const TableRowView& row = second.Rows[static_cast<std::size_t>(r)];
        const int before = previous.Markers[static_cast<std::size_t>(row.Position)].Row;
        const RankArrow expected =
            before > r ? RankArrow::Up : (before < r ? RankArrow::Down : RankArrow::Same);
        EXPECT_EQ(row.Arrow, expected) << row.Team;
        up += row.Arrow == RankArrow::Up;
        down += row.Arrow == RankArrow::Down;
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
}

TEST_F(TableRowsTest, DeductionMarkers) {
    Load(0);
    EXPECT_FALSE(View(0, 10).Markers[3].Visible) << "no deductions this season";
    standings(0, 3).PointDeduction = 3;
    standings(0, 4).PointDeduction = 1;
    const TableView view = View(0, 10);
    EXPECT_TRUE(view.Markers[3].Visible);
    EXPECT_EQ(view.Markers[3].Tooltip, "3 Punkte Abzug");
    EXPECT_EQ(view.Markers[4].Tooltip, "1 Punkt Abzug");
    EXPECT_FALSE(view.Markers[5].Visible);
}

TEST_F(TableRowsTest, CurrentMatchdayIsResolved) {
    Load(0);
    EXPECT_EQ(View(0, -1).Day, 34);
    EXPECT_FALSE(BuildTableView(standings, matches, 8, 1, AfterTheSeason).Rows[0].Visible);
}

} // namespace
} // namespace vrk
