// The HTML fragments byte for byte against the fixed pieces typed out again here, on a
// small fixture whose table can be worked out by hand, plus the shipped season.

#include "core/output/html_export.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <vector>

namespace vrk {
namespace {

// The "now" date passed to BuildTableHtml, later than every fixture kick-off.
constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);
// The base address the fragments are built for; the pictures lie below its "i/".
constexpr std::string_view Server = "https://vrk1920.example.net";
// Server followed by "/i/", where Picture and Logo look for their pictures.
const std::string Image = "https://vrk1920.example.net/i/";

// The fixed pieces as the fragments read.
const std::string CRLF = "\r\n";
// Title, the league name, TitleDay, the matchday number and TitleEnd make up the heading, e.g.
// Title + "1. Bundesliga" + TitleDay + "2" + TitleEnd.
const std::string Title = "<table style=\"padding: 0px 3px 0px 3px; width:580px; border:1px solid "
                          "#000000; border-bottom:0px; font-family:Arial; font-size:12pt; "
                          "font-weight:bold; color:#000000; background-color:#DDDDDD;\"><tr><td>";
const std::string TitleDay = "</td><td style=\"text-align:right;\">";
const std::string TitleEnd = ". Spieltag</td></tr></table>";
const std::string TableHead =
    "<table cellspacing=\"1px\" style=\"width:580px; border:1px solid #000000; "
    "font-family:Arial; font-size:10pt\"><tr style=\"background-color:#000000; "
    "color:#FFFFFF;\"><td><b>&nbsp;Platz&nbsp;</b></td><td><b>&nbsp;Mannschaft&nbsp;</b></"
    "td><td><b>&nbsp;Spiele&nbsp;</b></td><td style=\"width:30px; "
    "text-align:center;\"><b>S</b></td><td style=\"width:30px; "
    "text-align:center;\"><b>U</b></td><td style=\"width:30px; "
    "text-align:center;\"><b>N</b></td><td style=\"width:50px; "
    "text-align:center;\"><b>&nbsp;Tore&nbsp;</b></td><td style=\"width:45px; "
    "text-align:center;\"><b>&nbsp;Diff.&nbsp;</b></td><td><b>&nbsp;Punkte&nbsp;</b></td></tr>";
// The column heading of the matchday fragment; TableHead is the one of the table fragment.
const std::string DayHead =
    "<table cellspacing=\"1px\" style=\"width:580px; border:1px solid #000000; "
    "font-family:Arial; font-size:10pt\"><tr style=\"background-color:#000000; "
    "color:#FFFFFF;\"><td style=\"width:110px;\"><b>&nbsp;Datum&nbsp;</b></td><td "
    "style=\"text-align:right; width:200px;\"><b>&nbsp;Heimmannschaft&nbsp;</b></td><td "
    "style=\"width:50px;\"></td><td style=\"text-align:left; "
    "width:200px;\"><b>&nbsp;Gastmannschaft&nbsp;</b></td></tr>";
// The league text is converted with Utf8ToCp1252 because the fragments are compared as code page
// 1252 bytes.
const std::string Footer =
    "</table><table style=\"text-align:right; padding: 0px 3px 0px 3px; width:580px; "
    "border:0px; font-family:Arial; font-size:8pt; color:FFFFFF; "
    "background-color:#000000;\"><tr><td style=\"text-align:center;\"><a "
    "href=\"https://vrk1920.example.net/\" target=\"_blank\" style=\"font-decoration:underlined; "
    "color:#FFFFFF;\" title=\"" +
    Utf8ToCp1252("VRK 19/20 - Die deutschen Fußball-Ligen 2019/2020") +
    "\"><img src=\"https://vrk1920.example.net/i/vrk1920.png\" /></a></td></tr></table><br /><br "
    "/>";
const std::string Bold = "<b><span style=\"color:blue;\">";
const std::string BoldEnd = "</span></b>";

// The same wrapping HighlightFavourite is checked to give.
std::string Marked(const std::string& text, bool favourite) {
    return favourite ? Bold + text + BoldEnd : text;
}

std::string Picture(const std::string& name) {
    return "<img src=\"" + Image + name + ".gif\" style=\"vertical-align:middle;\" />";
}

std::string Logo(eLiga liga, int slot) {
    // TeamId turns the league and slot into the number in the logo's file name.
    return Picture("t/a/" + std::to_string(TeamId(liga, slot)));
}

// One table line as the reader sees it.
struct Line {
    // Slot is the team's slot in league 0; Arrow is the picture name for the rank change, "n", "p"
    // or "m".
    int Slot;
    const char* Arrow;
    int Played, Won, Drawn, Lost, GoalsFor, GoalsAgainst, Points;
};

// Builds one table row. A favourite has nine parts marked: rank, name, played, won, drawn, lost,
// goals, difference and points. The difference is goals for minus goals against, e.g. 5:9 gives
// -4.
std::string TableLine(int rank, const char* colour, const Line& l, bool favourite) {
    const auto cell = [favourite](const std::string& text) {
        return "<td style=\"text-align:center\">" + Marked(text, favourite) + "</td>";
    };
    return std::string("<tr style=\"background-color:#") + colour + ";\">" +
           "<td style=\"text-align:right\"><b>" + Marked(std::to_string(rank), favourite) +
           "</b>&nbsp;" + Picture(l.Arrow) + "&nbsp;&nbsp;</td><td>" + Logo(0, l.Slot) + " " +
           Marked(TeamName(0, l.Slot), favourite) + "</td>" + cell(std::to_string(l.Played)) +
           cell(std::to_string(l.Won)) + cell(std::to_string(l.Drawn)) +
           cell(std::to_string(l.Lost)) +
           cell(std::to_string(l.GoalsFor) + ":" + std::to_string(l.GoalsAgainst)) +
           cell(std::to_string(l.GoalsFor - l.GoalsAgainst)) +
           "<td style=\"text-align:center\"><b>" + Marked(std::to_string(l.Points), favourite) +
           "</b></td></tr>";
}

// The score cell is passed in whole, so played and unplayed matches share this builder; home and
// away are each marked only when they equal the favourite slot.
std::string MatchLine(const std::string& kickOff, int home, int away, const std::string& score,
                      int favourite) {
    return "<tr style=\"background-color:#DDF0DD;\"><td style=\"width:100px;\">&nbsp;" + kickOff +
           "&nbsp;</td><td style=\"width:220px; text-align:right;\">" +
           Marked(TeamName(0, home), home == favourite) + " " + Logo(0, home) + "&nbsp;</td>" +
           score + "<td style=\"width:220px; text-align:left;\">&nbsp;" + Logo(0, away) + " " +
           Marked(TeamName(0, away), away == favourite) + "</td></tr>";
}

// Checks that every element opened is closed in order; comments and "/>" close
// themselves. Returns the first fault, empty when there is none.
std::string TagFault(const std::string& html) {
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        // A comment is skipped up to its "-->" without touching the stack of open elements.
        if (html.compare(at, 4, "<!--") == 0) {
            const std::size_t end = html.find("-->", at);
            if (end == std::string::npos) {
                return "comment without end";
            }
            at = end + 3;
            continue;
        }
        // The tag ends at the first ">" outside quotes.
        std::size_t end = at + 1;
        // Quotes are toggled so a ">" inside an attribute value does not end the tag.
        bool quoted = false;
        while (end < html.size() && (quoted || html[end] != '>')) {
            if (html[end] == '"') {
                quoted = !quoted;
            }
            ++end;
        }
        if (end == html.size()) {
            return "tag without end at " + std::to_string(at);
        }
        const std::string tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        // A tag ending in "/" closes itself and never goes on the stack.
        if (tag.ends_with("/")) {
            continue;
        }
        const bool closing = tag.starts_with("/");
        // The name stops at the first blank or slash; if there is none, npos makes substr take the
        // rest of the tag.
        const std::string name = tag.substr(
            closing ? 1 : 0, tag.find_first_of(" /", closing ? 1 : 0) - (closing ? 1 : 0));
        if (!closing) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return "</" + name + "> closes " + (open.empty() ? "nothing" : "<" + open.back() + ">");
        } else {
            open.pop_back();
        }
    }
    return open.empty() ? "" : "<" + open.back() + "> left open";
}

