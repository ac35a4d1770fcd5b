/*
 * Tests the standings code. ComputeStandings counts one league's results up to a matchday into a
 * StandingsTable, and SortStandings assigns ranks by a fixed exchange procedure. CurrentDay and
 * DaysPlayed pick matchdays from kick-off dates, and StandingsAfterDay and BuildRankHistory build
 * tables and per-matchday ranks from a MatchStore. The fixture schedules weekly kick-offs from
 * SeasonStart and writes results with one-based matchdays. A literal copy of the ranking procedure
 * serves as the reference for a randomised comparison, because tied rows must end exactly where
 * its swaps leave them.
 */
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <random>

namespace vrk {
namespace {

using test::MakeDate;

constexpr Date SeasonStart = MakeDate(2019, 8, 16);

// Formats a date as the kick-off text the store holds: dd.mm.yy with a fixed 15:30. The two-digit
// year is the year minus 2000, so 2019-08-16 gives "16.08.19 15:30".
std::string KickOffText(Date date) {
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%02d 15:30", static_cast<unsigned>(date.day()),
                  static_cast<unsigned>(date.month()), static_cast<int>(date.year()) - 2000);
    return text;
}

// Adds whole days through sys_days, so month and year boundaries follow the calendar.
Date Plus(Date date, int days) {
    return Date{std::chrono::sys_days{date} + std::chrono::days{days}};
}

class StandingsTest : public ::testing::Test {
protected:
    // Every match slot of the league gets a weekly kick-off, matchday 1 on SeasonStart.
    void Schedule(eLiga liga) {
        // Matchday n gets the kick-off date 7 × (n - 1) days after SeasonStart.
        for (int m = 0; m <= LastDayIndex(liga); ++m) {
            for (int s = 0; s <= LastMatchIndex(liga); ++s) {
                matches(s, liga, m).KickOff = KickOffText(Plus(SeasonStart, 7 * m));
            }
        }
    }
    // The day is one-based here and stored at index day - 1. Home and away are catalogue
    // positions, written into the record as team names.
    void Result(int day, int slot, int home, int away, int homeGoals, int awayGoals,
                eLiga liga = 0) {
        MatchRecord& match = matches(slot, liga, day - 1);
        match.HomeTeam = TeamName(liga, home);
        match.AwayTeam = TeamName(liga, away);
        match.HomeGoals = static_cast<std::int16_t>(homeGoals);
        match.AwayGoals = static_cast<std::int16_t>(awayGoals);
        match.HasResult = true;
    }
    const StandingRow& Row(int position, eLiga liga = 0) const { return table(liga, position); }
    // ComputeStandings takes the day by reference and may rewrite it (see DayMinusOne), so the
    // call gets a local copy.
    void Compute(int day, eLiga liga = 0) {
        auto d = static_cast<std::int16_t>(day);
        ComputeStandings(table, matches, liga, d, SeasonStart);
    }

    MatchStore matches;
    StandingsTable table;
};

TEST_F(StandingsTest, WithoutResultsRanksFollowTheCatalogue) {
    // With no results every row keeps its catalogue rank. League 0 uses 18 positions, so positions
    // 18 and 19 carry UnusedPositionPoints, while all 20 rows of league 2 have 0 points.
    Compute(34);
    for (int k = 0; k < TeamCapacity; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Row(k).Rank, k + 1);
        EXPECT_EQ(Row(k).Played, 0);
        EXPECT_EQ(Row(k).GoalsFor, 0);
        EXPECT_EQ(Row(k).Points, k < 18 ? 0 : UnusedPositionPoints);
    }
    Compute(38, 2);
    for (int k = 0; k < TeamCapacity; ++k) {
        EXPECT_EQ(Row(k, 2).Rank, k + 1);
        EXPECT_EQ(Row(k, 2).Points, 0);
    }
}

