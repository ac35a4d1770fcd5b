// vrk-placements as operators run it: the lines on standard output, later results
// ignored, and every bad command line or file refused with a message and no output.

#include "core/placements/exact_placements.h"
#include "core/placements/proof_limits.h"
#include "core/placements/shipped_season.h"
#include "core/season/catalogue.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace vrk {
namespace {

// The exit status and both output streams of one run of the command; Exit stays -1 when the
// process did not end normally.
struct CommandResult {
    int Exit = -1;
    std::string Out;
    std::string Error;
};

// Wraps text in single quotes for the shell and writes each single quote as '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s' and spaces or shell signs in paths reach the command
// unchanged.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The whole file as bytes; a file that cannot be opened gives an empty string, which the tests
// then compare as empty output.
std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlacementsCommandTest : public ::testing::Test {
protected:
    // Each test gets its own folder under the temporary directory, with a random suffix;
    // create_directory returns false for an existing folder, so a name clash fails the test
    // instead of sharing files with another run.
    void SetUp() override {
        std::random_device random;
        folder = std::filesystem::temp_directory_path() /
                 ("vrk-placements-test-" + std::to_string(random()));
        ASSERT_TRUE(std::filesystem::create_directory(folder));
    }
    // Errors are caught in error and dropped, so cleanup never throws or fails the test.
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // Runs the command through the shell with every argument quoted and both streams redirected
    // into files of the test folder; each run overwrites the previous out and error files, so its
    // result must be read before the next Run.
    CommandResult Run(const std::vector<std::string>& arguments) const {
        std::string command = Quoted(VRK_PLACEMENTS);
        for (const std::string& argument : arguments) {
            command += " " + Quoted(argument);
        }
        const auto out = folder / "out";
        const auto error = folder / "error";
        command += " > " + Quoted(out.string()) + " 2> " + Quoted(error.string());
        const int status = std::system(command.c_str());
        // A process ended by a signal has no exit status and reports -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileBytes(out), FileBytes(error)};
    }

    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is returned.
    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
        return (folder / name).string();
    }

    static std::string Shipped(int league) {
        return std::string(VRK_SOURCE_DIR) + "/data/season-2019-20/liga" + std::to_string(league) +
               ".txt";
    }

    std::filesystem::path folder;
};

// The lines the library gives for the league, in the command's format.
std::string ExpectedLines(eLiga liga, int after, int byDayIndex) {
    // Computes each team's range directly with the library and the test limits; a range that is
    // not proven fails the test here instead of being compared as a wider range. Rows count from
    // 0, so 1 is added to match the command's places, which count from 1.
    const auto matches = test::ShippedLeague(liga);
    std::ostringstream lines;
    for (int team = 0; team < TeamCount(liga); ++team) {
        const ExactPlacementRange range =
            ExactPlacements(liga, team, *matches, after, byDayIndex, test::ProofLimits);
        EXPECT_TRUE(range.Proven);
        lines << team << '\t' << range.Rows.Best + 1 << '\t' << range.Rows.Worst + 1 << '\n';
    }
    return lines.str();
}

TEST_F(PlacementsCommandTest, PrintsEveryTeamsPlacesInCatalogueOrder) {
    // Each case pairs a command line with the library call it must match: Liga is the league
    // number minus 1, and ByDayIndex is --by minus 1, or the last matchday's index when --by is
    // absent (33 for league 2). The options come in varied order.
    const struct {
        std::vector<std::string> Arguments;
        eLiga Liga;
        int After;
        int ByDayIndex;
    } cases[] = {
        {{"--league", "2", "--after", "24", Shipped(2)}, 1, 24, 33},
        {{"--by", "30", "--after", "28", "--league", "3", Shipped(3)}, 2, 28, 29},
        {{"--league", "6", "--after", "20", "--by", "22", Shipped(6)}, 5, 20, 21},
        {{"--league", "8", "--after", "0", "--by", "1", Shipped(8)}, 7, 0, 0},
    };
    for (const auto& c : cases) {
        // The trace names the first argument and the league, so a failing case can be told apart.
        SCOPED_TRACE(c.Arguments.front() + " ... league " + std::to_string(c.Liga + 1));
        const CommandResult result = Run(c.Arguments);
        EXPECT_EQ(result.Exit, 0) << result.Error;
        EXPECT_EQ(result.Error, "");
        EXPECT_EQ(result.Out, ExpectedLines(c.Liga, c.After, c.ByDayIndex));
    }
    // Arminia Bielefeld, third in the catalogue, after matchday 24.
    const CommandResult bielefeld = Run({"--league", "2", "--after", "24", Shipped(2)});
    // The line breaks on both sides make this match a whole line: catalogue position 2, best place
    // 1, worst place 15.
    EXPECT_NE(bielefeld.Out.find("\n2\t1\t15\n"), std::string::npos) << bielefeld.Out;
}