// 1. Bundesliga, matchday 1: team 2i beats team 2i+1 (i+1):0 in slot i, so every team
// has its own points, difference and goals and the order follows by hand. Matchday 2:
// only slot 0 is played, Werder Bremen (17) beats 1. FC Köln (0) 5:0.
class HtmlFixture : public ::testing::Test {
protected:
    // Day 0: slot i has team 2i beat team 2i+1 by (i+1):0, so slot 8 gives team 16 a 9:0 lead. Day
    // 1: slot 0 has team 17 beat team 0 5:0, and the other slots get -1 goals, meaning no result.
    void SetUp() override {
        for (int i = 0; i < 9; ++i) {
            Set(0, i, 2 * i, 2 * i + 1, i + 1, 0);
        }
        Set(1, 0, 17, 0, 5, 0);
        for (int i = 1; i < 9; ++i) {
            Set(1, i, 2 * i - 1, 2 * i, -1, -1);
        }
    }
    void Set(int dayIndex, int slot, int home, int away, int homeGoals, int awayGoals) {
        MatchRecord& match = matches(slot, 0, dayIndex);
        match.HomeTeam = TeamName(0, home);
        match.AwayTeam = TeamName(0, away);
        // A negative home score marks an unplayed match; the goals are still stored as cast.
        match.HasResult = homeGoals >= 0;
        match.HomeGoals = static_cast<std::int16_t>(homeGoals);
        match.AwayGoals = static_cast<std::int16_t>(awayGoals);
        match.KickOff = dayIndex == 0 ? "16.08.19 20:30" : "24.08.19 15:30";
    }

