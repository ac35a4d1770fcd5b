#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/standings_table.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

struct LeagueSizes {
    int Liga;
    int Teams;
    int Matches;
    int Days;
};

TEST(Catalogue, SizesAndLoopBounds) {
    const LeagueSizes cases[] = {
        {0, 18, 9, 34},
        {1, 18, 9, 34},
        {2, 20, 10, 38},
        {3, 18, 9, 34},
        {4, 18, 9, 34},
        // 19 teams: one idle every matchday, so neither the rounding nor the formula.
        {5, 19, 9, 38},
        {6, 18, 9, 34},
        {7, 18, 9, 34},
        {8, 0, 0, 0},
        {-1, 0, 0, 0},
        {32767, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Liga);
        const auto liga = static_cast<eLiga>(c.Liga);
        EXPECT_EQ(TeamCount(liga), c.Teams);
        EXPECT_EQ(MatchesPerDay(liga), c.Matches);
        EXPECT_EQ(DayCount(liga), c.Days);
        EXPECT_EQ(LastTeamIndex(liga), c.Teams - 1);
        EXPECT_EQ(LastMatchIndex(liga), c.Matches - 1);
        EXPECT_EQ(LastDayIndex(liga), c.Days - 1);
    }
}

TEST(Catalogue, LeagueNamesInWindows1252) {
    const struct {
        int Liga;
        const char* Short;
        const char* Long;
    } cases[] = {
        {0, "1. Bundesliga", "1. Fußball Bundesliga"},
        {2, "3. Liga", "3. Fußball Liga"},
        {5, "Regionalliga West", "Fußball Regionalliga West"},
        {6, "Regionalliga Südwest", "Fußball Regionalliga Südwest"},
        {7, "Regionalliga Bayern", "Fußball Regionalliga Bayern"},
        // Any other index falls back to the first league.
        {8, "1. Bundesliga", "1. Fußball Bundesliga"},
        {-1, "1. Bundesliga", "1. Fußball Bundesliga"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Liga);
        EXPECT_EQ(LeagueName(static_cast<eLiga>(c.Liga), false), Utf8ToCp1252(c.Short));
        EXPECT_EQ(LeagueName(static_cast<eLiga>(c.Liga), true), Utf8ToCp1252(c.Long));
    }
    EXPECT_EQ(LeagueName(0, true)[5], '\xDF'); // ß is one byte
}

TEST(Catalogue, LoadTeamsFillsExactlyTheLeaguesPositions) {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        StandingsTable table;
        table(liga, 3).Points = 42;
        table(liga, 3).DeductionNote = "note";
        LoadTeams(table, liga);
        for (int k = 0; k < TeamCapacity; ++k) {
            const bool used = k < TeamCount(liga);
            EXPECT_EQ(table(liga, k).Name.empty(), !used) << k;
            EXPECT_EQ(table(liga, k).TeamId == 0, !used) << k;
        }
        // Nothing but name and id changes, and no other league is touched.
        EXPECT_EQ(table(liga, 3).Points, 42);
        EXPECT_EQ(table(liga, 3).DeductionNote, "note");
        const eLiga other = static_cast<eLiga>((liga + 1) % LeagueCapacity);
        EXPECT_TRUE(table(other, 0).Name.empty());
    }
}

TEST(Catalogue, TeamsAsWritten) {
    StandingsTable table;
    LoadTeams(table, 0);
    EXPECT_EQ(table(0, 0).Name, Utf8ToCp1252("1. FC Köln"));
    EXPECT_EQ(table(0, 0).TeamId, 213);
    EXPECT_EQ(table(0, 13).Name, "RB Leipzig");
    EXPECT_EQ(table(0, 13).TeamId, 13247);
    EXPECT_EQ(table(0, 17).Name, "Werder Bremen");

    LoadTeams(table, 6);
    EXPECT_EQ(table(6, 7).Name, Utf8ToCp1252("FC Gießen ")); // trailing blank is part of it
    EXPECT_EQ(table(6, 7).TeamId, 16831);

    LoadTeams(table, 7);
    EXPECT_EQ(table(7, 13).Name, Utf8ToCp1252("Türkgücü-Ataspor München"));
    EXPECT_EQ(table(7, 13).TeamId, 27611);

    LoadTeams(table, 5);
    EXPECT_EQ(table(5, 18).Name, "Wuppertaler SV");
    EXPECT_EQ(table(5, 19).Name, "");

    EXPECT_EQ(TeamName(0, 20), "");
    EXPECT_EQ(TeamName(8, 0), "");
    EXPECT_EQ(TeamId(0, -1), 0);
}

