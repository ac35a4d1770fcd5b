/*
 * Checks that BuildPrintout turns a match store and a PrintRequest into the expected lines of
 * text, font name, font size and bold flag: the title, the matchday block with its fixtures, the
 * standings rows with separators between colour zones, and the footer. Each test either fills the
 * fixture's store by hand or loads a shipped season through ParseSeasonText. Request pins the
 * clock and today's date so the dated lines come out the same on every run. Texts keeps only the
 * text of each line, so tests can search for and compare rows as plain strings.
 */
#include "core/output/printout.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

using namespace std::chrono;

const sys_seconds SampleTime = sys_days{test::MakeDate(2019, 9, 21)} + hours{18} + minutes{5};

class PrintoutTest : public ::testing::Test {
protected:
    // ShippedSeasonText is indexed by liga + 1 while ParseSeasonText takes liga itself, and the
    // parse fills both the table and the store.
    void Load(eLiga liga) {
        test::RecordingProgress progress;
        ASSERT_TRUE(
            ParseSeasonText(table, matches, test::ShippedSeasonText(liga + 1), progress, liga)
                .Ok());
    }
    // Drops font, size and bold, so callers can find rows with std::find and compare substrings.
    std::vector<std::string> Texts(const PrintRequest& request) {
        std::vector<std::string> texts;
        for (const PrintLine& line : BuildPrintout(matches, request)) {
            texts.push_back(line.Text);
        }
        return texts;
    }
    // tableToo asks for the standings block and matchday for the fixtures block; Day is the
    // 1-based matchday to print.
    static PrintRequest Request(eLiga liga, int day, bool tableToo, bool matchday) {
        PrintRequest request;
        request.Liga = liga;
        request.Day = day;
        request.Table = tableToo;
        request.Matchday = matchday;
        request.LocalNow = SampleTime;
        request.Today = test::MakeDate(2020, 8, 1);
        return request;
    }

    // gtest builds a fresh fixture for each test, so every test starts from an empty store and
    // table.
    MatchStore matches;
    StandingsTable table;
};

TEST_F(PrintoutTest, TitleMatchdayAndFooterAsTheSample) {
    // Slot 0 of league 0 on matchday index 4, which is what Day 5 prints; names go through
    // Utf8ToCp1252 because the printed lines are CP1252 bytes.
    matches(0, 0, 4) = MatchRecord{Utf8ToCp1252("Musterverein Nord"),
                                   Utf8ToCp1252("Musterverein Süd"),
                                   2,
                                   1,
                                   true,
                                   "21.09.19 15:30"};
    // With no result, the line keeps an empty result column around the colon, as the expectation
    // for lines[9] shows.
    matches(1, 0, 4) = MatchRecord{"Beispielclub", "Testclub", -1, -1, false, "22.09.19 13:30"};
    // The rest of the matchday's slots share the later kickoff, so the header's date range ends on
    // 22.09.19.
    for (int s = 2; s < 9; ++s) {
        matches(s, 0, 4).KickOff = "22.09.19 18:00";
    }
    const std::vector<PrintLine> lines = BuildPrintout(matches, Request(0, 5, true, true));
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], (PrintLine{"", "Courier New", 13, false}));
    EXPECT_EQ(lines[2], (PrintLine{Utf8ToCp1252("  Tabelle der 1. Fußball Bundesliga 2019 / 2020"),
                                   "Courier New", 16, false}));
    // The range runs from the earliest kickoff to the latest, in the bold 13-point header line.
    EXPECT_EQ(lines[5],
              (PrintLine{"  5. Spieltag (21.09.19 bis 22.09.19)", "Courier New", 13, true}));
    // The weekday "Sa" comes from the kickoff date, and each team name is padded to its column.
    EXPECT_EQ(lines[8].Text,
              Utf8ToCp1252("  Sa 21.09.19 15:30  Musterverein Nord           - Musterverein Süd  "
                           "           2:1  "));
    EXPECT_EQ(lines[8].FontSize, 11);
    EXPECT_EQ(
        lines[9].Text,
        "  So 22.09.19 13:30  Beispielclub                - Testclub                      :   ");
    // 85 characters: the result "2:1" starts at offset 78, which is character 79, and is followed
    // by two spaces.
    EXPECT_EQ(lines[8].Text.size(), 85u) << "the result starts at character 79";
    EXPECT_EQ(
        lines.back(),
        (PrintLine{Utf8ToCp1252("  Samstag, 21.09.2019  18:05:00                   VRK v2.5.0 "
                                "© 2019-2020 VRK-Projekt"),
                   "Courier New", 10, false}));
}

TEST_F(PrintoutTest, TableRowsAndZoneSeparators) {
    Load(0);
    // Day 34 with the table only, so the final standings of the loaded season are printed.
    const auto texts = Texts(Request(0, 34, true, false));
    const auto header =
        std::find(texts.begin(), texts.end(),
                  "         MANNSCHAFT                   SP   S  U  N   TORE    DIFF   PKT");
    ASSERT_NE(header, texts.end());
    EXPECT_EQ(
        *(header + 1),
        Utf8ToCp1252("  1.( 1) Bayern München               34  26  4  4  100:32     68    82"));
    // The first place has its own colour: a separator follows it.
    EXPECT_EQ(*(header + 2), " " + std::string(71, '-'));
    EXPECT_EQ((header + 3)->substr(0, 8), "  2.( 2)");
    // Every table row is 71 characters wide, the same width as the separator line.
    EXPECT_EQ((header + 1)->size(), 71u);
    // Rows 2..4 share a colour: no separator between them.
    EXPECT_EQ((header + 4)->substr(0, 3), "  3");
}

TEST_F(PrintoutTest, RowCountsAndTheFirstMatchday) {
    const struct {
        eLiga Liga;
        int Rows;
    } cases[] = {{5, 19}, {2, 20}, {0, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Liga);
        Load(c.Liga);
        const auto texts = Texts(Request(c.Liga, 1, true, false));
        int rows = 0;
        for (const std::string& text : texts) {
            // A table row is recognised by its width of 71 and by ".(" at offset 3, between the
            // rank and the previous rank.
            if (text.size() == 71 && text.substr(3, 2) == ".(") {
                ++rows;
                EXPECT_EQ(text.substr(5, 2), "--") << "no previous rank on matchday 1";
            }
        }
        EXPECT_EQ(rows, c.Rows);
    }
}

TEST_F(PrintoutTest, NoMatchdaysAvailable) {
    PrintRequest request = Request(3, 7, true, false);
    // Without matchdays the header reads "1. Spieltag" with no date range, even though Day is 7.
    request.MatchdaysAvailable = false;
    const auto texts = Texts(request);
    EXPECT_EQ(texts[5], "  1. Spieltag");
}

TEST_F(PrintoutTest, LongNamesAreCutToTheirColumns) {
    // Names of 40 characters are longer than their columns, so the line must cut them to keep its
    // fixed width.
    matches(0, 0, 0) =
        MatchRecord{std::string(40, 'H'), std::string(40, 'A'), 1, 0, true, "16.08.19 20:30"};
    const auto texts = Texts(Request(0, 1, false, true));
    const std::string& line = texts[8];
    EXPECT_EQ(line.size(), 85u);
    // Offset 78 onward is "  1:0  ", seven characters that end the line at 85, so the result stays
    // in its column.
    EXPECT_EQ(line.substr(78), "  1:0  ");
}

} // namespace
} // namespace vrk