    MatchStore matches;
};

// Row colour by rank 1..18 in league 0, the same values RowColourHtml gives for positions 0..17.
const char* const BundesligaColours[18] = {
    "FFEFAF", "FFF9C4", "FFF9C4", "FFF9C4", "FFFCE2", "DDF0DD", "E0E0E0", "E0E0E0", "E0E0E0",
    "E0E0E0", "E0E0E0", "E0E0E0", "E0E0E0", "E0E0E0", "E0E0E0", "FFEEEE", "FFDDDD", "FFDDDD",
};

// Team 17 goes from 0:9 to 5:9 and team 0 from 1:0 to 1:5. Both have 3 points and a difference of
// -4, so team 17 is ahead on 5 goals against 1: rank 18 to 9 ("p"), and team 0 rank 9 to 10 ("m").
TEST_F(HtmlFixture, TableAfterMatchdayTwoReadsExactly) {
    // By rank: the eight other winners unchanged, Bremen up from 18 to 9 ahead of Köln on
    // goals, everyone below one place down.
    const Line lines[18] = {
        {16, "n", 1, 1, 0, 0, 9, 0, 3}, {14, "n", 1, 1, 0, 0, 8, 0, 3},
        {12, "n", 1, 1, 0, 0, 7, 0, 3}, {10, "n", 1, 1, 0, 0, 6, 0, 3},
        {8, "n", 1, 1, 0, 0, 5, 0, 3},  {6, "n", 1, 1, 0, 0, 4, 0, 3},
        {4, "n", 1, 1, 0, 0, 3, 0, 3},  {2, "n", 1, 1, 0, 0, 2, 0, 3},
        {17, "p", 2, 1, 0, 1, 5, 9, 3}, {0, "m", 2, 1, 0, 1, 1, 5, 3},
        {1, "m", 1, 0, 0, 1, 0, 1, 0},  {3, "m", 1, 0, 0, 1, 0, 2, 0},
        {5, "m", 1, 0, 0, 1, 0, 3, 0},  {7, "m", 1, 0, 0, 1, 0, 4, 0},
        {9, "m", 1, 0, 0, 1, 0, 5, 0},  {11, "m", 1, 0, 0, 1, 0, 6, 0},
        {13, "m", 1, 0, 0, 1, 0, 7, 0}, {15, "m", 1, 0, 0, 1, 0, 8, 0},
    };
    // Each favourite marks only its own row; NoFavourite marks none.
    for (const int favourite : {17, 0, NoFavourite}) {
        SCOPED_TRACE(favourite);
        std::string expected = "<!-- Tabelle START -->" + CRLF + Title + "1. Bundesliga" +
                               TitleDay + "2" + TitleEnd + TableHead;
        for (int rank = 1; rank <= 18; ++rank) {
            const Line& line = lines[rank - 1];
            expected += TableLine(rank, BundesligaColours[rank - 1], line, line.Slot == favourite);
        }
        expected += Footer + CRLF + "<!-- Tabelle ENDE -->" + CRLF + CRLF;
        // Day index 1 appears as matchday "2" in the heading.
        EXPECT_EQ(BuildTableHtml(matches, 0, 1, favourite, AfterTheSeason, Server), expected);
    }
}

