/*
 * Tests ParseSeasonText. It reads ';'-separated match records of the form matchday|kick-off
 * digits|home position|away position|home goals|away goals into one league of a MatchStore and
 * puts the league's team names into the StandingsTable. Every parse in the fixture goes through
 * one table, one store and one RecordingProgress, so a test can parse twice and see what the
 * second parse replaced. The cases pin down how records map to slots, when kick-off and matchday
 * carry over, which records are skipped without error, which malformed numbers stop the parse, and
 * how progress is reported. FormatKickOff is tested on its own as a pure text function.
 */
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

class SeasonTextTest : public ::testing::Test {
protected:
    // League 0 is the default throughout, and the fixture's recorder collects every progress
    // report the parse makes.
    SeasonTextResult Parse(std::string_view text, eLiga liga = 0) {
        return ParseSeasonText(table, matches, text, progress, liga);
    }
    // At takes the day before the league, while MatchStore's call operator takes the league before
    // the day. The day is zero-based, so matchday 1 is day 0.
    const MatchRecord& At(int slot, int day, eLiga liga = 0) const {
        return matches(slot, liga, day);
    }
    // This is the state a record has after the parse clears it: empty texts, both goals -1 and no
    // result.
    static bool IsReset(const MatchRecord& m) {
        return m.HomeTeam.empty() && m.AwayTeam.empty() && m.KickOff.empty() && m.HomeGoals == -1 &&
               m.AwayGoals == -1 && !m.HasResult;
    }

    StandingsTable table;
    MatchStore matches;
    test::RecordingProgress progress;
};

TEST_F(SeasonTextTest, SkippedRecordUsesUpItsSlot) {
    // There are three records. The first is matchday 1 at 16.08.19 20:30, position 5 against 12,
    // ending 2:0. The second is empty. The third is position 0 against 7 with no goals. The empty
    // record takes slot 1 without being applied, so the third record lands in slot 2.
    const SeasonTextResult result = Parse("1|1608192030|5|12|2|0;|||;1|1608192030|0|7||");
    ASSERT_TRUE(result.Ok());
    EXPECT_EQ(result.Applied, 2u) << "the skipped record is not counted";

    // Names are compared as Windows-1252 bytes, so the UTF-8 literal is converted first.
    EXPECT_EQ(At(0, 0).HomeTeam, Utf8ToCp1252("Bayern München"));
    EXPECT_EQ(At(0, 0).AwayTeam, "Hertha BSC");
    EXPECT_EQ(At(0, 0).KickOff, "16.08.19 20:30");
    EXPECT_EQ(At(0, 0).HomeGoals, 2);
    EXPECT_EQ(At(0, 0).AwayGoals, 0);
    EXPECT_TRUE(At(0, 0).HasResult);

    EXPECT_TRUE(IsReset(At(1, 0)));

    EXPECT_EQ(At(2, 0).HomeTeam, Utf8ToCp1252("1. FC Köln"));
    EXPECT_EQ(At(2, 0).AwayTeam, "Borussia Dortmund");
    // Two empty goal fields give -1 on both sides and no result.
    EXPECT_EQ(At(2, 0).HomeGoals, -1);
    EXPECT_EQ(At(2, 0).AwayGoals, -1);
    EXPECT_FALSE(At(2, 0).HasResult);

    // The table received the league's names.
    EXPECT_EQ(table(0, 5).Name, Utf8ToCp1252("Bayern München"));
}

TEST_F(SeasonTextTest, OneGoalValueIsNoResult) {
    // Only the home goal is given. It is kept as 3, but without an away goal the match has no
    // result.
    ASSERT_TRUE(Parse("1|1608192030|1|2|3|").Ok());
    EXPECT_EQ(At(0, 0).HomeGoals, 3);
    EXPECT_EQ(At(0, 0).AwayGoals, -1);
    EXPECT_FALSE(At(0, 0).HasResult);
}

TEST_F(SeasonTextTest, SlotCountingAndInheritedFields) {
    // A repeated or empty matchday keeps counting, another one restarts at slot 0; an
    // empty kick-off reuses the last one, also on the next matchday.
    ASSERT_TRUE(Parse("2|0108191530|0|1||;2||2|3||;|0208191800|4|5||;3||6|7||").Ok());
    // Matchday 2 is day 1. Records one and two fill slots 0 and 1, with the second taking the
    // first one's kick-off. The third has no matchday and takes slot 2 with its own kick-off. The
    // fourth opens matchday 3 at slot 0 and carries over 02.08.19 18:00.
    EXPECT_EQ(At(0, 1).HomeTeam, TeamName(0, 0));
    EXPECT_EQ(At(0, 1).KickOff, "01.08.19 15:30");
    EXPECT_EQ(At(1, 1).HomeTeam, TeamName(0, 2));
    EXPECT_EQ(At(1, 1).KickOff, "01.08.19 15:30");
    EXPECT_EQ(At(2, 1).HomeTeam, TeamName(0, 4));
    EXPECT_EQ(At(2, 1).KickOff, "02.08.19 18:00");
    EXPECT_EQ(At(0, 2).HomeTeam, TeamName(0, 6));
    EXPECT_EQ(At(0, 2).KickOff, "02.08.19 18:00");
}

