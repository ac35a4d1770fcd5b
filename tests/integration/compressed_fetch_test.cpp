// The program's HTTP client against the real server, which sends the season compressed to
// whoever accepts it: Qt's client asks for gzip itself and hands over the inflated text,
// byte for byte the plain answer; the plain TCP answer stays as it was.

#include "core/net/identification.h"
#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "core/support/options.h"
#include "desktop/net/qt_page_fetcher.h"
#include "integration/processes.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrk {
namespace {

// A connection to 127.0.0.1:port, closed with its owner.
class Connection {
public:
    explicit Connection(int port) : socket_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ =
            ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~Connection() { ::close(socket_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool Send(std::string_view bytes) const {
        return connected_ && ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
                                 static_cast<ssize_t>(bytes.size());
    }
    // Everything until the server closes, or what came before a pause as long as the
    // tests' deadline.
    std::string ReadToEnd() const {
        std::string bytes;
        char chunk[16384];
        pollfd wait{socket_, POLLIN, 0};
        while (::poll(&wait, 1, test::EventDeadlineMs) == 1) {
            const ssize_t got = ::recv(socket_, chunk, sizeof chunk, 0);
            if (got <= 0) {
                break;
            }
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        return bytes;
    }

private:
    int socket_;
    bool connected_ = false;
};

struct RawAnswer {
    std::string Head;
    std::string Body;
};

RawAnswer RawGet(int port, const std::string& target, const std::string& agent,
                 std::string_view acceptEncoding) {
    const Connection connection(port);
    std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: " + agent +
                          "\r\nConnection: close\r\n";
    if (!acceptEncoding.empty()) {
        request += "Accept-Encoding: " + std::string(acceptEncoding) + "\r\n";
    }
    EXPECT_TRUE(connection.Send(request + "\r\n"));
    const std::string answer = connection.ReadToEnd();
    const std::size_t end = answer.find("\r\n\r\n");
    if (end == std::string::npos) {
        ADD_FAILURE() << "no answer head: " << answer.substr(0, 200);
        return {};
    }
    return {answer.substr(0, end + 2), answer.substr(end + 4)};
}

TEST(CompressedFetch, TheProgramsClientGetsEverySeasonInflatedAndTheTcpAnswerIsPlain) {
    test::DataServerProcess server(true);
    ASSERT_TRUE(server.Started());
    ASSERT_TRUE(server.CompressedFormsMade());
    const int port = QUrl(server.Url()).port();
    OptionValues options;
    const IdentificationValues identification{"00-1A-2B-3C-4D-5E", "rechner", 18};
    const test::FixedClock clock{test::MakeDate(2020, 8, 1)};
    const std::string agent = ToggleHighBit(
        PlainAgentText(ClientTimeStamp(clock.LocalNow()), 18, "00-1A-2B-3C-4D-5E", "rechner"));
    QtPageFetcher fetcher(options, identification, clock, QUrl(server.Url()));

    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        const std::string target = SeasonDataRequestPath(liga, 0);
        const RawAnswer plain = RawGet(port, target, agent, {});
        EXPECT_EQ(plain.Head.find("Content-Encoding"), std::string::npos) << plain.Head;
        // What Qt's client names by itself gets gzip, and far fewer bytes.
        const RawAnswer compressed = RawGet(port, target, agent, "gzip, deflate");
        EXPECT_NE(compressed.Head.find("\r\nContent-Encoding: gzip\r\n"), std::string::npos)
            << compressed.Head;
        EXPECT_LT(compressed.Body.size() * 2, plain.Body.size());

        // The program takes the first line; the season answer is one line.
        ASSERT_EQ(plain.Body.find('\n'), std::string::npos);
        EXPECT_EQ(fetcher.FetchPage(target, true, ConnectionFallback), plain.Body);

        // The plain TCP answer: the season text alone, as before.
        const Connection tcp(server.TcpPort());
        ASSERT_TRUE(tcp.Send(std::string(1, static_cast<char>(liga + 1))));
        const std::string text = ToggleHighBit(plain.Body);
        EXPECT_EQ(tcp.ReadToEnd(), text.substr(0, text.rfind(VersionSeparator)));
    }
}

} // namespace
} // namespace vrk
