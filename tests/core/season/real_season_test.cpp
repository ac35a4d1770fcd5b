// The shipped 2019/2020 data must give the published final tables; for the abandoned
// Regionalliga seasons, the published figures of their end.

#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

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

    const StandingRow& ByName(eLiga liga, std::string_view utf8Name) const {
        for (int k = 0; k < TeamCapacity; ++k) {
            if (table(liga, k).Name == Utf8ToCp1252(utf8Name)) {
                return table(liga, k);
            }
        }
        ADD_FAILURE() << "no team " << utf8Name;
        static const StandingRow none;
        return none;
    }
    // Applies to every match of the league that has a result.
    template <typename Change> void ForEachResult(eLiga liga, Change change) {
        for (int m = 0; m <= LastDayIndex(liga); ++m) {
            for (int s = 0; s <= LastMatchIndex(liga); ++s) {
                if (matches(s, liga, m).HasResult) {
                    change(matches(s, liga, m));
                }
            }
        }
    }
    // The league as a table of a given day showed it: later results not yet played.
    void KeepResultsUntil(eLiga liga, Date last) {
        ForEachResult(liga, [last](MatchRecord& match) {
            const std::optional<Date> played = ReadKickOffDate(match.KickOff);
            ASSERT_TRUE(played) << match.KickOff;
            match.HasResult = *played <= last;
        });
    }
    // The official view of a league whose withdrawn team's results were annulled.
    void Annul(eLiga liga, std::string_view utf8Team) {
        const std::string team = Utf8ToCp1252(utf8Team);
        ForEachResult(liga, [&team](MatchRecord& match) {
            match.HasResult = match.HomeTeam != team && match.AwayTeam != team;
        });
    }

    MatchStore matches;
    StandingsTable table;
};

// Published figures of the Regionalligen at the season's end. The seasons were abandoned
// in March 2020; the official tables struck the results of the withdrawn team (compared
// here after the same annulment), ranked by points per game where matches were missing
// (so places are compared as the points table gives them, the champion by quotient),
// and carried Wacker Nordhausen's 9-point deduction, which is not compared.
struct PublishedRow {
    const char* Team;
    int Played;
    int Points;
};
struct PublishedEnd {
    eLiga Liga;
    const char* Withdrawn; // nullptr: no annulled results
    int Matches;           // season totals of the official table
    int Goals;
    std::vector<PublishedRow> Top; // the first places of the points table, in order
    const char* Champion;          // first by points per game
};

const std::vector<PublishedEnd>& PublishedEnds() {
    static const std::vector<PublishedEnd> ends = {
        {3,
         nullptr,
         211,
         686,
         {{"VfB Lübeck", 25, 61}, {"VfL Wolfsburg II", 24, 56}},
         "VfB Lübeck"},
        {4,
         "Rot-Weiß Erfurt",
         189,
         604,
         {{"VSG Altglienicke", 23, 47}, {"1. FC Lok Leipzig", 22, 47}, {"Energie Cottbus", 23, 45}},
         "1. FC Lok Leipzig"},
        {5,
         "SG Wattenscheid 09",
         212,
         636,
         {{"SV Rödinghausen", 26, 63}, {"SC Verl", 22, 53}},
         "SV Rödinghausen"},
        {6,
         nullptr,
         203,
         585,
         {{"1. FC Saarbrücken", 23, 55},
          {"SV 07 Elversberg", 23, 49},
          {"TSV Steinbach Haiger", 22, 48}},
         "1. FC Saarbrücken"},
    };
    return ends;
}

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

TEST_F(RealSeasonTest, RegionalligenAtTheirEndGiveThePublishedFigures) {
    for (const PublishedEnd& league : PublishedEnds()) {
        SCOPED_TRACE(LeagueName(league.Liga, false));
        Load(league.Liga);
        if (league.Withdrawn != nullptr) {
            Annul(league.Liga, league.Withdrawn);
        }
        std::int16_t day = DayCount(league.Liga);
        ComputeStandings(table, matches, league.Liga, day, AfterTheSeason);
        int played = 0;
        int goals = 0;
        const StandingRow* champion = nullptr;
        for (int k = 0; k < TeamCount(league.Liga); ++k) {
            const StandingRow& row = table(league.Liga, k);
            played += row.Played;
            goals += row.GoalsFor;
            if (row.Played > 0 && (champion == nullptr ||
                                   row.Points * champion->Played > champion->Points * row.Played)) {
                champion = &row;
            }
        }
        EXPECT_EQ(played, 2 * league.Matches);
        EXPECT_EQ(goals, league.Goals);
        int rank = 1;
        for (const PublishedRow& published : league.Top) {
            SCOPED_TRACE(published.Team);
            const StandingRow& row = ByRank(league.Liga, rank++);
            EXPECT_EQ(row.Name, Utf8ToCp1252(published.Team));
            EXPECT_EQ(row.Played, published.Played);
            EXPECT_EQ(row.Points, published.Points);
        }
        ASSERT_NE(champion, nullptr);
        EXPECT_EQ(champion->Name, Utf8ToCp1252(league.Champion));
    }
}

