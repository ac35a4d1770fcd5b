/*
 * Tests the team colour table and TeamInitials, both looked up by league and catalogue position.
 * Every named team must have two distinct colours of its own, stored as &H00BBGGRR values. Any
 * position without a name, and any out-of-range league or position, gets NeutralTeamColours.
 * TeamInitials works on Windows-1252 bytes, so the cases are written in UTF-8 and converted before
 * comparison.
 */
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/team_colours.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

TEST(TeamColours, EveryTeamHasTwoColoursOfItsOwn) {
    int teams = 0;
    // Walks every league and every position of the capacity, named or not.
    for (int l = 0; l < LeagueCapacity; ++l) {
        const auto liga = static_cast<eLiga>(l);
        for (int k = 0; k < TeamCapacity; ++k) {
            SCOPED_TRACE(testing::Message() << "league " << l << " position " << k);
            const TeamColours colours = TeamColoursOf(liga, k);
            if (TeamName(liga, k).empty()) {
                EXPECT_EQ(colours, NeutralTeamColours);
                continue;
            }
            ++teams;
            EXPECT_NE(colours.Primary, NeutralTeamColours.Primary);
            EXPECT_NE(colours.Secondary, NeutralTeamColours.Secondary);
            EXPECT_NE(colours.Primary, colours.Secondary);
            EXPECT_EQ(colours.Primary >> 24, 0u) << "values are &H00BBGGRR";
            EXPECT_EQ(colours.Secondary >> 24, 0u) << "values are &H00BBGGRR";
        }
    }
    // 147 named positions are expected across all leagues.
    EXPECT_EQ(teams, 147) << "every team of the catalogue was looked at";
}

TEST(TeamColours, StoredBlueGreenRedLikeTheRowColours) {
    // Dortmund's yellow: much red and green, hardly any blue.
    const Rgb yellow = ColourValueToRgb(TeamColoursOf(0, 7).Primary);
    EXPECT_GT(yellow.Red, 200);
    EXPECT_GT(yellow.Green, 180);
    EXPECT_LT(yellow.Blue, 60);
    // Schalke's blue.
    const Rgb blue = ColourValueToRgb(TeamColoursOf(0, 10).Primary);
    EXPECT_GT(blue.Blue, 2 * blue.Red);
    // Werder's green.
    const Rgb green = ColourValueToRgb(TeamColoursOf(0, 17).Primary);
    EXPECT_GT(green.Green, green.Red + green.Blue / 2);
}

TEST(TeamColours, OutOfRangeGivesTheNeutralPair) {
    const struct {
        int Liga;
        int Position;
    } cases[] = {{-1, 0}, {8, 0}, {32767, 3}, {0, -1}, {0, 20}, {2, 1000}, {0, 18}, {5, 19}};
    for (const auto& c : cases) {
        EXPECT_EQ(TeamColoursOf(static_cast<eLiga>(c.Liga), c.Position), NeutralTeamColours)
            << c.Liga << "/" << c.Position;
    }
}

TEST(TeamInitials, Cases) {
    const struct {
        std::string Utf8Name;
        std::string Utf8Initials;
    } cases[] = {
        {"Bayern München", "BM"},
        {"1. FC Köln", "K"},
        {"1. FC Union Berlin", "UB"},
        {"1. FSV Mainz 05", "M"},
        {"1899 Hoffenheim", "H"},
        {"SpVgg Greuther Fürth", "GF"},
        {"VfL Osnabrück", "O"},
        {"FC St. Pauli", "SP"},
        {"Bor. Mönchengladbach", "BM"},
        {"FC Carl Zeiss Jena", "CZJ"},
        {"Rot-Weiss Essen", "RWE"},
        {"SV Drochtersen/Assel", "DA"},
        {"TSV 1896 Rain am Lech", "RL"},
        {"FC Viktoria 1889 Berlin", "VB"},
        {"SG Sonnenhof Großaspach", "SG"},
        // At most three letters.
        {"Türkgücü-Ataspor München", "TAM"},
        {"Schwarz-Weiß Rehden Nord", "SWR"},
        // Reserve teams look like their first team.
        {"Bayern München II", "BM"},
        {"Hannover 96 II", "H"},
        {"Holstein Kiel II", "HK"},
        // Letters with and without an upper case of their own.
        {"Ölmühle Übach", "ÖÜ"},
        {"östliche über-ßbach", "ÖÜß"},
        {"an der Lahn", "L"},
        {"šibenik žabljak ÿpres", "ŠŽŸ"},
        // Nothing meaningful: the first letter or digit.
        {"FC 08", "F"},
        {"1860", "1"},
        {"  - / ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Utf8Name);
        // Both the name and the expected initials are converted, so the comparison is on
        // Windows-1252 bytes.
        EXPECT_EQ(TeamInitials(Utf8ToCp1252(c.Utf8Name)), Utf8ToCp1252(c.Utf8Initials));
    }
}

TEST(TeamInitials, CatalogueNames) {
    // Windows-1252 bytes straight from the catalogue, trailing blank included.
    EXPECT_EQ(TeamName(6, 7), Utf8ToCp1252("FC Gießen "));
    EXPECT_EQ(TeamInitials(TeamName(6, 7)), "G");
    EXPECT_EQ(TeamInitials(TeamName(7, 13)), "TAM");
    EXPECT_EQ(TeamInitials(TeamName(3, 9)), "SWR");
    // Every used position gets one to three letters, no blank among them.
    for (int l = 0; l < LeagueCapacity; ++l) {
        // Only positions below the league's TeamCount are checked, since unused positions have no
        // name.
        for (int k = 0; k < TeamCount(static_cast<eLiga>(l)); ++k) {
            const std::string initials = TeamInitials(TeamName(static_cast<eLiga>(l), k));
            EXPECT_GE(initials.size(), 1u) << l << "/" << k;
            EXPECT_LE(initials.size(), 3u) << l << "/" << k;
            EXPECT_EQ(initials.find(' '), std::string::npos) << l << "/" << k;
        }
    }
}

} // namespace
} // namespace vrk
