// The shipped 2019/2020 data must give the published final tables.

#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

class RealSeasonTest : public ::testing::Test {
protected:
    void Load(eLiga liga) {
        test::RecordingProgress progress;
        const SeasonTextResult result =
            ParseSeasonText(table, matches, test::ShippedSeasonText(liga + 1), progress, liga);
        ASSERT_TRUE(result.Ok()) << "record " << result.Record;
    }
    const StandingRow& ByRank(eLiga liga, int rank) const {
        for (int k = 0; k < TeamCapacity; ++k) {
            if (table(liga, k).Rank == rank) {
                return table(liga, k);
            }
        }
        static const StandingRow none;
        return none;
    }

    MatchStore matches;
    StandingsTable table;
};

TEST_F(RealSeasonTest, BundesligaFinalTable) {
    Load(0);
    std::int16_t day = 34;
    ComputeStandings(table, matches, 0, day, AfterTheSeason);
    const struct {
        const char* Team;
        int Points;
    } published[] = {
        {"Bayern München", 82},       {"Borussia Dortmund", 69},  {"RB Leipzig", 66},
        {"Bor. Mönchengladbach", 65}, {"Bayer Leverkusen", 63},   {"1899 Hoffenheim", 52},
        {"VfL Wolfsburg", 49},        {"SC Freiburg", 48},        {"Eintracht Frankfurt", 45},
        {"Hertha BSC", 41},           {"1. FC Union Berlin", 41}, {"FC Schalke 04", 39},
        {"1. FSV Mainz 05", 37},      {"1. FC Köln", 36},         {"FC Augsburg", 36},
        {"Werder Bremen", 31},        {"Fortuna Düsseldorf", 30}, {"SC Paderborn 07", 20},
    };
    int rank = 1;
    for (const auto& team : published) {
        SCOPED_TRACE(team.Team);
        const StandingRow& row = ByRank(0, rank++);
        EXPECT_EQ(row.Name, Utf8ToCp1252(team.Team));
        EXPECT_EQ(row.Points, team.Points);
        EXPECT_EQ(row.Played, 34);
    }
    EXPECT_EQ(ByRank(0, 1).GoalsFor, 100);
    EXPECT_EQ(ByRank(0, 1).GoalsAgainst, 32);
    EXPECT_EQ(ByRank(0, 19).Points, UnusedPositionPoints);
}

TEST_F(RealSeasonTest, EveryRealLeagueIsCompleteAndConsistent) {
    for (eLiga liga = 0; liga < 3; ++liga) {
        SCOPED_TRACE(liga);
        Load(liga);
        std::int16_t day = DayCount(liga);
        ComputeStandings(table, matches, liga, day, AfterTheSeason);
        int goalsFor = 0;
        int goalsAgainst = 0;
        for (int k = 0; k < TeamCount(liga); ++k) {
            const StandingRow& row = table(liga, k);
            EXPECT_EQ(row.Played, DayCount(liga)) << row.Name;
            EXPECT_EQ(row.Points, 3 * row.Won + row.Drawn);
            goalsFor += row.GoalsFor;
            goalsAgainst += row.GoalsAgainst;
        }
        EXPECT_EQ(goalsFor, goalsAgainst);
        // The season is over: today's matchday is the last, and all were played.
        EXPECT_EQ(CurrentDay(matches, liga, false, AfterTheSeason), DayCount(liga));
        EXPECT_EQ(DaysPlayed(matches, liga, AfterTheSeason), DayCount(liga));
    }
    EXPECT_EQ(ByRank(1, 1).Name, "Arminia Bielefeld");
    EXPECT_EQ(ByRank(1, 2).Name, "VfB Stuttgart");
}

TEST_F(RealSeasonTest, RegionalligaSchedulesParseWithoutResults) {
    for (eLiga liga = 3; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        Load(liga);
        for (int m = 0; m <= LastDayIndex(liga); ++m) {
            for (int s = 0; s <= LastMatchIndex(liga); ++s) {
                const MatchRecord& match = matches(s, liga, m);
                EXPECT_FALSE(match.HomeTeam.empty());
                EXPECT_FALSE(match.HasResult);
                EXPECT_EQ(match.KickOff.size(), 14u);
            }
        }
    }
}

TEST_F(RealSeasonTest, RankHistoryEndsInTheFinalTable) {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        Load(liga);
    }
    RankHistoryTable history;
    test::RecordingProgress progress;
    BuildRankHistory(history, matches, AfterTheSeason, progress);
    for (eLiga liga = 0; liga < 3; ++liga) {
        std::int16_t day = DayCount(liga);
        ComputeStandings(table, matches, liga, day, AfterTheSeason);
        for (int k = 0; k < TeamCapacity; ++k) {
            EXPECT_EQ(history(liga, k, DayCount(liga) - 1), table(liga, k).Rank);
            EXPECT_EQ(history(liga, k, 37), table(liga, k).Rank);
        }
    }
    EXPECT_EQ(history(0, 5, 33), 1); // Bayern München
}

} // namespace
} // namespace vrk