// On the first matchday there is no earlier rank, so all 18 rows show "n".
TEST_F(HtmlFixture, MatchdayOneShowsNoRankChange) {
    const std::string html = BuildTableHtml(matches, 0, 0, NoFavourite, AfterTheSeason, Server);
    std::size_t arrows = 0;
    for (std::size_t at = html.find(Picture("n")); at != std::string::npos;
         at = html.find(Picture("n"), at + 1)) {
        ++arrows;
    }
    EXPECT_EQ(arrows, 18u);
    EXPECT_EQ(html.find(Picture("p")), std::string::npos);
    EXPECT_EQ(html.find(Picture("m")), std::string::npos);
    EXPECT_NE(html.find(TitleDay + "1" + TitleEnd), std::string::npos);
    // Wolfsburg won highest and leads with 9:0.
    EXPECT_NE(html.find(TableLine(1, "FFEFAF", {16, "n", 1, 1, 0, 0, 9, 0, 3}, false)),
              std::string::npos);
}

// A played match shows "5 : 0" with blanks; an unplayed one shows "&nbsp;:&nbsp;". Favourite 16 is
// an away team on day 2 (slot 8, team 15 against 16).
TEST_F(HtmlFixture, MatchdayReadsExactly) {
    const std::string scoreCell = "<td style=\"text-align:center\">5 : 0</td>";
    const std::string noScore = "<td style=\"text-align:center\">&nbsp;:&nbsp;</td>";
    for (const int favourite : {17, 0, 16, NoFavourite}) {
        SCOPED_TRACE(favourite);
        std::string expected = "<!-- Spieltag START -->" + CRLF + Title + "1. Bundesliga" +
                               TitleDay + "2" + TitleEnd + DayHead;
        expected += MatchLine("24.08.19 15:30", 17, 0, scoreCell, favourite);
        for (int i = 1; i < 9; ++i) {
            expected += MatchLine("24.08.19 15:30", 2 * i - 1, 2 * i, noScore, favourite);
        }
        expected += Footer + CRLF + "<!-- Spieltag ENDE -->" + CRLF + CRLF;
        EXPECT_EQ(BuildMatchdayHtml(matches, 0, 1, favourite, Server), expected);
    }
}

TEST_F(HtmlFixture, WithoutFavouriteNothingIsHighlighted) {
    // Positions with no team in league 0, and negative ones, highlight nothing in either fragment.
    for (const int none : {NoFavourite, 18, 19, 20, -7}) {
        SCOPED_TRACE(none);
        EXPECT_EQ(BuildTableHtml(matches, 0, 1, none, AfterTheSeason, Server).find(Bold),
                  std::string::npos);
        EXPECT_EQ(BuildMatchdayHtml(matches, 0, 1, none, Server).find(Bold), std::string::npos);
    }
}

