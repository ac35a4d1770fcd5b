// clsDownload against vrk-dataserver's plain TCP answer and against scripted peers.

#include "core/net/socket_download.h"
#include "desktop/net/download.h"
#include "desktop/net/qt_page_fetcher.h"
#include "integration/processes.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vrk {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// The client's own limit: it gives up after 5 to 6 seconds. An answer it recognises by
// its shorter last piece comes sooner; one it waits for in vain ends within the limit
// and the slack a busy machine may give its timers.
constexpr std::chrono::seconds GivesUpAfter{DownloadWaitSeconds};
constexpr std::chrono::seconds GivenUpBefore = GivesUpAfter + 1s + test::TimerSlack;

// A peer on 127.0.0.1 for one connection: records what the client sends and answers
// with the given pieces, a pause before each, keeping the connection open afterwards.
// The client tells pieces apart by their arrival, as the data server paces them; the
// pause is long beside the time the client takes to read one.
class PiecePeer {
public:
    explicit PiecePeer(std::vector<std::string> pieces) : pieces_(std::move(pieces)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~PiecePeer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }
    PiecePeer(const PiecePeer&) = delete;
    PiecePeer& operator=(const PiecePeer&) = delete;

    int Port() const { return port_; }
    bool Connected() const { return connected_; }
    std::string Received() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }

private:
    // Waits for bytes until the time passes or the test ends; false when the peer closed.
    bool Collect(int connection, std::chrono::milliseconds time) {
        const auto until = SteadyClock::now() + time;
        while (!stopping_ && SteadyClock::now() < until) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 10) <= 0) {
                continue;
            }
            char buffer[256];
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) {
                return false;
            }
            const std::lock_guard lock(mutex_);
            received_.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    void Serve() {
        int connection = -1;
        while (!stopping_ && connection < 0) {
            pollfd waiting{listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) > 0) {
                connection = ::accept(listener_, nullptr, nullptr);
            }
        }
        if (connection < 0) {
            return;
        }
        connected_ = true;
        // The request, and anything the client might send after it.
        Collect(connection, 200ms);
        for (const std::string& piece : pieces_) {
            if (!Collect(connection, 500ms)) {
                break;
            }
            ::send(connection, piece.data(), piece.size(), MSG_NOSIGNAL);
        }
        Collect(connection, 60s);
        ::close(connection);
    }

    std::vector<std::string> pieces_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<bool> connected_ = false;
    mutable std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

SteadyClock::duration Timed(const std::function<void()>& work) {
    const auto start = SteadyClock::now();
    work();
    return SteadyClock::now() - start;
}

TEST(Download, JoinsEveryLeagueFromTheServersPieces) {
    test::DataServerProcess server(true);
    ASSERT_TRUE(server.Started());
    clsDownload download("127.0.0.1", server.TcpPort());
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        std::string text;
        const auto took = Timed([&] { text = download.GetData(liga); });
        EXPECT_EQ(text, test::ShippedSeasonText(liga + 1));
        EXPECT_LT(took, GivesUpAfter);
    }
}

TEST(Download, AnswerEndsOnlyWithAShorterPiece) {
    const std::string text = test::ShippedSeasonText(3);
    ASSERT_GT(text.size(), 5000u);
    const struct {
        const char* Name;
        std::vector<std::string> Pieces;
        std::string Expected;
    } cases[] = {
        {"one single piece is never complete", {text}, ""},
        {"a full piece, then a shorter one", {text.substr(0, 5000), text.substr(5000)}, text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        PiecePeer peer(c.Pieces);
        clsDownload download("127.0.0.1", peer.Port());
        std::string answer;
        const auto took = Timed([&] { answer = download.GetData(2); });
        EXPECT_EQ(answer, c.Expected);
        EXPECT_EQ(peer.Received(), "\x03"); // league index 2, one byte
        if (c.Expected.empty()) {
            EXPECT_GE(took, GivesUpAfter);
            EXPECT_LT(took, GivenUpBefore);
        } else {
            EXPECT_LT(took, GivesUpAfter);
        }
    }
}

TEST(Download, UnreachableServerGivesTheEmptyTextAfterFiveToSixSeconds) {
    clsDownload download("127.0.0.1", test::FreeLoopbackPort());
    std::string answer = "unset";
    const auto took = Timed([&] { answer = download.GetData(0); });
    EXPECT_EQ(answer, "");
    EXPECT_GE(took, GivesUpAfter);
    EXPECT_LT(took, GivenUpBefore);
}

TEST(Download, ACallFromAnEventEndsTheRunningCallWithTheEmptyText) {
    test::DataServerProcess server(true);
    ASSERT_TRUE(server.Started());
    clsDownload download("127.0.0.1", server.TcpPort());
    std::string inner = "unset";
    QTimer::singleShot(0, [&] { inner = download.GetData(7); });
    const std::string outer = download.GetData(0);
    // The first call's connection was closed by the second: its answer is lost, and
    // the second's answer is no answer to the first.
    EXPECT_EQ(outer, "");
    EXPECT_EQ(inner, test::ShippedSeasonText(8));
    // Afterwards the object works as before.
    EXPECT_EQ(download.GetData(1), test::ShippedSeasonText(2));
}

TEST(Download, NoLeagueAsksNothingAndTheDefaultIsTheDataServerOnPort1234) {
    PiecePeer peer({"x"});
    clsDownload download("127.0.0.1", peer.Port());
    for (const eLiga liga : {eLiga{-1}, eLiga{8}, eLiga{256}}) {
        std::string answer = "unset";
        const auto took = Timed([&] { answer = download.GetData(liga); });
        EXPECT_EQ(answer, "") << liga;
        EXPECT_LT(took, GivesUpAfter) << liga << ": it asked and waited";
    }
    EXPECT_FALSE(peer.Connected());

    qputenv("VRK_DATA_SERVER", "http://192.0.2.7:8019");
    const clsDownload configured;
    qunsetenv("VRK_DATA_SERVER");
    EXPECT_EQ(configured.Server(), "192.0.2.7");
    EXPECT_EQ(configured.Port(), 1234);
}

} // namespace
} // namespace vrk