TEST_F(StandingsTest, CountsWinsDrawsAndLosses) {
    // Three results on matchday 1: positions 0 and 1 draw 3:3, home side 2 wins 2:1, and away side
    // 5 wins 0:2. A win is worth 3 points and a draw 1.
    Result(1, 0, 0, 1, 3, 3); // draw
    Result(1, 1, 2, 3, 2, 1); // home win
    Result(1, 2, 4, 5, 0, 2); // away win
    Compute(1);
    const struct {
        int Position, Won, Drawn, Lost, GoalsFor, GoalsAgainst, Points;
    } rows[] = {
        {0, 0, 1, 0, 3, 3, 1}, {1, 0, 1, 0, 3, 3, 1}, {2, 1, 0, 0, 2, 1, 3},
        {3, 0, 0, 1, 1, 2, 0}, {4, 0, 0, 1, 0, 2, 0}, {5, 1, 0, 0, 2, 0, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.Position);
        const StandingRow& row = Row(r.Position);
        EXPECT_EQ(row.Won, r.Won);
        EXPECT_EQ(row.Drawn, r.Drawn);
        EXPECT_EQ(row.Lost, r.Lost);
        EXPECT_EQ(row.GoalsFor, r.GoalsFor);
        EXPECT_EQ(row.GoalsAgainst, r.GoalsAgainst);
        EXPECT_EQ(row.GoalDiff, r.GoalsFor - r.GoalsAgainst);
        EXPECT_EQ(row.Points, r.Points);
        EXPECT_EQ(row.Played, 1);
    }
}

TEST_F(StandingsTest, ATeamCountsOnlyItsFirstMatchOfAMatchday) {
    Result(1, 0, 0, 1, 1, 0);
    Result(1, 3, 2, 0, 5, 0); // names team 0 again: only team 2 counts it
    Compute(1);
    // Team 0 keeps only its 1:0 win, so the 0:5 defeat adds neither a match nor goals against.
    // Team 2 still gets its win and five goals.
    EXPECT_EQ(Row(0).Played, 1);
    EXPECT_EQ(Row(0).Points, 3);
    EXPECT_EQ(Row(0).GoalsAgainst, 0);
    EXPECT_EQ(Row(2).Points, 3);
    EXPECT_EQ(Row(2).GoalsFor, 5);
}

TEST_F(StandingsTest, OnlyMatchdaysUpToTheGivenOneCount) {
    // A single win on matchday 5 separates the counts up to day 4 from those up to day 5.
    Result(5, 0, 0, 1, 1, 0);
    Compute(4);
    EXPECT_EQ(Row(0).Points, 0);
    Compute(5);
    EXPECT_EQ(Row(0).Points, 3);
    // Counters start from zero on every computation, also in a reused table.
    Compute(5);
    EXPECT_EQ(Row(0).Points, 3);
    // Out-of-range days count nothing or everything, never outside the store.
    Compute(0);
    EXPECT_EQ(Row(0).Points, 0);
    Compute(-7);
    EXPECT_EQ(Row(0).Points, 0);
    Compute(32767);
    EXPECT_EQ(Row(0).Points, 3);
}

TEST_F(StandingsTest, DayMinusOneIsResolvedToTheCurrentMatchday) {
    Schedule(0);
    Result(1, 0, 0, 1, 1, 0);
    Result(3, 0, 0, 1, 1, 0);
    std::int16_t day = -1;
    // Today is day 15, one day after matchday 3 (day 14). Day -1 is resolved to 3 and written
    // back, and both wins count, giving 6 points.
    ComputeStandings(table, matches, 0, day, Plus(SeasonStart, 15)); // matchday 3's date + 1
    EXPECT_EQ(day, 3);
    EXPECT_EQ(Row(0).Points, 6);
}

TEST_F(StandingsTest, CorrectionsAreSubtracted) {
    Result(1, 0, 0, 1, 2, 0);
    // The corrections are subtracted from the counted values. Points go from 3 to 1 and goals from
    // 2 to 1, which makes a goal difference of 1 against 0 conceded. Wins go from 1 to 0, and
    // Played drops to 0 with them.
    table(0, 0).PointDeduction = 2;
    table(0, 0).GoalsForCorrection = 1;
    table(0, 0).WonCorrection = 1;
    Compute(1);
    EXPECT_EQ(Row(0).Points, 1);
    EXPECT_EQ(Row(0).GoalsFor, 1);
    EXPECT_EQ(Row(0).GoalDiff, 1);
    EXPECT_EQ(Row(0).Won, 0);
    EXPECT_EQ(Row(0).Played, 0);
}