TEST_F(HtmlFixture, DayIndexOutsideTheStoreNamesNoMatchday) {
    // A day index outside the league's matchdays, league 8 or league -1 each give an empty
    // fragment rather than a partial one.
    for (const int dayIndex : {-1, 38, 1000}) {
        SCOPED_TRACE(dayIndex);
        EXPECT_EQ(BuildTableHtml(matches, 0, dayIndex, 0, AfterTheSeason, Server), "");
        EXPECT_EQ(BuildMatchdayHtml(matches, 0, dayIndex, 0, Server), "");
    }
    EXPECT_EQ(BuildTableHtml(matches, 8, 0, 0, AfterTheSeason, Server), "");
    EXPECT_EQ(BuildMatchdayHtml(matches, -1, 0, 0, Server), "");
}

// Text taken from the store is escaped, and a name not in the catalogue gets no logo, leaving only
// the blank before "&nbsp;". TagFault confirms the markup is still well nested.
TEST_F(HtmlFixture, DataFromOutsideStaysText) {
    MatchRecord& match = matches(3, 0, 1);
    match.HomeTeam = "<script>document.title=\"x\"</script>";
    match.AwayTeam = "Tom & Jerry";
    match.KickOff = "\"><img src=x onerror=alert(1)>";
    const std::string html = BuildMatchdayHtml(matches, 0, 1, 0, Server);

    EXPECT_NE(html.find("<td style=\"width:100px;\">&nbsp;&quot;&gt;&lt;img src=x "
                        "onerror=alert(1)&gt;&nbsp;</td><td style=\"width:220px; "
                        "text-align:right;\">&lt;script&gt;document.title=&quot;x&quot;&lt;/"
                        "script&gt; &nbsp;</td>"),
              std::string::npos)
        << "escaped, and a name not in the catalogue gets no logo";
    EXPECT_NE(html.find("&nbsp; Tom &amp; Jerry</td></tr>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img src=x"), std::string::npos);
    EXPECT_EQ(TagFault(html), "");
}

TEST(HtmlEscape, EscapesMarkupOnceAndLeavesCatalogueTextAlone) {
    // &, <, > and " are replaced but ' is not; existing entities are escaped again, so "&lt;"
    // becomes "&amp;lt;".
    EXPECT_EQ(EscapeHtml("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e'f");
    EXPECT_EQ(EscapeHtml("&lt;"), "&amp;lt;");
    EXPECT_EQ(EscapeHtml(""), "");
    // Normal output is unchanged byte for byte.
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        EXPECT_EQ(EscapeHtml(LeagueName(liga, false)), LeagueName(liga, false));
        for (int slot = 0; slot < TeamCapacity; ++slot) {
            EXPECT_EQ(EscapeHtml(TeamName(liga, slot)), TeamName(liga, slot));
        }
    }
    const std::string umlauts = Utf8ToCp1252("Würzburger Kickers, Preußen Münster");
    EXPECT_EQ(EscapeHtml(umlauts), umlauts);
}

TEST(HtmlPieces, HighlightColourAndRankChange) {
    // Highlighting wraps even an empty text.
    EXPECT_EQ(HighlightFavourite("Hertha BSC", false), "Hertha BSC");
    EXPECT_EQ(HighlightFavourite("Hertha BSC", true), Bold + "Hertha BSC" + BoldEnd);
    EXPECT_EQ(HighlightFavourite("", true), Bold + BoldEnd);

    const struct {
        eLiga Liga;
        int Position;
        const char* Html;
    } colours[] = {
        {0, 0, "FFEFAF"},  {0, 1, "FFF9C4"}, {0, 5, "DDF0DD"}, {0, 15, "FFEEEE"}, {7, 19, "D4D0C8"},
        {2, 16, "FFEEEE"}, {8, 0, ""},       {0, 20, ""},      {0, -1, ""},
    };
    // Out-of-range leagues or positions give an empty colour; league 7 has a row 19, league 0 does
    // not.
    for (const auto& c : colours) {
        EXPECT_EQ(RowColourHtml(c.Liga, c.Position), c.Html) << c.Liga << "/" << c.Position;
    }

    const struct {
        int Current;
        int Previous;
        const char* Arrow;
    } ranks[] = {{3, 5, "p"}, {5, 3, "m"}, {4, 4, "n"}, {0, 0, "n"}, {1, 18, "p"}, {18, 1, "m"}};
    // A smaller number is a better rank: 3 after 5 is "p", 5 after 3 is "m", and equal is "n".
    for (const auto& r : ranks) {
        EXPECT_EQ(RankChangeImage(r.Current, r.Previous, Server), Picture(r.Arrow))
            << r.Current << " after " << r.Previous;
    }
}

