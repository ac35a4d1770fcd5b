// Results as operators write them: names to catalogue positions, texts of several
// results, and the change of a season file's goal fields alone.

#include "data/result_entry.h"
#include "data/season_edit.h"
#include "server/server_test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

// Team texts are matched ignoring case and extra blanks, against the whole catalogue name, its
// beginning or one of its words. The result is an index into that league's catalogue. Two matches
// are refused with both names listed; no match is refused naming the league.
TEST(ResultEntry, TeamsByNameBeginningOrWord) {
    const struct {
        eLiga Liga;
        const char* Text;
        int Position; // -1: refused
        const char* Error;
    } cases[] = {
        {0, "Bayern München", 5, ""},
        {0, "bayern", 5, ""},
        {0, "WOLFSBURG", 16, ""},
        {0, "MÖNCHENGLADBACH", 6, ""}, // a word of "Bor. Mönchengladbach"
        {0, "  1. FC   Köln ", 0, ""}, // blanks as one
        {6, "FC Gießen", 7, ""},       // the catalogue's trailing blank
        {3, "Hamburger SV II", 3, ""},
        {0, "bor", -1, "ambiguous team \"bor\": Bor. Mönchengladbach, Borussia Dortmund"},
        {2, "München", -1, "ambiguous team \"München\": Bayern München II, TSV 1860 München"},
        {0, "Bayern München II", -1, "no team \"Bayern München II\" in 1. Bundesliga"},
        {0, "", -1, "no team \"\" in 1. Bundesliga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const Resolved<int> team = ResolveTeam(c.Liga, c.Text);
        EXPECT_EQ(team.Value.value_or(-1), c.Position);
        if (c.Position < 0) {
            EXPECT_NE(team.Error.find(c.Error), std::string::npos) << team.Error;
        }
    }
    // A league resolves from the beginning of its name, from its full name, or from a number
    // counted from 1. So "8" gives 7, just as "Liga 1" below gives 0.
    EXPECT_EQ(ResolveLeague("regionalliga sü").Value, std::optional<eLiga>(6));
    EXPECT_EQ(ResolveLeague("Fußball Regionalliga Bayern").Value, std::optional<eLiga>(7));
    EXPECT_EQ(ResolveLeague("8").Value, std::optional<eLiga>(7));
    // The whole name beats "Regionalliga Nordost"; its beginning alone is ambiguous.
    EXPECT_EQ(ResolveLeague("Regionalliga Nord").Value, std::optional<eLiga>(3));
    EXPECT_NE(
        ResolveLeague("Regionalliga N")
            .Error.find(
                "ambiguous league \"Regionalliga N\": Regionalliga Nord, Regionalliga Nordost"),
        std::string::npos);
}

// A header line sets league and matchday for the result lines after it. Lines starting with '#'
// and blank lines are skipped. Plain dash, en dash and em dash all separate the teams, and "-:-"
// clears a result.
TEST(ResultEntry, ATextOfSeveralResults) {
    const ResultText parsed = ParseResultText("# Nachträge\r\n"
                                              "Liga 1, Spieltag 3\r\n"
                                              "VfL Wolfsburg – Bayern München 0:4\r\n"
                                              "Köln - Dortmund -:-\n"
                                              "\n"
                                              "Regionalliga West\n"
                                              "5. Spieltag\n"
                                              "Verl — Essen 2:1\n"
                                              "Spieltag 39\n"
                                              "Verl – Essen 2:1\n"
                                              "Spieltag 6\n"
                                              "Verl – Essen 2-1\n");
    ASSERT_EQ(parsed.Changes.size(), 3u);
    EXPECT_EQ(parsed.Changes[0].Liga, 0);
    EXPECT_EQ(parsed.Changes[0].Matchday, 3);
    EXPECT_EQ(parsed.Changes[0].Home, 16);
    EXPECT_EQ(parsed.Changes[0].Away, 5);
    EXPECT_EQ(parsed.Changes[0].Goals, (std::pair{0, 4}));
    EXPECT_EQ(parsed.Changes[0].SourceLine, 3);
    EXPECT_FALSE(parsed.Changes[1].Goals);
    EXPECT_EQ(parsed.Changes[2].Liga, 5);
    EXPECT_EQ(parsed.Changes[2].Matchday, 5);
    EXPECT_EQ(parsed.Changes[2].Goals, (std::pair{2, 1}));
    ASSERT_EQ(parsed.Errors.size(), 3u);
    EXPECT_EQ(parsed.Errors[0], "Zeile 9 / line 9: Spieltag 39 gibt es nicht / no matchday 39");
    EXPECT_NE(parsed.Errors[1].find("line 10: Liga und Spieltag zuerst angeben"),
              std::string::npos);
    EXPECT_NE(parsed.Errors[2].find("line 12: Ergebnis \"2-1\""), std::string::npos);
}

// The rows are found by league, matchday and the two team indexes, as the row texts in the
// comments show. Only their goal fields may change.
TEST(ResultEntry, OnlyTheGoalFieldsChange) {
    std::string season = test::FileBytes(test::ShippedDataFolder() / "liga1.txt");
    // CR LF line ends and a blank line: kept as they are.
    std::string crlf;
    for (const char c : season) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    // The leading CR LF puts an empty line before the first row, and it must survive the edit.
    crlf = "\r\n" + crlf;
    ResultChange set{0, 1, 5, 12, std::pair{3, 0}, 0}; // line 2: "1|1608192030|5|12|2|2"
    ResultChange clear{0, 1, 7, 9, std::nullopt, 0};   // line 3: "1|1708191530|7|9|5|1"
    const SeasonEdit edit = ApplyChanges(0, crlf, {set, clear});
    EXPECT_TRUE(edit.Errors.empty());
    std::string expected = crlf;
    // The expected bytes differ from the input only in the goal fields, so any other change fails
    // the comparison. A cleared result leaves both fields empty.
    expected.replace(expected.find("5|12|2|2"), 8, "5|12|3|0");
    expected.replace(expected.find("7|9|5|1"), 7, "7|9||");
    EXPECT_EQ(edit.Bytes, expected);
    ASSERT_EQ(edit.Applied.size(), 2u);
    // ChangeText names the teams from the catalogue, shows the new result and, in brackets, the
    // old one; a cleared result shows as "-:-".
    EXPECT_EQ(ChangeText(edit.Applied[0]), "Bayern München – Hertha BSC 3:0 (vorher / before 2:2)");
    EXPECT_EQ(ChangeText(edit.Applied[1]),
              "Borussia Dortmund – FC Augsburg -:- (vorher / before 5:1)");
}

} // namespace
} // namespace vrk