TEST_F(StandingsTest, HugeGoalValuesSaturateInsteadOfWrapping) {
    // Three 32767:0 wins would add up to 98301 goals. The counters stop at 32767, the difference
    // stops at -32767, and rank 1 shows no wrapped value disturbed the order.
    for (int day = 1; day <= 3; ++day) {
        Result(day, 0, 0, 1, 32767, 0);
    }
    Compute(3);
    EXPECT_EQ(Row(0).GoalsFor, 32767);
    EXPECT_EQ(Row(1).GoalsAgainst, 32767);
    EXPECT_EQ(Row(1).GoalDiff, -32767);
    EXPECT_EQ(Row(0).Rank, 1);
}

// The keys decide from last to first: Points, then GoalDiff, GoalsFor, Played.
TEST(SortStandings, KeyOrder) {
    struct Keys {
        std::int16_t Played, GoalsFor, GoalDiff, Points;
    };
    const struct {
        const char* Name;
        Keys Better; // placed at catalogue position 3, so it must climb past position 2
        Keys Worse;
    } cases[] = {
        {"points beat everything", {1, 0, -5, 4}, {9, 9, 9, 3}},
        {"goal difference", {1, 1, 3, 3}, {9, 9, 2, 3}},
        {"goals scored", {1, 5, 3, 3}, {9, 4, 3, 3}},
        {"matches played", {2, 5, 3, 3}, {1, 5, 3, 3}},
    };
    // Each case uses a fresh table in league 2, where all other rows tie at zero, so the two rows
    // set here decide alone. Points decide last, so a point lead wins despite fewer goals, a worse
    // difference and fewer matches. With all else equal, more matches played ranks higher.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StandingsTable table;
        const auto set = [&table](int position, Keys keys) {
            StandingRow& row = table(2, position);
            row.Played = keys.Played;
            row.GoalsFor = keys.GoalsFor;
            row.GoalDiff = keys.GoalDiff;
            row.Points = keys.Points;
        };
        set(3, c.Better);
        set(2, c.Worse);
        SortStandings(table, 2);
        EXPECT_EQ(table(2, 3).Rank, 1);
        EXPECT_EQ(table(2, 2).Rank, 2);
    }
}

// Ties end where the exchange procedure leaves them, not in catalogue order.
TEST(SortStandings, TiesEndWhereTheExchangesLeaveThem) {
    StandingsTable table;
    // Only position 19 has points; every other row ties at zero in every key.
    table(2, 19).Points = 3;
    SortStandings(table, 2);
    // Position 0 met position 19 first and took its rank 20; the others never moved.
    EXPECT_EQ(table(2, 19).Rank, 1);
    EXPECT_EQ(table(2, 0).Rank, 20);
    for (int k = 1; k <= 18; ++k) {
        EXPECT_EQ(table(2, k).Rank, k + 1) << k;
    }

    StandingsTable bundesliga;
    // LoadTeams fills league 0 from the catalogue. Positions 18 and 19 get UnusedPositionPoints,
    // as ComputeStandings gives unused positions, and they stay at ranks 19 and 20.
    LoadTeams(bundesliga, 0);
    for (int k = 18; k < 20; ++k) {
        bundesliga(0, k).Points = UnusedPositionPoints;
    }
    bundesliga(0, 5).Points = 3;
    SortStandings(bundesliga, 0);
    EXPECT_EQ(bundesliga(0, 5).Rank, 1);
    EXPECT_EQ(bundesliga(0, 0).Rank, 6); // took the rank position 5 left
    EXPECT_EQ(bundesliga(0, 18).Rank, 19);
    EXPECT_EQ(bundesliga(0, 19).Rank, 20);
}