TEST(HtmlPieces, LogoAddresses) {
    // Slot 5 of league 0 has id 222 in the catalogue, so its logo is t/a/222.gif.
    EXPECT_EQ(TeamLogoImage(0, 5, Server), "<img src=\"https://vrk1920.example.net/i/t/a/222.gif\" "
                                           "style=\"vertical-align:middle;\" />");
    EXPECT_EQ(TeamLogoImage(3, 7, Server), Picture("t/a/17648"));

    const struct {
        eLiga Liga;
        std::string Name;
        std::string Logo;
    } byName[] = {
        {0, Utf8ToCp1252("Bayern München"), Picture("t/a/222")},
        {2, Utf8ToCp1252("Bayern München II"), Picture("t/a/434")},
        {6, Utf8ToCp1252("FC Gießen "), Picture("t/a/16831")}, // the catalogue's blank counts
        {6, Utf8ToCp1252("FC Gießen"), ""},
        {0, Utf8ToCp1252("bayern münchen"), ""}, // exact, not case-blind
        {1, Utf8ToCp1252("Bayern München"), ""}, // not in that league
        {0, "", ""},                             // unused positions are no team
        {5, "", ""},
    };
    // Lookup by name is exact, trailing blank and case included, and only within the given league;
    // an empty name finds no team.
    for (const auto& c : byName) {
        EXPECT_EQ(TeamLogoByName(c.Liga, c.Name, Server), c.Logo) << c.Liga << " " << c.Name;
    }
}

TEST(HtmlWindowRules, FileNameRepair) {
    const struct {
        const char* Chosen;
        const char* Written;
    } cases[] = {
        {"/home/u/tabelle.html.html", "/home/u/tabelle.html"},
        {"tabelle.htm.htm", "tabelle.htm"},
        {"tabelle.txt.txt", "tabelle.txt"},
        {"tabelle.HTML.html", "tabelle.HTML"},
        {"tabelle.html.*", "tabelle.html"},
        {"tabelle.*", "tabelle"},
        {"tabelle.html", "tabelle.html"},
        {"tabelle.htm", "tabelle.htm"},
        {"tabelle.txt.html", "tabelle.txt.html"},
        {"/home/u/web.html/tabelle", "/home/u/web.html/tabelle"},
        {"", ""},
    };
    // In these cases the last extension is dropped when it repeats the one before it without
    // regard to case, or when it is "*". A ".html" in a directory name is left alone.
    for (const auto& c : cases) {
        EXPECT_EQ(RepairExportFileName(c.Chosen), c.Written) << c.Chosen;
    }
}

TEST(HtmlWindowRules, StoredFavouriteAndMessage) {
    const struct {
        const char* Stored;
        eLiga Liga;
        int Favourite;
    } cases[] = {
        {"0", 0, 0},   {"5", 0, 5},     {"17", 0, 17}, {"-1", 0, NoFavourite}, {"18", 0, 0},
        {"18", 2, 18}, {"19", 5, 0},    {"20", 2, 0},  {"-2", 0, 0},           {"x", 0, 0},
        {"", 0, 0},    {"99999", 0, 0}, {"3 ", 0, 0},
    };
    // Accepted are "-1" (no favourite) and a whole number from 0 to the league's team count minus
    // one; anything else, including a trailing blank or an out-of-range number, gives 0. "18" is
    // valid in league 2 but not in leagues 0 or 5.
    for (const auto& c : cases) {
        EXPECT_EQ(StoredFavourite(c.Stored, c.Liga), c.Favourite)
            << "\"" << c.Stored << "\" in " << c.Liga;
    }
    EXPECT_EQ(ExportDoneMessage("/tmp/tabelle.html"),
              "Daten erfolgreich nach \"/tmp/tabelle.html\" exportiert.");
    EXPECT_EQ(ExportTargetNotFoundMessage,
              Utf8ToCp1252(
                  "Der Zielpfad konnte nicht gefunden werden. Bitte überprüfen Sie Ihre Eingabe."));
}

