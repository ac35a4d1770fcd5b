// The engine of vrk-dataserver as clients on the open internet meet it: HEAD and
// pipelined requests, headers trickling in past their deadline, idle keep-alive
// connections, the cap per client address, and a listening socket handed over by the
// service manager.

#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "server/server_process.h"
#include "server/server_test_support.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <arpa/inet.h>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vrk {
namespace {

using Clock = std::chrono::steady_clock;
using test::EventDeadline;
using test::ServerProcess;
using namespace std::chrono_literals;

// A plain TCP connection to the server on 127.0.0.1, with a receive buffer of the given
// size where one is given.
class RawConnection {
public:
    explicit RawConnection(int port, int receiveBuffer = 0) {
        socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            ::setsockopt(socket_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { ::close(socket_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Connected() const { return connected_; }

    bool Send(std::string_view bytes) const {
        return ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }

    // Everything received until the server closes or the time is up; closed tells which.
    std::string ReadUntilClosed(std::chrono::milliseconds limit = EventDeadline,
                                bool* closed = nullptr) const {
        std::string received;
        const auto deadline = Clock::now() + limit;
        bool ended = false;
        while (!ended && Clock::now() < deadline) {
            pollfd wait{socket_, POLLIN, 0};
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (::poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0) {
                continue;
            }
            char buffer[8192];
            const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                ended = true;
            } else {
                received.append(buffer, static_cast<std::size_t>(got));
            }
        }
        if (closed != nullptr) {
            *closed = ended;
        }
        return received;
    }

    // The bytes that arrived so far, left to be read.
    std::string Peek() const {
        std::string bytes(std::size_t{1} << 22, '\0');
        const ssize_t got = ::recv(socket_, bytes.data(), bytes.size(), MSG_PEEK | MSG_DONTWAIT);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }

private:
    int socket_ = -1;
    bool connected_ = false;
};

struct RawAnswer {
    int Status = 0;
    std::string Header; // the header lines
    std::string Body;
};

// Splits received bytes into answers; a HEAD answer has no body whatever its length says.
std::vector<RawAnswer> SplitAnswers(std::string_view bytes, const std::vector<bool>& headOnly) {
    std::vector<RawAnswer> answers;
    while (!bytes.empty() && answers.size() < headOnly.size()) {
        const std::size_t end = bytes.find("\r\n\r\n");
        if (!bytes.starts_with("HTTP/1.1 ") || end == std::string_view::npos) {
            break;
        }
        RawAnswer answer;
        answer.Status = std::atoi(std::string(bytes.substr(9, 3)).c_str());
        answer.Header = std::string(bytes.substr(0, end + 2));
        std::size_t length = 0;
        if (const std::size_t at = answer.Header.find("Content-Length: ");
            at != std::string::npos) {
            length = std::stoul(answer.Header.substr(at + 16));
        }
        bytes.remove_prefix(end + 4);
        if (!headOnly[answers.size()]) {
            answer.Body = std::string(bytes.substr(0, length));
            bytes.remove_prefix(std::min(length, bytes.size()));
        }
        answers.push_back(std::move(answer));
    }
    return answers;
}

class EngineProcess : public ::testing::Test {
protected:
    void Start(std::vector<std::string> options = {}, int inheritedSocket = -1) {
        if (data.empty()) {
            data = folder.CopyShippedData();
        }
        std::vector<std::string> arguments = {"--data", data.string()};
        if (inheritedSocket < 0) {
            arguments.insert(arguments.end(), {"--listen", "127.0.0.1:0"});
        }
        arguments.insert(arguments.end(), options.begin(), options.end());
        server = std::make_unique<ServerProcess>(arguments, folder.Path() / "server.log",
                                                 inheritedSocket);
        ASSERT_TRUE(server->Listening());
    }

    std::string SeasonRequest(int league, std::string_view extra = "") const {
        return "GET " + SeasonDataRequestPath(static_cast<eLiga>(league), 0) +
               " HTTP/1.1\r\nHost: x\r\nUser-Agent: " + test::ClientAgent() + "\r\n" +
               std::string(extra) + "\r\n";
    }

    test::TempFolder folder;
    std::filesystem::path data;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(EngineProcess, AnswersHeadAndPipelinedRequestsInOrder) {
    Start();
    RawConnection connection(server->Port());
    ASSERT_TRUE(connection.Connected());
    // Four requests in one piece; the last asks to close.
    ASSERT_TRUE(connection.Send("HEAD " + std::string(NewsPath) + " HTTP/1.1\r\nHost: x\r\n\r\n" +
                                SeasonRequest(2) + "GET " + std::string(NewsPath) +
                                " HTTP/1.1\r\nHost: x\r\n\r\n" +
                                SeasonRequest(0, "Connection: close\r\n")));
    bool closed = false;
    const std::string bytes = connection.ReadUntilClosed(EventDeadline, &closed);
    EXPECT_TRUE(closed);
    const std::vector<RawAnswer> answers = SplitAnswers(bytes, {true, false, false, false});
    ASSERT_EQ(answers.size(), 4u) << bytes.substr(0, 400);
    for (const RawAnswer& answer : answers) {
        EXPECT_EQ(answer.Status, 200) << answer.Header;
        EXPECT_NE(answer.Header.find("\r\nDate: "), std::string::npos) << answer.Header;
    }
    // HEAD: the length of the GET answer, no body.
    EXPECT_NE(answers[0].Header.find("Content-Length: " + std::to_string(answers[2].Body.size())),
              std::string::npos)
        << answers[0].Header;
    EXPECT_EQ(ToggleHighBit(answers[1].Body).substr(0, test::ShippedSeasonText(3).size()),
              test::ShippedSeasonText(3));
    EXPECT_EQ(ToggleHighBit(answers[3].Body).substr(0, test::ShippedSeasonText(1).size()),
              test::ShippedSeasonText(1));
    EXPECT_NE(answers[3].Header.find("Connection: close"), std::string::npos);
}

TEST_F(EngineProcess, CutsTricklingHeadersAndIdleConnectionsAtTheirDeadlines) {
    constexpr auto HeaderTimeout = 1s;
    constexpr auto KeepAliveTimeout = 2s;
    Start({"--header-timeout", "1", "--keepalive-timeout", "2"});
    // A header one byte at a time, 5 bytes a second, never ending: cut after 1 s, though
    // every byte came within a fraction of it. Its bytes last far longer than the
    // deadline and its slack.
    RawConnection trickle(server->Port());
    ASSERT_TRUE(trickle.Connected());
    const std::string request = SeasonRequest(0);
    ASSERT_GT((request.size() - 2) * 200ms, HeaderTimeout + test::TimerSlack);
    const auto start = Clock::now();
    bool cut = false;
    for (std::size_t k = 0;
         k < request.size() - 2 && Clock::now() - start < HeaderTimeout + test::TimerSlack; ++k) {
        if (!trickle.Send(request.substr(k, 1))) {
            cut = true;
            break;
        }
        bool closed = false;
        trickle.ReadUntilClosed(200ms, &closed);
        if (closed) {
            cut = true;
            break;
        }
    }
    const auto trickled = Clock::now() - start;
    EXPECT_TRUE(cut) << "kept past its deadline";
    EXPECT_GE(trickled, HeaderTimeout - 100ms);

    // A kept-alive connection stays open for its next request until the idle time is up.
    RawConnection idle(server->Port());
    ASSERT_TRUE(idle.Send(SeasonRequest(1)));
    bool closed = false;
    const auto idleStart = Clock::now();
    const std::string answer = idle.ReadUntilClosed(EventDeadline, &closed);
    const auto idled = Clock::now() - idleStart;
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 200")) << answer.substr(0, 100);
    EXPECT_TRUE(closed);
    EXPECT_GE(idled, KeepAliveTimeout - 200ms);
    EXPECT_LT(idled, KeepAliveTimeout + test::TimerSlack);
}

TEST_F(EngineProcess, CapsConnectionsPerAddressOnlyWhenAsked) {
    for (const bool capped : {false, true}) {
        SCOPED_TRACE(capped ? "--max-per-address 3" : "no cap");
        Start(capped ? std::vector<std::string>{"--max-per-address", "3"}
                     : std::vector<std::string>{});
        std::vector<std::unique_ptr<RawConnection>> open;
        for (int k = 0; k < 3; ++k) {
            open.push_back(std::make_unique<RawConnection>(server->Port()));
            ASSERT_TRUE(open.back()->Connected());
            ASSERT_TRUE(open.back()->Send(SeasonRequest(k)));
        }
        // Answered, so the server has taken all three; they stay open.
        for (const auto& connection : open) {
            ASSERT_TRUE(test::PollUntil([&] {
                return connection->Peek().starts_with("HTTP/1.1 200");
            })) << server->Report();
        }
        RawConnection fourth(server->Port());
        ASSERT_TRUE(fourth.Send(SeasonRequest(0, "Connection: close\r\n")));
        const std::string answer = fourth.ReadUntilClosed();
        EXPECT_EQ(answer.starts_with("HTTP/1.1 200"), !capped) << answer.substr(0, 100);
        open.clear();
        server.reset();
    }
}

TEST_F(EngineProcess, FinishesTheAnswerInFlightOnSigterm) {
    Start();
    // Far more pipelined answers than the socket buffers hold, none read yet: the server
    // is in the middle of writing one when the signal comes. The receive buffer holds
    // more than the ten answers waited for (the system caps it, at 416 KiB by default).
    RawConnection connection(server->Port(), 1 << 20);
    std::string requests;
    for (int k = 0; k < 2000; ++k) {
        requests += SeasonRequest(k % 8);
    }
    ASSERT_TRUE(connection.Send(requests));
    // Over ten answers have come (the last of them perhaps in part): the server is
    // writing.
    ASSERT_TRUE(test::PollUntil([&] {
        return SplitAnswers(connection.Peek(), std::vector<bool>(2000, false)).size() > 11;
    })) << server->Report();
    server->Signal(SIGTERM);
    bool closed = false;
    const std::string bytes = connection.ReadUntilClosed(EventDeadline, &closed);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(server->EndsWithZero());
    const std::vector<RawAnswer> answers = SplitAnswers(bytes, std::vector<bool>(2000, false));
    ASSERT_GT(answers.size(), 10u);
    EXPECT_LT(answers.size(), 2000u); // the rest were not started
    std::size_t whole = 0;
    for (const RawAnswer& answer : answers) {
        whole += answer.Header.size() + 2 + answer.Body.size();
    }
    // Every answer that began is whole: nothing trails the last one.
    EXPECT_EQ(whole, bytes.size());
    const std::string last = ToggleHighBit(answers.back().Body);
    EXPECT_NE(last.find("<>"), std::string::npos) << last.substr(last.size() - 40);
}

TEST_F(EngineProcess, LiveTableFollowsAChangedSeasonFile) {
    Start();
    const std::string target = "/live/tabelle.html?liga=1&spieltag=1";
    const auto fetch = [&] {
        RawConnection connection(server->Port());
        connection.Send("GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        const std::vector<RawAnswer> answers = SplitAnswers(connection.ReadUntilClosed(), {false});
        return answers.empty() ? RawAnswer{} : answers.front();
    };
    const RawAnswer before = fetch();
    ASSERT_EQ(before.Status, 200);
    // Names the pictures at the address it listens on.
    EXPECT_NE(before.Body.find("http://127.0.0.1:" + std::to_string(server->Port()) + "/i/t/a/"),
              std::string::npos);
    EXPECT_EQ(before.Body.find("9:0"), std::string::npos);

    // The first match of the season ends 9:0: the table after matchday 1 shows it.
    std::string season = test::FileBytes(data / "liga1.txt");
    const std::size_t lineEnd = season.find('\n');
    std::string first = season.substr(0, lineEnd);
    first = first.substr(0, first.rfind('|', first.rfind('|') - 1)) + "|9|0";
    folder.Write("data/liga1.txt", first + season.substr(lineEnd));

    // The server may catch the file half written and read it again a moment later: wait
    // for the whole change (a sanitized server takes seconds to build its answers).
    RawAnswer after;
    const auto changed = Clock::now();
    test::PollUntil(
        [&] {
            after = fetch();
            return after.Body.find("9:0") != std::string::npos;
        },
        EventDeadline, 50ms);
    std::cout
        << "live table changed after "
        << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - changed).count()
        << " ms\n";
    EXPECT_EQ(after.Status, 200);
    EXPECT_NE(after.Body.find("9:0"), std::string::npos) << server->Report();
    EXPECT_NE(after.Body, before.Body);
}

TEST_F(EngineProcess, ServesOnASocketHandedOverByTheServiceManager) {
    const int listening = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 16), 0);
    Start({}, listening);
    ::close(listening); // the server holds its own copy
    RawConnection connection(server->Port());
    ASSERT_TRUE(connection.Send(SeasonRequest(0, "Connection: close\r\n")));
    const std::vector<RawAnswer> answers = SplitAnswers(connection.ReadUntilClosed(), {false});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].Status, 200);
    EXPECT_EQ(ToggleHighBit(answers[0].Body).substr(0, test::ShippedSeasonText(1).size()),
              test::ShippedSeasonText(1));
}

} // namespace
} // namespace vrk