// The procedure written out literally, every pass and every comparison.
void ReferenceSort(StandingsTable& table, eLiga liga) {
    // Ranks start in catalogue order. Then 20 passes visit every ordered pair of distinct rows.
    // For each key from Played up to Points, a pair's ranks are swapped whenever the row with the
    // larger key holds the larger, worse rank.
    for (int k = 0; k < 20; ++k) {
        table(liga, k).Rank = static_cast<std::int16_t>(k + 1);
    }
    for (int pass = 0; pass < 20; ++pass) {
        for (int i = 0; i < 20; ++i) {
            for (int j = 0; j < 20; ++j) {
                if (j == i) {
                    continue;
                }
                StandingRow& a = table(liga, i);
                StandingRow& b = table(liga, j);
                const std::int16_t StandingRow::*keys[] = {
                    &StandingRow::Played, &StandingRow::GoalsFor, &StandingRow::GoalDiff,
                    &StandingRow::Points};
                for (const auto key : keys) {
                    // A swap on an earlier key can be undone by a later key in the same pair. For
                    // example, more goals move a row up, then fewer points move it back, so Points
                    // have the last word.
                    if ((a.*key > b.*key && a.Rank > b.Rank) ||
                        (b.*key > a.*key && b.Rank > a.Rank)) {
                        std::swap(a.Rank, b.Rank);
                    }
                }
            }
        }
    }
}

TEST(SortStandings, MatchesTheLiteralProcedureOnRandomTables) {
    // A fixed seed makes the 300 rounds repeat exactly. Ranges of one to four values produce many
    // ties, and odd rounds mark positions 18 and 19 as unused.
    std::mt19937 random(20192020);
    for (int round = 0; round < 300; ++round) {
        StandingsTable ours;
        StandingsTable reference;
        const int spread = 1 + round % 4; // small ranges make many ties
        for (int k = 0; k < 20; ++k) {
            const auto value = [&] { return static_cast<std::int16_t>(random() % spread); };
            const std::int16_t played = value(), goals = value(), diff = value(), points = value();
            for (StandingsTable* t : {&ours, &reference}) {
                StandingRow& row = (*t)(1, k);
                row.Played = played;
                row.GoalsFor = goals;
                row.GoalDiff = diff;
                row.Points = k >= 18 && round % 2 ? UnusedPositionPoints : points;
            }
        }
        SortStandings(ours, 1);
        ReferenceSort(reference, 1);
        for (int k = 0; k < 20; ++k) {
            // ASSERT_EQ ends the whole test at the first differing rank, so only the first
            // mismatch is reported.
            ASSERT_EQ(ours(1, k).Rank, reference(1, k).Rank) << "round " << round << " row " << k;
        }
    }
}

TEST_F(StandingsTest, CurrentDay) {
    Schedule(0);
    const struct {
        const char* Name;
        int TodayOffset; // days after matchday 1
        bool CountPlayed;
        int Expected;
    } cases[] = {
        {"matchday 3 is today", 14, false, 3},
        {"a day after matchday 3", 15, false, 3},
        {"nearer to matchday 3", 17, false, 3},
        {"nearer to matchday 4", 18, false, 4},
        {"long before the season", -400, false, 1},
        {"long after the season", 4000, false, 34},
        {"results move the choice forward", -400, true, 6},
        {"a result today stops at once", 7, true, 2},
    };
    // Results on matchdays 1 to 6 matter only in the CountPlayed cases. There the answer moves to
    // 6 from long before the season but stays at 2 when matchday 2 is today.
    for (int day = 1; day <= 6; ++day) {
        Result(day, 0, 0, 1, 1, 1);
    }
    for (const auto& c : cases) {
        EXPECT_EQ(CurrentDay(matches, 0, c.CountPlayed, Plus(SeasonStart, c.TodayOffset)),
                  c.Expected)
            << c.Name;
    }
}

TEST_F(StandingsTest, CurrentDayPrefersTheEarlierOfTwoEquallyNearMatchdays) {
    Schedule(0);
    for (int s = 0; s <= LastMatchIndex(0); ++s) {
        // Moving matchday 4 to day 20 puts day 17 exactly 3 days from both matchday 3 (day 14) and
        // matchday 4.
        matches(s, 0, 3).KickOff = KickOffText(Plus(SeasonStart, 20));
    }
    EXPECT_EQ(CurrentDay(matches, 0, false, Plus(SeasonStart, 17)), 3);
}