class HtmlRealSeason : public ::testing::Test {
protected:
    void SetUp() override {
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            test::RecordingProgress progress;
            // Shipped season files are numbered from 1, hence liga + 1.
            ASSERT_TRUE(ParseSeasonText(standings, matches, test::ShippedSeasonText(liga + 1),
                                        progress, liga)
                            .Ok());
        }
    }
    static std::size_t Count(const std::string& html, const std::string& piece) {
        // Counts overlapping matches by moving on one byte after each hit.
        std::size_t n = 0;
        for (std::size_t at = html.find(piece); at != std::string::npos;
             at = html.find(piece, at + 1)) {
            ++n;
        }
        return n;
    }

    MatchStore matches;
    StandingsTable standings;
};

// For the last matchday of each league the test checks nesting, one rank cell per team, one row
// per match, and exactly four CRLF pairs per fragment with no bare line feeds.
TEST_F(HtmlRealSeason, EveryLeagueGivesWellFormedFragmentsOfItsSize) {
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        const int last = DayCount(liga) - 1;
        const std::string table = BuildTableHtml(matches, liga, last, 3, AfterTheSeason, Server);
        const std::string day = BuildMatchdayHtml(matches, liga, last, 3, Server);
        EXPECT_EQ(TagFault(table), "");
        EXPECT_EQ(TagFault(day), "");
        EXPECT_EQ(Count(table, "<td style=\"text-align:right\"><b>"),
                  static_cast<std::size_t>(TeamCount(liga)));
        EXPECT_EQ(Count(day, "<tr style=\"background-color:#DDF0DD;\">"),
                  static_cast<std::size_t>(MatchesPerDay(liga)));
        // One line between the comments, apart from the line ends named.
        EXPECT_EQ(Count(table, "\r\n"), 4u);
        EXPECT_EQ(Count(day, "\r\n"), 4u);
        EXPECT_EQ(Count(table + day, "\n"), 8u);
        // Favourite position 3 is highlighted in its one table line, nine cells.
        EXPECT_EQ(Count(table, Bold), 9u);
    }
    // Regionalliga West: 19 teams, 9 matches a matchday.
    EXPECT_EQ(TeamCount(5), 19);
    EXPECT_EQ(MatchesPerDay(5), 9);
}

TEST_F(HtmlRealSeason, FinalBundesligaTableHeadsWithBayern) {
    // Day index 33 is matchday 34; favourite slot 7 is expected in the rank-2 row.
    const std::string table = BuildTableHtml(matches, 0, 33, 7, AfterTheSeason, Server);
    EXPECT_NE(table.find(TitleDay + "34" + TitleEnd), std::string::npos);
    // Bayern München (slot 5) first with 100:32 and 82 points, Dortmund (slot 7) second.
    const std::size_t bayern = table.find(
        "<tr style=\"background-color:#FFEFAF;\"><td style=\"text-align:right\"><b>1</b>&nbsp;" +
        Picture("n") + "&nbsp;&nbsp;</td><td>" + Logo(0, 5) + " " + Utf8ToCp1252("Bayern München") +
        "</td>");
    ASSERT_NE(bayern, std::string::npos);
    EXPECT_NE(table.find("<td style=\"text-align:center\">100:32</td><td "
                         "style=\"text-align:center\">68</td><td style=\"text-align:center\"><b>82"
                         "</b></td></tr>",
                         bayern),
              std::string::npos);
    EXPECT_NE(table.find("<b>" + Bold + "2" + BoldEnd + "</b>"), std::string::npos);
    EXPECT_NE(table.find(Bold + "Borussia Dortmund" + BoldEnd), std::string::npos);
}

} // namespace
} // namespace vrk