TEST_F(PlacementsCommandTest, ResultsAfterTheMatchdayMakeNoDifference) {
    // The 1. Bundesliga with every result from matchday 25 on removed.
    std::istringstream season(FileBytes(Shipped(1)));
    // Builds the cut file: lines of matchday 25 or later lose the values of their last two fields,
    // which are left empty.
    std::string cut;
    for (std::string line; std::getline(season, line);) {
        if (std::stoi(line.substr(0, line.find('|'))) >= 25) {
            // Drops everything from the second-to-last '|' on and appends two empty fields, so a
            // line ending in |3|1 ends in || instead.
            line = line.substr(0, line.rfind('|', line.rfind('|') - 1)) + "||";
        }
        cut += line + "\n";
    }
    const std::string file = Write("liga1.txt", cut);
    // Same league and matchday on both files, so equal output shows that results after the
    // matchday are not used.
    const CommandResult full = Run({"--league", "1", "--after", "24", Shipped(1)});
    const CommandResult without = Run({"--league", "1", "--after", "24", file});
    EXPECT_EQ(without.Exit, 0) << without.Error;
    EXPECT_EQ(without.Out, full.Out);
    // After matchday 30 the removed results count, so the outputs must now differ; this shows that
    // the cut took effect.
    EXPECT_NE(Run({"--league", "1", "--after", "30", file}).Out,
              Run({"--league", "1", "--after", "30", Shipped(1)}).Out);
}

TEST_F(PlacementsCommandTest, RefusesBadArgumentsAndFilesWithAMessage) {
    const std::string broken = Write("broken.txt", "1|1608192030|5|99|2|2\n");
    // A path in the fresh folder that is never written, so opening it fails.
    const std::string missing = (folder / "none.txt").string();
    // Exit 2 marks a bad command line and exit 1 a file that cannot be read or checked. Message is
    // only part of the error text, so the English half is enough. The last case gives league 3 the
    // league 1 file, which the file check refuses under that file's name.
    const struct {
        std::vector<std::string> Arguments;
        int Exit;
        const char* Message;
    } cases[] = {
        {{}, 2, "missing --league"},
        {{"--league", "1", Shipped(1)}, 2, "missing --after"},
        {{"--league", "1", "--after", "3"}, 2, "missing season file"},
        {{"--league", "9", "--after", "3", Shipped(1)}, 2, "league 1..8: 9"},
        {{"--league", "0", "--after", "3", Shipped(1)}, 2, "league 1..8: 0"},
        {{"--league", "x", "--after", "3", Shipped(1)}, 2, "not a number: --league x"},
        {{"--league", "1", "--after", "3x", Shipped(1)}, 2, "not a number: --after 3x"},
        {{"--league", "1", "--after", "35", Shipped(1)}, 2, "matchday 0..34: --after 35"},
        {{"--league", "1", "--after", "-1", Shipped(1)}, 2, "matchday 0..34: --after -1"},
        {{"--league", "1", "--after", "3", "--by", "0", Shipped(1)}, 2, "matchday 1..34: --by 0"},
        {{"--league", "3", "--after", "3", "--by", "39", Shipped(3)}, 2, "matchday 1..38: --by 39"},
        {{"--league", "1", "--league", "1", "--after", "3", Shipped(1)}, 2, "repeated option"},
        {{"--league", "1", "--after"}, 2, "missing value: --after"},
        {{"--league", "1", "--after", "3", "--fast", Shipped(1)}, 2, "unknown option: --fast"},
        {{"--league", "1", "--after", "3", Shipped(1), Shipped(2)}, 2, "only one season file"},
        {{"--league", "1", "--after", "3", missing}, 1, "cannot read file"},
        {{"--league", "1", "--after", "3", broken}, 1, "broken.txt:1:"},
        {{"--league", "3", "--after", "3", Shipped(1)}, 1, "liga1.txt:"},
    };
    // Every case also requires empty standard output: a refusal prints nothing there.
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& argument : c.Arguments) {
            line += argument + " ";
        }
        SCOPED_TRACE(line);
        const CommandResult result = Run(c.Arguments);
        EXPECT_EQ(result.Exit, c.Exit);
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Error.find(c.Message), std::string::npos) << result.Error;
    }
}

TEST_F(PlacementsCommandTest, HelpGoesToStandardOutput) {
    // Help is the one case where the usage text goes to standard output with exit 0; errors print
    // it to standard error.
    const CommandResult help = Run({"--help"});
    EXPECT_EQ(help.Exit, 0);
    EXPECT_NE(help.Out.find("vrk-placements --league L --after C [--by D]"), std::string::npos);
    EXPECT_EQ(help.Error, "");
}

} // namespace
} // namespace vrk