TEST_F(SeasonTextTest, GoingBackToAMatchdayStartsAtSlotZeroAgain) {
    ASSERT_TRUE(Parse("2||0|1||;2||2|3||;3||6|7||;2||8|9||").Ok());
    // The last record goes back to matchday 2 and overwrites slot 0 with positions 8 and 9, while
    // slot 1 keeps the match of position 2.
    EXPECT_EQ(At(0, 1).HomeTeam, TeamName(0, 8));
    EXPECT_EQ(At(1, 1).HomeTeam, TeamName(0, 2));
    EXPECT_EQ(At(0, 2).HomeTeam, TeamName(0, 6));
}

TEST(FormatKickOff, PiecesAsTheTextGivesThem) {
    // The input is cut by character position into the pairs 0-1, 2-3, 4-5, 6-7 and 8-9 and joined
    // as dd.mm.yy hh:mm. Missing characters leave a piece empty, an eleventh character is dropped,
    // and non-digits are copied unchanged, so "ab.cd.efgh" splits into "ab", ".c", "d.", "ef" and
    // "gh".
    const struct {
        const char* Digits;
        const char* Text;
    } cases[] = {
        {"1608192030", "16.08.19 20:30"},
        {"16081920", "16.08.19 20:"},
        {"160", "16.0. :"},
        {"", ".. :"},
        {"16081920301", "16.08.19 20:30"},
        {"ab.cd.efgh", "ab..c.d. ef:gh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatKickOff(c.Digits), c.Text) << c.Digits;
    }
}

TEST_F(SeasonTextTest, ReplacesTheLeagueAndReportsProgress) {
    // The first parse fills two slots, so the second parse must clear the whole league before it
    // applies its single match.
    ASSERT_TRUE(Parse("1|1608192030|5|12|2|0;1|1608192030|1|2|1|1").Ok());
    progress = {};
    // The second text has three records: one match, an empty record and a lone "x", which the
    // parse passes over without error.
    ASSERT_TRUE(Parse("1|1708191530|3|4||;|||;x").Ok());

    EXPECT_EQ(At(0, 0).HomeTeam, TeamName(0, 3));
    EXPECT_FALSE(At(0, 0).HasResult);
    EXPECT_TRUE(IsReset(At(1, 0))) << "old second match must be gone";

    // The bar's maximum is 2 even though three records are given, and its values return to 0 at
    // the end. The exact value sequence and the three event runs are pinned here.
    EXPECT_EQ(progress.MaxValues, std::vector<int>{2});
    EXPECT_EQ(progress.CurValues, (std::vector<int>{0, 0, 1, 2, 0}));
    EXPECT_EQ(progress.EventRuns, 3);
}

TEST_F(SeasonTextTest, EmptyTextLeavesTheLeagueResetAndTheBarAlone) {
    ASSERT_TRUE(Parse("1|1608192030|5|12|2|0").Ok());
    progress = {};
    // An empty text still clears the league but reports no progress at all, and the table keeps
    // its catalogue names.
    ASSERT_TRUE(Parse("").Ok());
    EXPECT_TRUE(IsReset(At(0, 0)));
    EXPECT_TRUE(progress.MaxValues.empty());
    EXPECT_TRUE(progress.CurValues.empty());
    EXPECT_EQ(table(0, 0).Name, Utf8ToCp1252("1. FC Köln"));
}

// Outside data must never write outside the league's own records.
TEST_F(SeasonTextTest, RecordsWithoutRoomAreSkippedAndUseUpTheirSlot) {
    // Each case pairs one out-of-range record with a valid final 1:0 between positions 1 and 2 on
    // matchday 1.
    const struct {
        const char* Name;
        const char* Text;
        int ExpectedSlotOfLast; // slot of the final "1||1|2|1|0" record on matchday 1, -1: none
    } cases[] = {
        {"matchday 0", "0||0|1|1|1;1||1|2|1|0", 0},
        {"matchday 39", "39||0|1|1|1;1||1|2|1|0", 0},
        {"huge matchday", "99999999999999999999||0|1|1|1;1||1|2|1|0", 0},
        {"position 20", "1||20|1|1|1;1||1|2|1|0", 1},
        {"position -1", "1||0|-1|1|1;1||1|2|1|0", 1},
        {"huge position", "1||0|99999999999999999999|1|1;1||1|2|1|0", 1},
        {"tenth match of a nine-match league",
         "1||0|1||;1||0|1||;1||0|1||;1||0|1||;1||0|1||;1||0|1||;1||0|1||;1||0|1||;1||0|1||;"
         "1||1|2|1|0",
         -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts from a fresh store with two sentinels: slot 0 of league 1, and slot 9
        // of league 0, which lies past league 0's last match index.
        MatchStore fresh;
        // Sentinels in the neighbouring league and in the unused slot 9 of league 0.
        fresh(0, 1, 0).HomeTeam = "other league";
        fresh(9, 0, 0).HomeTeam = "unused slot";
        matches = fresh;
        ASSERT_TRUE(Parse(c.Text).Ok());
        EXPECT_EQ(At(0, 0, 1).HomeTeam, "other league");
        EXPECT_EQ(At(9, 0).HomeTeam, "unused slot");
        // At most one used slot may hold the final match. A bad matchday lets matchday 1 start at
        // slot 0. A bad position on matchday 1 uses up slot 0 and pushes the final record to slot
        // 1. In the last case nine records fill every slot, so the tenth finds no room.
        for (int slot = 0; slot <= LastMatchIndex(0); ++slot) {
            const bool expected = slot == c.ExpectedSlotOfLast;
            EXPECT_EQ(At(slot, 0).HomeTeam == TeamName(0, 1) && At(slot, 0).HasResult, expected)
                << "slot " << slot;
        }
    }
}

TEST_F(SeasonTextTest, TwentyTeamLeagueUsesTenSlotsAndAnEleventhIsSkipped) {
    std::string text;
    for (int k = 0; k < 11; ++k) {
        // Record k pairs position k with position 19 - k on matchday 38, so the eleventh record
        // (10 against 9) has no slot left.
        text += "38|0407201400|" + std::to_string(k) + "|" + std::to_string(19 - k) + "|1|0;";
    }
    ASSERT_TRUE(Parse(text, 2).Ok());
    for (int slot = 0; slot < 10; ++slot) {
        EXPECT_EQ(At(slot, 37, 2).HomeTeam, TeamName(2, slot));
    }
    // Day 37 of league 3 stays empty, so the skipped record did not spill into the next league.
    EXPECT_TRUE(matches(0, 3, 37).HomeTeam.empty());
}

TEST_F(SeasonTextTest, NumbersThatAreNoNumbersEndTheParse) {
    const struct {
        const char* Name;
        const char* BadRecord;
        SeasonTextError Error;
    } cases[] = {
        {"team letters", "2||a|1||", SeasonTextError::BadTeamPosition},
        {"away team empty", "2||1|||", SeasonTextError::BadTeamPosition},
        {"team with blank", "2|| 1|2||", SeasonTextError::BadTeamPosition},
        {"goal letters", "2||1|2|x|0", SeasonTextError::BadGoalValue},
        {"goal fraction", "2||1|2|1.5|0", SeasonTextError::BadGoalValue},
        {"goal beyond 16 bits", "2||1|2|32768|0", SeasonTextError::BadGoalValue},
        {"goal far beyond", "2||1|2|0|99999999999999999999", SeasonTextError::BadGoalValue},
        {"goal plus sign", "2||1|2|+1|0", SeasonTextError::BadGoalValue},
        {"matchday letters", "zwei||1|2||", SeasonTextError::BadMatchday},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        matches = MatchStore{};
        progress = {};
        // The bad record sits between a valid matchday 1 record and a valid matchday 3 record, so
        // its zero-based index is 1.
        const std::string text =
            std::string("1|1608192030|5|12|2|0;") + c.BadRecord + ";3||4|5|1|1";
        const SeasonTextResult result = Parse(text);
        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.Error, c.Error);
        EXPECT_EQ(result.Record, 1u);
        // What came before stays, nothing after it is applied, and the bar is back at 0.
        EXPECT_TRUE(At(0, 0).HasResult);
        EXPECT_TRUE(IsReset(At(0, 2)));
        EXPECT_EQ(progress.CurValues.back(), 0);
    }
}

TEST_F(SeasonTextTest, LargestGoalValuesAreKept) {
    // Goals span exactly the signed 16-bit range: 32767 and -32768 are kept, and 32768 ends the
    // parse with an error.
    ASSERT_TRUE(Parse("1||1|2|32767|0;1||3|4|-32768|0").Ok());
    EXPECT_EQ(At(0, 0).HomeGoals, 32767);
    EXPECT_EQ(At(1, 0).HomeGoals, -32768);
}

TEST_F(SeasonTextTest, UnknownLeagueChangesNothing) {
    // Leagues 8 and -1 lie outside the store. The parse still reports success but touches nothing
    // and reports no progress.
    EXPECT_TRUE(Parse("1||1|2|1|0", 8).Ok());
    EXPECT_TRUE(Parse("1||1|2|1|0", -1).Ok());
    EXPECT_TRUE(progress.CurValues.empty());
}

} // namespace
} // namespace vrk