TEST_F(RealSeasonTest, RegionalligaNordTableOfTheTwentyThirdOfFebruary) {
    // Every team's matches and points in the table published after that weekend.
    const PublishedRow published[] = {
        {"VfL Wolfsburg II", 23, 56},      {"VfB Lübeck", 23, 55},
        {"Weiche Flensburg 08", 20, 41},   {"SV Drochtersen/Assel", 23, 41},
        {"Eintracht Norderstedt", 23, 38}, {"Werder Bremen II", 23, 38},
        {"VfB Oldenburg", 23, 34},         {"Schwarz-Weiß Rehden", 23, 33},
        {"Holstein Kiel II", 22, 33},      {"TSV Havelse", 22, 32},
        {"Lüneburger SK Hansa", 22, 27},   {"Hannover 96 II", 21, 26},
        {"Hamburger SV II", 22, 23},       {"FC St. Pauli II", 22, 22},
        {"SSV Jeddeloh", 22, 19},          {"Altona 93", 21, 16},
        {"HSC Hannover", 23, 15},          {"Heider SV", 22, 15},
    };
    Load(3);
    KeepResultsUntil(3, test::MakeDate(2020, 2, 23));
    std::int16_t day = DayCount(3);
    ComputeStandings(table, matches, 3, day, AfterTheSeason);
    for (const PublishedRow& team : published) {
        SCOPED_TRACE(team.Team);
        EXPECT_EQ(ByName(3, team.Team).Played, team.Played);
        EXPECT_EQ(ByName(3, team.Team).Points, team.Points);
    }
}

TEST_F(RealSeasonTest, WithdrawnTeamsCountAsTheyPlayed) {
    // The shipped season keeps the annulled matches; their published running records.
    const struct {
        eLiga Liga;
        const char* Team;
        std::int16_t AfterDay;
        int Played, Won, Drawn, Lost, Points;
    } cases[] = {
        {4, "Rot-Weiß Erfurt", 34, 19, 4, 7, 8, 19}, // its last match was on matchday 19
        {4, "Rot-Weiß Erfurt", 9, 9, 2, 3, 4, 9},
        {5, "SG Wattenscheid 09", 13, 12, 3, 4, 5, 13}, // matchday 10 never played
        {5, "SG Wattenscheid 09", 11, 10, 3, 2, 5, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Team) + " after matchday " + std::to_string(c.AfterDay));
        Load(c.Liga);
        std::int16_t day = c.AfterDay;
        ComputeStandings(table, matches, c.Liga, day, AfterTheSeason);
        const StandingRow& row = ByName(c.Liga, c.Team);
        EXPECT_EQ(row.Played, c.Played);
        EXPECT_EQ(row.Won, c.Won);
        EXPECT_EQ(row.Drawn, c.Drawn);
        EXPECT_EQ(row.Lost, c.Lost);
        EXPECT_EQ(row.Points, c.Points);
    }
}

TEST_F(RealSeasonTest, RegionalligenStopAtTheInterruptionAndBayernIsGenerated) {
    constexpr Date Interrupted = test::MakeDate(2020, 3, 13);
    for (eLiga liga = 3; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        Load(liga);
        int results = 0;
        for (int m = 0; m <= LastDayIndex(liga); ++m) {
            for (int s = 0; s <= LastMatchIndex(liga); ++s) {
                const MatchRecord& match = matches(s, liga, m);
                EXPECT_FALSE(match.HomeTeam.empty());
                EXPECT_EQ(match.KickOff.size(), 14u);
                const std::optional<Date> date = ReadKickOffDate(match.KickOff);
                ASSERT_TRUE(date) << match.KickOff;
                if (match.HasResult) {
                    ++results;
                    EXPECT_LT(*date, Interrupted) << match.HomeTeam << " - " << match.AwayTeam;
                }
            }
        }
        // Bayern has no public schedule of this season: generated, without results.
        EXPECT_EQ(results == 0, liga == 7) << results << " results";
        // Every fixture, played or not, is dated within the season.
        EXPECT_EQ(DaysPlayed(matches, liga, AfterTheSeason), DayCount(liga));
    }
}

TEST_F(RealSeasonTest, RankHistoryEndsInTheFinalTable) {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        Load(liga);
    }
    RankHistoryTable history;
    test::RecordingProgress progress;
    BuildRankHistory(history, matches, AfterTheSeason, progress);
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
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
