#include "core/mainwindow/matchday_view.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

class MatchdayViewTest : public ::testing::Test {
protected:
    void Load(eLiga liga) {
        test::RecordingProgress progress;
        ASSERT_TRUE(
            ParseSeasonText(standings, matches, test::ShippedSeasonText(liga + 1), progress, liga)
                .Ok());
    }

    MatchStore matches;
    StandingsTable standings;
};

TEST_F(MatchdayViewTest, DayListsRunToTheFirstMatchdayWithoutKickOff) {
    Load(0);
    const auto entries = BuildDayLists(matches, 0);
    ASSERT_EQ(entries.size(), 34u);
    EXPECT_EQ(entries[0].Long, "1. Spieltag (16.08.19 bis 18.08.19)");
    EXPECT_EQ(entries[0].Short, "1. Spieltag");
    EXPECT_EQ(entries[33].Short, "34. Spieltag");

    matches(0, 0, 10).KickOff.clear();
    EXPECT_EQ(BuildDayLists(matches, 0).size(), 10u);
    EXPECT_TRUE(BuildDayLists(MatchStore{}, 3).empty());
    EXPECT_TRUE(BuildDayLists(matches, 8).empty());
}

TEST(WeekdayAbbreviation, MondayFirst) {
    const struct {
        Date Day;
        const char* Text;
    } cases[] = {
        {test::MakeDate(2019, 8, 12), "Mo"}, {test::MakeDate(2019, 8, 13), "Di"},
        {test::MakeDate(2019, 8, 14), "Mi"}, {test::MakeDate(2019, 8, 15), "Do"},
        {test::MakeDate(2019, 8, 16), "Fr"}, {test::MakeDate(2019, 8, 17), "Sa"},
        {test::MakeDate(2019, 8, 18), "So"}, {test::MakeDate(2020, 2, 29), "Sa"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WeekdayAbbreviation(c.Day), c.Text);
    }
}

TEST_F(MatchdayViewTest, MatchLines) {
    Load(0);
    const auto lines = BuildMatchLines(matches, 0, 1);
    ASSERT_TRUE(lines[0].Text);
    EXPECT_EQ(*lines[0].Text, Utf8ToCp1252("Fr  16.08.19 20:30\t  Bayern München  -  Hertha BSC"));
    EXPECT_EQ(lines[0].HomeGoals, "2");
    EXPECT_EQ(lines[0].AwayGoals, "2");
    for (int s = 0; s < 9; ++s) {
        EXPECT_TRUE(lines[static_cast<std::size_t>(s)].Visible);
    }
    EXPECT_FALSE(lines[9].Visible);
    EXPECT_EQ(lines[9].Text, std::string());

    Load(2);
    EXPECT_TRUE(BuildMatchLines(matches, 2, 38)[9].Visible) << "3. Liga has ten matches";

    Load(3); // Regionalliga Nord: abandoned, its last matchday never played
    const auto open = BuildMatchLines(matches, 3, 34);
    ASSERT_TRUE(open[0].Text);
    EXPECT_TRUE(open[0].HomeGoals.empty()) << "no result, empty boxes";
    EXPECT_TRUE(open[0].AwayGoals.empty());

    matches(1, 3, 33).KickOff = "kein Datum";
    EXPECT_FALSE(BuildMatchLines(matches, 3, 34)[1].Text) << "keeps its previous text";
}

TEST_F(MatchdayViewTest, ApplyingResults) {
    Load(0);
    ResultBoxes boxes;
    boxes[0] = "3"; // slot 0: 3:1
    boxes[1] = "1";
    boxes[2] = ""; // slot 1: one box cleared loses the result
    boxes[3] = "4";
    boxes[4] = "99999"; // slot 2: beyond 16 bits is refused, the old result stays
    boxes[5] = "0";
    boxes[6] = "1x"; // slot 3: not a count
    boxes[7] = "1";
    boxes[8] = "32767"; // slot 4: the largest count
    boxes[9] = "0";
    const MatchRecord before2 = matches(2, 0, 0);
    const MatchRecord before3 = matches(3, 0, 0);

    const std::vector<int> refused = ApplyResults(matches, 0, 0, boxes);
    EXPECT_EQ(refused, (std::vector<int>{2, 3}));
    EXPECT_EQ(matches(0, 0, 0).HomeGoals, 3);
    EXPECT_EQ(matches(0, 0, 0).AwayGoals, 1);
    EXPECT_TRUE(matches(0, 0, 0).HasResult);
    EXPECT_EQ(matches(1, 0, 0).HomeGoals, -1);
    EXPECT_EQ(matches(1, 0, 0).AwayGoals, -1);
    EXPECT_FALSE(matches(1, 0, 0).HasResult);
    EXPECT_EQ(matches(2, 0, 0).HomeGoals, before2.HomeGoals);
    EXPECT_TRUE(matches(2, 0, 0).HasResult);
    EXPECT_EQ(matches(3, 0, 0).AwayGoals, before3.AwayGoals);
    EXPECT_EQ(matches(4, 0, 0).HomeGoals, 32767);
    EXPECT_FALSE(matches(8, 0, 0).HasResult) << "empty boxes of slots 5..8";

    const std::string message = RefusedResultsMessage(matches, 0, 0, refused);
    EXPECT_NE(message.find("32767"), std::string::npos);
    EXPECT_NE(message.find(matches(2, 0, 0).HomeTeam + "  -  " + matches(2, 0, 0).AwayTeam),
              std::string::npos);

    // Out-of-range matchday or league: nothing happens.
    EXPECT_TRUE(ApplyResults(matches, 0, -1, boxes).empty());
    EXPECT_TRUE(ApplyResults(matches, 0, 38, boxes).empty());
    EXPECT_TRUE(ApplyResults(matches, 8, 0, boxes).empty());
}

} // namespace
} // namespace vrk
