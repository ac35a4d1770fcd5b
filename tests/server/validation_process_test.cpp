// vrk-dataserver as a process with files an operator breaks while it runs: a cut season,
// a team that does not exist, a letter as a goal, a deleted file. Each keeps the last good
// season in service and is logged; the status address names the state. --check, and
// vrk-results through the running server, alone, two at once and refused.

#include "core/net/protocol.h"
#include "server/server_process.h"
#include "server/server_test_support.h"
#include "support/waits.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <thread>

namespace vrk {
namespace {

using namespace std::chrono_literals;
using test::ServerProcess;

struct CommandResult {
    int ExitCode = -1;
    std::string Output; // standard output and error
};

std::string Quoted(std::string_view word) {
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& outputFile, const std::string& input = {}) {
    std::string command = Quoted(program);
    for (const std::string& argument : arguments) {
        command += " " + Quoted(argument);
    }
    if (!input.empty()) {
        const std::filesystem::path inputFile = outputFile.string() + ".in";
        std::FILE* file = std::fopen(inputFile.c_str(), "wb");
        std::fwrite(input.data(), 1, input.size(), file);
        std::fclose(file);
        command += " < " + Quoted(inputFile.string());
    }
    command += " > " + Quoted(outputFile.string()) + " 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::FileBytes(outputFile)};
}

bool WaitFor(const std::function<bool()>& condition) {
    return test::PollUntil(condition, test::EventDeadline, 100ms);
}

class DataServerValidation : public ::testing::Test {
protected:
    void SetUp() override {
        data = folder.CopyShippedData();
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data", data.string(), "--listen", "127.0.0.1:0", "--status",
                                     "127.0.0.1:0"},
            LogFile());
        ASSERT_TRUE(server->Listening());
        const std::string line = server->NextLine();
        constexpr std::string_view prefix = "status on http://127.0.0.1:";
        ASSERT_TRUE(line.starts_with(prefix)) << line << server->Report();
        statusPort = std::atoi(line.c_str() + prefix.size());
        client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
        client->set_read_timeout(test::EventDeadline.count());
    }

    std::filesystem::path LogFile() const { return folder.Path() / "server.log"; }
    std::string Log() const { return test::FileBytes(LogFile()); }

    // The season answer of a league as bytes; empty when there is none.
    std::string Season(int liga) {
        const httplib::Result answer =
            client->Get(SeasonDataRequestPath(static_cast<eLiga>(liga), -1),
                        {{"User-Agent", test::ClientAgent()}});
        return answer && answer->status == 200 ? answer->body : std::string();
    }

    std::string Status() {
        httplib::Client operatorClient("127.0.0.1", statusPort);
        operatorClient.set_read_timeout(test::EventDeadline.count());
        const httplib::Result answer = operatorClient.Get("/status");
        return answer && answer->status == 200 ? answer->body : std::string();
    }