TEST_F(StandingsTest, CurrentDayStopsAtAnUnreadableKickOff) {
    Schedule(0);
    // Slot 0 of matchday 5 loses its kick-off. On matchday 10's date the result is 4, the last
    // matchday before the unreadable one.
    matches(0, 0, 4).KickOff = "";
    EXPECT_EQ(CurrentDay(matches, 0, false, Plus(SeasonStart, 9 * 7)), 4);
    // ".. :" is what FormatKickOff makes of empty digits. An unreadable matchday 1 gives 1.
    matches(0, 0, 0).KickOff = ".. :";
    EXPECT_EQ(CurrentDay(matches, 0, false, Plus(SeasonStart, 9 * 7)), 1);
    // A date that does not exist is no date.
    matches(0, 0, 0).KickOff = "31.02.20 15:30";
    EXPECT_EQ(CurrentDay(matches, 0, true, Plus(SeasonStart, 9 * 7)), 1);
    // An unknown league also gives 1.
    EXPECT_EQ(CurrentDay(matches, 8, false, SeasonStart), 1);
}

TEST_F(StandingsTest, DaysPlayed) {
    Schedule(0);
    const Date matchday3 = Plus(SeasonStart, 14);
    // Matchday 3's kick-offs fall on today's date, which is not enough to count it. Moving one of
    // its matches to yesterday makes it count.
    EXPECT_EQ(DaysPlayed(matches, 0, matchday3), 2) << "matchday 3 is only today";
    matches(4, 0, 2).KickOff = KickOffText(Plus(matchday3, -1));
    EXPECT_EQ(DaysPlayed(matches, 0, matchday3), 3) << "one match of matchday 3 was yesterday";
    EXPECT_EQ(DaysPlayed(matches, 0, Plus(SeasonStart, -1)), 0);
    EXPECT_EQ(DaysPlayed(matches, 0, Plus(SeasonStart, 4000)), 34);
    // An unreadable kick-off on matchday 11 stops the count at 10.
    matches(0, 0, 10).KickOff = "kein Datum";
    EXPECT_EQ(DaysPlayed(matches, 0, Plus(SeasonStart, 4000)), 10);
}

TEST_F(StandingsTest, StandingsAfterDayComputesOnlyThatLeague) {
    Result(1, 0, 0, 1, 1, 0);
    Result(1, 0, 0, 1, 1, 0, 1);
    // The result is a new table. Only league 0 is computed after matchday 1, so league 1's rows
    // stay default with rank 0 and no name, even though league 1 has a result.
    const StandingsTable after = StandingsAfterDay(matches, 1, 0, SeasonStart);
    EXPECT_EQ(after(0, 0).Points, 3);
    EXPECT_EQ(after(1, 0).Points, 0);
    EXPECT_EQ(after(1, 0).Rank, 0);
    EXPECT_TRUE(after(1, 0).Name.empty());
}

TEST_F(StandingsTest, RankHistoryHoldsTheRankAfterEveryMatchday) {
    Result(2, 0, 12, 5, 0, 1);   // Bayern München (5) wins at Hertha BSC (12)
    Result(2, 0, 3, 4, 2, 2, 7); // a draw in the last league
    RankHistoryTable history;
    test::RecordingProgress progress;
    // The history is indexed by league, position and zero-based day, and it is filled for all 38
    // day indices of every league.
    BuildRankHistory(history, matches, SeasonStart, progress);

    EXPECT_EQ(history(0, 5, 0), 6);  // after matchday 1: nothing played
    EXPECT_EQ(history(0, 5, 1), 1);  // after matchday 2
    EXPECT_EQ(history(0, 5, 37), 1); // all 38 days, also for a 34-day league
    EXPECT_EQ(history(0, 12, 1), StandingsAfterDay(matches, 2, 0, SeasonStart)(0, 12).Rank);
    // Position 19 of league 0 is unused and stays last on every day.
    EXPECT_EQ(history(0, 19, 20), 20);
    EXPECT_EQ(history(7, 3, 1), StandingsAfterDay(matches, 2, 7, SeasonStart)(7, 3).Rank);
    // The draw on matchday 2 lifts league 7's position 3 above its catalogue rank after matchday
    // 1.
    EXPECT_LT(history(7, 3, 1), history(7, 3, 0));
    // The expected count is 8 × 38 × 20 = 6080 event runs.
    EXPECT_EQ(progress.EventRuns, 8 * 38 * 20);
}

} // namespace
} // namespace vrk
