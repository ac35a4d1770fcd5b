// vrk-dataserver under slow and idle clients (support/load_probe.h): trickling header
// senders must neither starve real requests nor be kept beyond the header deadline, and
// thousands of idle keep-alive connections must be held while newcomers are answered.
//
// VRK_TEST_DATASERVER names another program with the same command line to run these
// against instead (an engine prototype, say).

#include "support/load_probe.h"
#include "support/waits.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vrk {
namespace {

using namespace std::chrono_literals;

// The server cuts a request header not complete within its deadline (10 s); this bound
// adds the slack a busy machine may give its timers. A server without the deadline keeps
// the tricklers for the whole run, past the bound.
constexpr std::chrono::seconds HeaderCutBound = std::chrono::seconds{10} + test::TimerSlack;

// The server on a free loopback port with the shipped data and the given options, its log
// in a temporary file (shown when it does not start, or when the test failed); killed at
// the end.
class StartedServer {
public:
    explicit StartedServer(const std::vector<std::string>& options = {}) {
        char logName[] = "/tmp/vrk-slow-client-XXXXXX";
        const int log = ::mkstemp(logName);
        if (log < 0) {
            return;
        }
        ::close(log);
        logFile_ = logName;
        const char* other = std::getenv("VRK_TEST_DATASERVER");
        std::string program = other != nullptr && *other != '\0' ? other : VRK_DATASERVER;
        std::string data = VRK_SOURCE_DIR "/data/season-2019-20";
        std::vector<std::string> words = {program, "--data", data, "--listen", "127.0.0.1:0"};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile_.c_str(), O_WRONLY, 0);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // "listening on http://127.0.0.1:PORT"
        char ch = 0;
        pollfd wait{ends[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&wait, 1, test::EventDeadlineMs) == 1 &&
               ::read(ends[0], &ch, 1) == 1 && ch != '\n') {
            firstLine_ += ch;
        }
        ::close(ends[0]);
        if (firstLine_.starts_with("listening on http://127.0.0.1:")) {
            port_ = std::atoi(firstLine_.c_str() + firstLine_.rfind(':') + 1);
        }
    }
    ~StartedServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (!logShown_ && ::testing::Test::HasFailure()) {
            std::cerr << "the server's standard error:\n" << test::LogTail(Log()) << "\n";
        }
        if (!logFile_.empty()) {
            std::remove(logFile_.c_str());
        }
    }
    StartedServer(const StartedServer&) = delete;
    StartedServer& operator=(const StartedServer&) = delete;

    // Whether the server announced its port; its first line and log when not.
    ::testing::AssertionResult Listening() {
        if (port_ > 0) {
            return ::testing::AssertionSuccess();
        }
        logShown_ = true;
        return ::testing::AssertionFailure()
               << "the server did not start within " << test::EventDeadline.count()
               << " s; first line '" << firstLine_ << "'\nstandard error:\n"
               << test::LogTail(Log());
    }
    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }

private:
    std::string Log() const {
        std::ifstream file(logFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::string logFile_;
    std::string firstLine_;
    bool logShown_ = false;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The probe itself, against a few clients any server serves: it must tell a correct
// answer from a wrong one, and see idle connections open, or the tests below would
// fail or pass for the wrong reason.
TEST(LoadProbeTest, TellsCorrectAnswersFromWrongOnes) {
    StartedServer server;
    ASSERT_TRUE(server.Listening());
    struct Case {
        const char* Path;
        bool Correct;
    };
    for (const Case& example : {Case{probe::SeasonPath, true}, Case{"/vrk/ud/nichts.php", false},
                                Case{"/vrk/ud/gd1920.php?l=x", false}}) {
        SCOPED_TRACE(example.Path);
        probe::TrickleOptions options;
        options.Server.Port = server.Port();
        options.Server.Path = example.Path;
        options.Connections = 10;
        options.Requests = 5;
        options.Interval = 20ms;
        options.Settle = 200ms;
        options.GiveUp = test::EventDeadline;
        const probe::TrickleReport report = probe::RunTrickle(options);
        SCOPED_TRACE(probe::ToJson(report));
        EXPECT_EQ(report.Established, 10);
        EXPECT_EQ(report.Answered, example.Correct ? 5 : 0);
        EXPECT_EQ(report.WrongAnswers, example.Correct ? 0 : 5);
        EXPECT_EQ(report.Unanswered, 0);
    }
}

TEST(LoadProbeTest, SeesIdleConnectionsOpenAndTheServersMemory) {
    StartedServer server;
    ASSERT_TRUE(server.Listening());
    probe::IdleOptions options;
    options.Server.Port = server.Port();
    options.Connections = 50;
    options.SetupLimit = test::EventDeadline;
    options.Hold = 300ms;
    options.Pids = {server.Pid()};
    const probe::IdleReport report = probe::RunIdle(options);
    SCOPED_TRACE(probe::ToJson(report));
    EXPECT_EQ(report.Answered, 50);
    EXPECT_EQ(report.OpenAfterHold, 50);
    EXPECT_TRUE(report.FreshAnswered);
    ASSERT_TRUE(report.RssKib.has_value());
    EXPECT_GT(*report.RssKib, 0);
}

class SlowClientTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both ends of every connection live on this machine; the server inherits it.
        descriptors_ = probe::RaiseDescriptorLimit();
    }
    static long descriptors_;
};
long SlowClientTest::descriptors_ = 0;

TEST_F(SlowClientTest, TricklingHeadersStarveNoRequestAndAreCutAtTheDeadline) {
    StartedServer server;
    ASSERT_TRUE(server.Listening());
    probe::TrickleOptions options;
    options.Server.Port = server.Port();
    options.Connections = 200;
    options.Requests = 20;
    options.Settle = 1s;
    // Starved requests wait until the tricklers ahead of them are cut, at the 10 s header
    // deadline, or for ever: half of that tells them from requests a busy machine slowed.
    options.AnswerLimit = 5s;
    options.GiveUp = test::EventDeadline;
    options.CutBound = HeaderCutBound;
    // Long enough for every first trickler to reach the bound.
    options.Hold = HeaderCutBound + options.Settle + 1s;
    const probe::TrickleReport report = probe::RunTrickle(options);
    SCOPED_TRACE(probe::ToJson(report));

    EXPECT_EQ(report.Established, options.Connections);
    EXPECT_GE(report.AnsweredInTime, 19);
    EXPECT_EQ(report.WrongAnswers, 0);
    // Each of the first tricklers was cut, none was kept past the bound.
    EXPECT_GE(report.Cuts, options.Connections);
    EXPECT_EQ(report.OverBound, 0);
}

TEST_F(SlowClientTest, IdleKeepAliveConnectionsAreHeldAndANewcomerIsAnswered) {
    constexpr int Connections = 2000;
    ASSERT_GT(descriptors_, 2 * Connections + 100) << "descriptor limit too low";
    // Idle for an hour before the server may close them: none is due however long the
    // setup of the others takes on a busy machine.
    StartedServer server({"--keepalive-timeout", "3600"});
    ASSERT_TRUE(server.Listening());
    probe::IdleOptions options;
    options.Server.Port = server.Port();
    options.Connections = Connections;
    options.SetupLimit = test::EventDeadline;
    options.Hold = 1s;
    const probe::IdleReport report = probe::RunIdle(options);
    SCOPED_TRACE(probe::ToJson(report));

    EXPECT_EQ(report.Answered, Connections);
    EXPECT_GE(report.OpenAfterHold, Connections * 99 / 100);
    EXPECT_TRUE(report.FreshAnswered);
}

} // namespace
} // namespace vrk