    CommandResult Results(const std::vector<std::string>& arguments,
                          const std::string& input = {}) {
        std::vector<std::string> all = {"--data", data.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        return RunCommand(VRK_RESULTS, all, folder.Path() / "results.out", input);
    }

    test::TempFolder folder;
    std::filesystem::path data;
    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<httplib::Client> client;
    int statusPort = 0;
};

// Line 2 of the 1. Bundesliga is "1|1708191530|7|9|5|1".
std::string WithSecondLine(const std::string& season, std::string_view line) {
    const std::size_t begin = season.find('\n') + 1;
    return season.substr(0, begin) + std::string(line) + season.substr(season.find('\n', begin));
}

TEST_F(DataServerValidation, EveryBrokenFileKeepsTheLastGoodSeason) {
    const std::string good = test::FileBytes(data / "liga1.txt");
    const std::string served = Season(0);
    ASSERT_FALSE(served.empty());
    EXPECT_NE(Status().find("\nliga1.txt  ok  20"), std::string::npos) << Status();

    const struct {
        const char* Name;
        std::optional<std::string> Bytes; // nothing: deleted
        const char* Logged;
    } cases[] = {
        {"cut to 3000 bytes", good.substr(0, 3000),
         "file refused: liga1.txt: Spieltage 16 bis 34 fehlen / matchdays 16 to 34 are missing"},
        {"team 27", WithSecondLine(good, "1|1708191530|27|9|5|1"),
         "file refused: liga1.txt:2: Heimmannschaft \"27\" ist nicht 0 bis 17 / home team \"27\" "
         "is not 0 to 17 (die letzte gute Fassung bleibt / the last good version stays)"},
        {"letter as goal", WithSecondLine(good, "1|1708191530|7|9|x|1"),
         "file refused: liga1.txt:2: Tore \"x\":\"1\" sind kein Ergebnis"},
        {"deleted", std::nullopt, "file missing, the last good version stays: liga1.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.Bytes) {
            folder.Write("data/liga1.txt", *c.Bytes);
        } else {
            folder.Remove("data/liga1.txt");
        }
        ASSERT_TRUE(WaitFor([&] { return Log().find(c.Logged) != std::string::npos; })) << Log();
        EXPECT_EQ(Season(0), served);
        const std::string status = Status();
        EXPECT_NE(status.find(c.Bytes ? "\nliga1.txt  failing  20" : "\nliga1.txt  missing  20"),
                  std::string::npos)
            << status;
        // Repaired: the same season again, nothing new to serve.
        folder.Write("data/liga1.txt", good);
        ASSERT_TRUE(
            WaitFor([&] { return Status().find("\nliga1.txt  ok  20") != std::string::npos; }));
        EXPECT_EQ(Season(0), served);
    }
    // One line per problem: the team 27 file has one.
    const std::string log = Log();
    EXPECT_EQ(log.find("liga1.txt:2: Heimmannschaft"), log.rfind("liga1.txt:2: Heimmannschaft"));

    // The status is not on the public address.
    const httplib::Result publicStatus = client->Get("/status");
    ASSERT_TRUE(publicStatus);
    EXPECT_EQ(publicStatus->status, 404);
}

TEST_F(DataServerValidation, ResultsReachTheRunningServer) {
    // Line 1 of the 1. Bundesliga: "1|1608192030|5|12|2|2", Bayern München – Hertha BSC.
    const CommandResult set = Results({"1", "1", "bayern – hertha 3:0"});
    EXPECT_EQ(set.ExitCode, 0) << set.Output;
    EXPECT_NE(set.Output.find("Bayern München – Hertha BSC 3:0 (vorher / before 2:2)"),
              std::string::npos)
        << set.Output;
    EXPECT_TRUE(WaitFor([&] {
        return ToggleHighBit(Season(0)).starts_with("1|1608192030|5|12|3|0;1|1708191530|7|9|5|1;");
    }));

    // Several from a text, one cleared; the league by name.
    const CommandResult several =
        Results({"--input", "-"},
                "# Nachträge\n1. Bundesliga, 1. Spieltag\nBayern München - Hertha BSC -:-\n"
                "Spieltag 2\nHertha – Wolfsburg 4:4\n");
    EXPECT_EQ(several.ExitCode, 0) << several.Output;
    EXPECT_TRUE(WaitFor([&] {
        const std::string text = ToggleHighBit(Season(0));
        return text.starts_with("1|1608192030|5|12||;") &&
               text.find("|12|16|4|4;") != std::string::npos;
    })) << ToggleHighBit(Season(0)).substr(0, 200);

    const std::string changes = test::FileBytes(data / "results.log");
    EXPECT_NE(changes.find(" liga1.txt 1. Spieltag: Bayern München – Hertha BSC 2:2 -> 3:0\n"),
              std::string::npos)
        << changes;
    EXPECT_NE(changes.find(" liga1.txt 1. Spieltag: Bayern München – Hertha BSC 3:0 -> -:-\n"),
              std::string::npos)
        << changes;
    EXPECT_EQ(RunCommand(VRK_DATASERVER, {"--check", data.string()}, folder.Path() / "check.out")
                  .ExitCode,
              0);
}

TEST_F(DataServerValidation, TwoOperatorsAtOnceLoseNothing) {
    // Each writes the matches of one matchday again and again, at the same time.
    const auto writer = [this](int matchday, const char* match, int rounds, std::string* failure) {
        for (int round = 0; round < rounds; ++round) {
            const std::string result = std::to_string(round % 10) + ":" + std::to_string(matchday);
            const CommandResult run =
                RunCommand(VRK_RESULTS,
                           {"--data", data.string(), "1", std::to_string(matchday),
                            std::string(match) + " " + result},
                           folder.Path() / ("writer" + std::to_string(matchday)));
            if (run.ExitCode != 0) {
                *failure = run.Output;
                return;
            }
        }
    };
    std::string failureOne;
    std::string failureTwo;
    std::thread one(writer, 1, "Bayern – Hertha", 15, &failureOne);
    std::thread two(writer, 2, "Hertha – Wolfsburg", 15, &failureTwo);
    one.join();
    two.join();
    EXPECT_EQ(failureOne, "");
    EXPECT_EQ(failureTwo, "");
    const std::string season = test::FileBytes(data / "liga1.txt");
    EXPECT_TRUE(season.starts_with("1|1608192030|5|12|4|1\n")) << season.substr(0, 60);
    EXPECT_NE(season.find("|12|16|4|2\n"), std::string::npos);
    // A lost change would break the chain of each match's old and new results in the log.
    const std::string changes = test::FileBytes(data / "results.log");
    EXPECT_EQ(std::count(changes.begin(), changes.end(), '\n'), 30);
    for (auto [match, result] :
         {std::pair<std::string, std::string>{"Bayern München – Hertha BSC ", "2:2"},
          {"Hertha BSC – VfL Wolfsburg ", "0:3"}}) {
        std::size_t at = 0;
        int found = 0;
        while ((at = changes.find(match, at)) != std::string::npos) {
            at += match.size();
            const std::size_t arrow = changes.find(" -> ", at);
            const std::size_t end = changes.find('\n', arrow);
            EXPECT_EQ(changes.substr(at, arrow - at), result) << match << "change " << found;
            result = changes.substr(arrow + 4, end - arrow - 4);
            ++found;
        }
        EXPECT_EQ(found, 15) << match;
    }
    EXPECT_TRUE(
        WaitFor([&] { return ToggleHighBit(Season(0)).starts_with("1|1608192030|5|12|4|1;"); }));
}

TEST_F(DataServerValidation, RefusedResultsChangeNothing) {
    const std::string before = test::FileBytes(data / "liga1.txt");
    const struct {
        std::vector<std::string> Arguments;
        const char* Said;
    } cases[] = {
        {{"3", "1", "München – Jena 1:1"},
         "ambiguous team \"München\": Bayern München II, TSV 1860 München"},
        {{"1", "1", "Bayern – Xyz 1:1"}, "no team \"Xyz\" in 1. Bundesliga"},
        {{"1", "2", "Bayern – Hertha 1:1"},
         "is not on matchday 2 (sondern am / but on 1. Spieltag / matchday 1)"},
        {{"1", "1", "Hertha – Bayern 1:1"}, "(umgekehrt / the other way round: Bayern München"},
        {{"1", "1", "Bayern – Hertha x:1"}, "result \"x:1\" is not N:N (0..99) or -:-"},
        {{"1", "1", "Bayern – Hertha 100:1"}, "result \"100:1\" is not N:N"},
        {{"1", "35", "Bayern – Hertha 1:1"}, "no matchday 35"},
        {{"9", "1", "Bayern – Hertha 1:1"}, "unknown league \"9\""},
        {{"Regionalliga", "1", "Bayern – Hertha 1:1"}, "ambiguous league \"Regionalliga\""},
        // One good and one bad: neither is written.
        {{"1", "1", "Bayern – Hertha 1:1", "Bayern – Xyz 1:1"}, "no team \"Xyz\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Said);
        const CommandResult run = Results(c.Arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Output.find(c.Said), std::string::npos) << run.Output;
        EXPECT_NE(run.Output.find("Nichts geändert / nothing changed"), std::string::npos);
        EXPECT_EQ(test::FileBytes(data / "liga1.txt"), before);
    }
    // A file already failing is not written either.
    folder.Write("data/liga1.txt", WithSecondLine(before, "1|1708191530|7|9|x|1"));
    const CommandResult onBroken = Results({"1", "1", "Bayern – Hertha 1:1"});
    EXPECT_EQ(onBroken.ExitCode, 1);
    EXPECT_NE(onBroken.Output.find("already failing: liga1.txt:2:"), std::string::npos)
        << onBroken.Output;
    EXPECT_FALSE(std::filesystem::exists(data / "results.log"));
}

TEST(DataServerCheck, ReportsEveryProblemAndExitsNonZero) {
    const test::TempFolder folder;
    const std::filesystem::path data = folder.CopyShippedData();
    const std::filesystem::path out = folder.Path() / "check.out";
    const CommandResult clean = RunCommand(VRK_DATASERVER, {"--check", data.string()}, out);
    EXPECT_EQ(clean.ExitCode, 0) << clean.Output;
    EXPECT_EQ(clean.Output, "fehlerfrei / clean: " + data.string() + "\n");

    const std::string good = test::FileBytes(data / "liga1.txt");
    folder.Write("data/liga1.txt", WithSecondLine(good, "1|1708191530|27|9|x|1"));
    folder.Remove("data/news.txt");
    const CommandResult broken = RunCommand(VRK_DATASERVER, {"--check", data.string()}, out);
    EXPECT_EQ(broken.ExitCode, 1);
    EXPECT_EQ(broken.Output,
              "liga1.txt:2: Heimmannschaft \"27\" ist nicht 0 bis 17 / home team \"27\" is not 0 "
              "to 17\n"
              "liga1.txt:2: Tore \"x\":\"1\" sind kein Ergebnis (beide leer oder beide 0 bis 99) / "
              "goals \"x\":\"1\" are no result (both empty or both 0 to 99)\n"
              "news.txt: Datei fehlt / file missing\n"
              "3 Fehler / problems: " +
                  data.string() + "\n");

    EXPECT_EQ(RunCommand(VRK_DATASERVER, {"--check", (data / "nowhere").string()}, out).ExitCode,
              2);
}

} // namespace
} // namespace vrk
