// vrk-dataserver under slow and idle clients (support/load_probe.h): trickling header
// senders must neither starve real requests nor be kept beyond the header deadline, and
// thousands of idle keep-alive connections must be held while newcomers are answered.
//
// VRK_TEST_DATASERVER names another program with the same command line to run these
// against instead (an engine prototype, say).

#include "support/load_probe.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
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
// adds the slack of its timers.
constexpr std::chrono::seconds HeaderCutBound{VRK_HEADER_CUT_BOUND_S};

// The server on a free loopback port with the shipped data, its log discarded; killed at
// the end.
class StartedServer {
public:
    StartedServer() {
        const char* other = std::getenv("VRK_TEST_DATASERVER");
        std::string program = other != nullptr && *other != '\0' ? other : VRK_DATASERVER;
        std::string data = VRK_SOURCE_DIR "/data/season-2019-20";
        std::vector<std::string> words = {program, "--data", data, "--listen", "127.0.0.1:0"};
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
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // "listening on http://127.0.0.1:PORT"
        std::string line;
        char ch = 0;
        pollfd wait{ends[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&wait, 1, 10000) == 1 && ::read(ends[0], &ch, 1) == 1 &&
               ch != '\n') {
            line += ch;
        }
        ::close(ends[0]);
        if (line.starts_with("listening on http://127.0.0.1:")) {
            port_ = std::atoi(line.c_str() + line.rfind(':') + 1);
        }
    }
    ~StartedServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    StartedServer(const StartedServer&) = delete;
    StartedServer& operator=(const StartedServer&) = delete;

    int Port() const { return port_; }
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// The probe itself, against a few clients any server serves: it must tell a correct
// answer from a wrong one, and see idle connections open, or the tests below would
// fail or pass for the wrong reason.
TEST(LoadProbeTest, TellsCorrectAnswersFromWrongOnes) {
    StartedServer server;
    ASSERT_GT(server.Port(), 0) << "the server did not start";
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
    ASSERT_GT(server.Port(), 0) << "the server did not start";
    probe::IdleOptions options;
    options.Server.Port = server.Port();
    options.Connections = 50;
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
    ASSERT_GT(server.Port(), 0) << "the server did not start";
    probe::TrickleOptions options;
    options.Server.Port = server.Port();
    options.Connections = 200;
    options.Requests = 20;
    options.Settle = 1s;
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
    StartedServer server;
    ASSERT_GT(server.Port(), 0) << "the server did not start";
    probe::IdleOptions options;
    options.Server.Port = server.Port();
    options.Connections = Connections;
    options.SetupLimit = 20s;
    options.Hold = 1s;
    const probe::IdleReport report = probe::RunIdle(options);
    SCOPED_TRACE(probe::ToJson(report));

    EXPECT_EQ(report.Answered, Connections);
    EXPECT_GE(report.OpenAfterHold, Connections * 99 / 100);
    EXPECT_TRUE(report.FreshAnswered);
}

} // namespace
} // namespace vrk
