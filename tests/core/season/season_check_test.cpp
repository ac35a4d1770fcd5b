// The check of the data folder's files: the shipped season passes, and every rule a
// season or text file can break is named with its line.

#include "core/season/catalogue.h"
#include "core/season/season_check.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace vrk {
namespace {

std::string ShippedFile(std::string_view name) {
    std::ifstream in(std::string(VRK_SOURCE_DIR) + "/data/season-2019-20/" + std::string(name),
                     std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::string> Lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(bytes)};
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines, std::string_view end = "\n") {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += end;
    }
    return bytes;
}

// "line: English" per problem, for readable failures.
std::vector<std::string> Described(const std::vector<FileProblem>& problems) {
    std::vector<std::string> described;
    for (const FileProblem& problem : problems) {
        described.push_back(std::to_string(problem.Line) + ": " + problem.English);
        EXPECT_FALSE(problem.German.empty());
    }
    return described;
}

TEST(SeasonCheck, TheShippedFilesPass) {
    for (int file = 0; file < DataFileCount; ++file) {
        const std::string name = DataFileName(file);
        SCOPED_TRACE(name);
        const std::string bytes = ShippedFile(name);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(Described(CheckDataFile(file, bytes)), std::vector<std::string>());
        if (const std::optional<eLiga> liga = DataFileLeague(file)) {
            const SeasonCheck check = CheckSeasonFile(*liga, bytes);
            EXPECT_EQ(check.Records.size(),
                      static_cast<std::size_t>(DayCount(*liga) * MatchesPerDay(*liga)));
        }
    }
}