TEST(Catalogue, RowColours) {
    const struct {
        int Liga;
        int Row; // counted from 1
        const char* Text;
    } cases[] = {
        {0, 1, "&HAFEFFF"},  {0, 2, "&HC4F9FF"},  {0, 4, "&HC4F9FF"},  {0, 5, "&HE2FCFF"},
        {0, 6, "&HDDF0DD"},  {0, 7, "&HE0E0E0"},  {0, 15, "&HE0E0E0"}, {0, 16, "&HEEEEFF"},
        {0, 18, "&HDDDDFF"}, {0, 19, "&HC8D0D4"}, {0, 20, "&HC8D0D4"}, {1, 2, "&HDDF0DD"},
        {1, 3, "&HEEFFEE"},  {1, 4, "&HE0E0E0"},  {2, 2, "&HE2FCFF"},  {2, 3, "&HDDF0DD"},
        {2, 4, "&HEEFFEE"},  {2, 16, "&HE0E0E0"}, {2, 17, "&HEEEEFF"}, {2, 20, "&HEEEEFF"},
        {3, 14, "&HE0E0E0"}, {3, 15, "&HEEEEFF"}, {3, 16, "&HDDDDFF"}, {4, 13, "&HE0E0E0"},
        {4, 14, "&HEEEEFF"}, {4, 18, "&HEEEEFF"}, {5, 19, "&HEEEEFF"}, {5, 20, "&HC8D0D4"},
        {6, 1, "&HEEFFEE"},  {6, 19, "&HC8D0D4"}, {7, 15, "&HEEEEFF"}, {7, 17, "&HDDDDFF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RowColourText(static_cast<eLiga>(c.Liga), c.Row - 1), c.Text)
            << c.Liga << "/" << c.Row;
    }
    // Beyond the team count every league shows the window face grey.
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        for (int row = TeamCount(liga); row < TeamCapacity; ++row) {
            EXPECT_EQ(RowColours[static_cast<std::size_t>(liga)][static_cast<std::size_t>(row)],
                      0xC8D0D4u);
        }
    }
    EXPECT_EQ(ColourValueToRgb(0xAFEFFF), (Rgb{0xFF, 0xEF, 0xAF}));
    EXPECT_EQ(RowColourText(8, 0), "");
}

TEST(Catalogue, TextHelpers) {
    const struct {
        const char* A;
        const char* B;
        int Mode;
        bool Same;
    } cases[] = {
        {"", "", 0, true},
        {"Wahr", "Wahr", 0, true},
        {"Wahr", "wahr", 0, false},
        {"Wahr", "wahr", 1, true},
        {"Wahr", "Wahr ", 1, false},
        {"K\xF6ln", "K\xD6LN", 1, true},
        {"K\xF6ln", "K\xD6LN", 0, false},
        {"a", "b", 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameText(c.A, c.B, c.Mode), c.Same) << c.A << "|" << c.B << "|" << c.Mode;
    }
    EXPECT_TRUE(SameText(std::string("a\0b", 3), std::string("a\0b", 3), 0));
    EXPECT_FALSE(SameText(std::string("a\0b", 3), std::string("a\0c", 3), 0));

    EXPECT_TRUE(TextToFlag("Wahr"));
    EXPECT_FALSE(TextToFlag("wahr"));
    EXPECT_FALSE(TextToFlag("Wahr "));
    EXPECT_FALSE(TextToFlag("Falsch"));
    EXPECT_FALSE(TextToFlag(""));
    EXPECT_EQ(FlagToText(true), "Wahr");
    EXPECT_EQ(FlagToText(false), "Falsch");
}

} // namespace
} // namespace vrk