// Line 1 of the shipped 1. Bundesliga: "1|1608192030|5|12|2|2"; line 2 "1|1708191530|7|9|5|1".
TEST(SeasonCheck, EveryBrokenRuleIsNamedWithItsLine) {
    const std::vector<std::string> shipped = Lines(ShippedFile("liga1.txt"));
    ASSERT_EQ(shipped.size(), 306u);
    using Edit = std::function<void(std::vector<std::string>&)>;
    const auto setLine = [](std::size_t index, std::string text) -> Edit {
        return [index, text](std::vector<std::string>& lines) { lines[index] = text; };
    };
    const struct {
        const char* Name;
        Edit Change;
        std::vector<std::string> Expected; // "line: English"
    } cases[] = {
        {"five fields",
         setLine(1, "1|1708191530|7|9|5"),
         {"2: 6 fields expected, 5 found", "1: matchday 1 has 8 matches instead of 9"}},
        {"seven fields",
         setLine(1, "1|1708191530|7|9|5|1|"),
         {"2: 6 fields expected, 7 found", "1: matchday 1 has 8 matches instead of 9"}},
        {"matchday 35",
         setLine(1, "35|1708191530|7|9|5|1"),
         {"2: matchday \"35\" is not 1 to 34", "1: matchday 1 has 8 matches instead of 9"}},
        {"matchday 0",
         setLine(1, "0|1708191530|7|9|5|1"),
         {"2: matchday \"0\" is not 1 to 34", "1: matchday 1 has 8 matches instead of 9"}},
        {"team 27", setLine(1, "1|1708191530|27|9|5|1"), {"2: home team \"27\" is not 0 to 17"}},
        {"away team 18",
         setLine(1, "1|1708191530|7|18|5|1"),
         {"2: away team \"18\" is not 0 to 17"}},
        {"team not a number",
         setLine(1, "1|1708191530| 7|9|5|1"),
         {"2: home team \" 7\" is not 0 to 17"}},
        {"a team plays itself", setLine(1, "1|1708191530|7|7|5|1"), {"2: team 7 plays itself"}},
        {"a team twice on a matchday",
         setLine(1, "1|1708191530|5|9|5|1"),
         {"2: team 5 plays more than once on matchday 1"}},
        {"letter as goal",
         setLine(1, "1|1708191530|7|9|x|1"),
         {"2: goals \"x\":\"1\" are no result (both empty or both 0 to 99)"}},
        {"one goal missing",
         setLine(1, "1|1708191530|7|9||1"),
         {"2: goals \"\":\"1\" are no result (both empty or both 0 to 99)"}},
        {"100 goals",
         setLine(1, "1|1708191530|7|9|100|1"),
         {"2: goals \"100\":\"1\" are no result (both empty or both 0 to 99)"}},
        {"negative goals",
         setLine(1, "1|1708191530|7|9|-1|1"),
         {"2: goals \"-1\":\"1\" are no result (both empty or both 0 to 99)"}},
        {"31 February",
         setLine(1, "1|3102201530|7|9|5|1"),
         {"2: kick-off \"3102201530\" is no valid time"}},
        {"25 o'clock",
         setLine(1, "1|1708192530|7|9|5|1"),
         {"2: kick-off \"1708192530\" is no valid time"}},
        {"before the season",
         setLine(1, "1|3006191530|7|9|5|1"),
         {"2: kick-off \"3006191530\" is not within the season (01.07.2019 to 31.08.2020)"}},
        {"after the season",
         setLine(1, "1|0109201530|7|9|5|1"),
         {"2: kick-off \"0109201530\" is not within the season (01.07.2019 to 31.08.2020)"}},
        {"nine digits",
         setLine(1, "1|170819153|7|9|5|1"),
         {"2: kick-off \"170819153\" is not DDMMYYhhmm"}},
        {"no matchday on the first line",
         setLine(0, "|1608192030|5|12|2|2"),
         {"1: matchday missing", "2: matchday 1 has 8 matches instead of 9"}},
        {"no kick-off on the first line", setLine(0, "1||5|12|2|2"), {"1: kick-off missing"}},
        {"a matchday in two blocks",
         [](std::vector<std::string>& lines) {
             const std::string first = lines[0];
             lines.erase(lines.begin());
             lines.insert(lines.begin() + 17, first); // between matchdays 2 and 3
         },
         {"18: matchday 1 is not in one block of lines"}},
        {"a match too many",
         [](std::vector<std::string>& lines) { lines.push_back("34|2706201530|0|1||"); },
         {"307: team 0 plays more than once on matchday 34",
          "307: team 1 plays more than once on matchday 34",
          "298: matchday 34 has 10 matches instead of 9"}},
        {"a matchday missing",
         [](std::vector<std::string>& lines) {
             lines.erase(lines.begin() + 9, lines.begin() + 18);
         },
         {"0: matchday 2 is missing"}},
        {"cut to 3000 bytes",
         [](std::vector<std::string>& lines) {
             const std::string cut = Joined(lines).substr(0, 3000);
             lines = Lines(cut);
         },
         {"135: 6 fields expected, 3 found", "127: matchday 15 has 8 matches instead of 9",
          "0: matchdays 16 to 34 are missing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> lines = shipped;
        c.Change(lines);
        EXPECT_EQ(Described(CheckSeasonFile(0, Joined(lines)).Problems), c.Expected);
    }
}

TEST(SeasonCheck, LineEndsBlankLinesAndCarriedFieldsAreAllowed) {
    std::vector<std::string> lines = Lines(ShippedFile("liga6.txt")); // 19 teams, 38 days
    // The second match of every matchday takes the matchday and kick-off of the first.
    for (std::size_t k = 1; k < lines.size(); k += 9) {
        const std::size_t bar = lines[k].find('|', lines[k].find('|') + 1);
        lines[k] = "||" + lines[k].substr(bar + 1);
    }
    const std::string bytes = "\r\n" + Joined(lines, "\r\n\r\n");
    const SeasonCheck check = CheckSeasonFile(5, bytes);
    EXPECT_EQ(Described(check.Problems), std::vector<std::string>());
    ASSERT_EQ(check.Records.size(), 342u);
    EXPECT_EQ(check.Records[1].Matchday, 1);
    EXPECT_EQ(check.Records[1].KickOff, check.Records[0].KickOff);
    EXPECT_EQ(check.Records[1].Line, 4); // blank lines count
    // The goals are the line's own, whatever the carried fields.
    const SeasonCheck plain = CheckSeasonFile(5, ShippedFile("liga6.txt"));
    ASSERT_EQ(plain.Records.size(), 342u);
    EXPECT_EQ(check.Records[1].HomeGoals, plain.Records[1].HomeGoals);
    EXPECT_EQ(check.Records[1].AwayGoals, plain.Records[1].AwayGoals);

    // The same file for an 18-team league has a team and matchdays too many.
    EXPECT_FALSE(CheckSeasonFile(3, bytes).Problems.empty());
}

TEST(SeasonCheck, AFileOfGarbageGivesAFewProblemsAndACount) {
    std::string garbage;
    for (int k = 0; k < 5000; ++k) {
        garbage += "x\n";
    }
    const std::vector<FileProblem> problems = CheckSeasonFile(0, garbage).Problems;
    ASSERT_EQ(problems.size(), 21u);
    EXPECT_EQ(problems.back().English, "and 4981 more problems"); // 5000 lines, 1 summary
    EXPECT_EQ(problems.front().Line, 1);
    EXPECT_TRUE(CheckSeasonFile(0, "").Problems.size() == 1u);
    EXPECT_EQ(CheckSeasonFile(0, "").Problems.front().English, "matchdays 1 to 34 are missing");
    EXPECT_EQ(ProblemText("liga1.txt", {12, "Fehler", "problem"}),
              "liga1.txt:12: Fehler / problem");
    EXPECT_EQ(ProblemText("liga1.txt", {0, "Fehler", "problem"}), "liga1.txt: Fehler / problem");
}

TEST(SeasonCheck, TextFiles) {
    const struct {
        int File; // 8 version, 9 history, 10 download, 11 news
        std::string Bytes;
        std::vector<std::string> Expected;
    } cases[] = {
        {8, "2.5.0\n", {}},
        {8,
         "\xEF\xBB\xBF"
         "2.6.0 \r\n",
         {}},
        {8, "2.5\n", {}},
        {8, "", {"1: first line empty"}},
        {8, "\nv2.5.0\n", {"1: first line empty"}},
        {8, "v2.5.0\n", {"1: no version number like 2.5.0: \"v2.5.0\""}},
        {8, "2.5.0 beta\n", {"1: no version number like 2.5.0: \"2.5.0 beta\""}},
        {8, "2..5\n", {"1: no version number like 2.5.0: \"2..5\""}},
        {9, "v2.5.0 (10.08.2019)\n- Neue Saison 2019 / 2020\n", {}},
        {9, " \n\n", {"0: no text"}},
        {9,
         "v2.5.0\n- Gr\xFC\xDF"
         "e\n",
         {"2: not UTF-8"}},
        {10, "?s=download\n", {}},
        {10, "https://vrk.example.net/?s=download\n", {}},
        {10,
         "ftp://vrk.example/\n",
         {"1: no address (http://..., https://..., /... or ?...): \"ftp://vrk.example/\""}},
        {10,
         "?s=down load\n",
         {"1: no address (http://..., https://..., /... or ?...): \"?s=down load\""}},
        {10, "\n", {"1: first line empty"}},
        {11, "Saison komplett: 5 \xE2\x82\xAC Spende\n", {}}, // the euro sign is in Windows-1252
        {11, "", {"1: first line empty"}},
        {11,
         "Pfeil \xE2\x86\x92 rechts\n",
         {"1: character U+2192 cannot be served in Windows-1252"}},
        {11, "Glocke \x07\n", {"1: character U+0007 cannot be served in Windows-1252"}},
        {11, "halb \xC3\n", {"1: not UTF-8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(DataFileName(c.File) + ": " + c.Bytes);
        EXPECT_EQ(Described(CheckDataFile(c.File, c.Bytes)), c.Expected);
    }
}

} // namespace
} // namespace vrk
