#include "tcp_server.h"

#include "core/net/socket_download.h"
#include "request_log.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrk {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A full descriptor table leaves the pending connection in the queue, so the listener
// stays readable: it is left alone this long instead of being polled in a tight loop.
constexpr milliseconds AcceptPause{100};
constexpr milliseconds LongestWait{1000};

bool TryAgain(int errnoValue) {
    return errnoValue == EAGAIN || errnoValue == EWOULDBLOCK || errnoValue == EINTR;
}

int WaitMilliseconds(Clock::duration wait) {
    const auto rounded = std::chrono::ceil<milliseconds>(wait);
    return static_cast<int>(std::clamp(rounded, milliseconds{0}, LongestWait).count());
}

int BoundPort(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return -1;
}

} // namespace

TcpReply AnswerTcpRequest(const Answers& answers, std::uint8_t request) {
    if (request < 1 || request > LeagueCapacity) {
        return {AnswerKind::BadRequest, {}};
    }
    const std::optional<LeagueAnswer>& league = answers.Leagues[request - 1u];
    // A text too short to end with a shorter piece cannot be sent so that the client
    // sees its end.
    if (!league || AnswerPieces(league->SeasonText.size()).empty()) {
        return {AnswerKind::NotFound, {}};
    }
    return {AnswerKind::Season, league->SeasonText};
}

struct TcpAnswerServer::Connection {
    enum class Step { Request, Sending, Lingering };

    int Socket = -1;
    Step At = Step::Request;
    Clock::time_point Deadline;
    std::shared_ptr<const Answers> Source; // keeps Text alive
    std::string_view Text;
    std::vector<std::size_t> Pieces;
    std::size_t Piece = 0;    // the piece being sent
    std::size_t Sent = 0;     // bytes of Text sent
    std::size_t PieceEnd = 0; // end of the current piece in Text
    Clock::time_point NextPiece;
    std::size_t Lingered = 0;
};

TcpAnswerServer::TcpAnswerServer(const AnswerStore& store, LogSink log, TcpLimits limits)
    : store_(store), log_(std::move(log)), limits_(limits) {
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) == 0) {
        wakeRead_ = ends[0];
        wakeWrite_ = ends[1];
    }
}

TcpAnswerServer::~TcpAnswerServer() {
    for (const int descriptor : {listener_, wakeRead_, wakeWrite_}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

int TcpAnswerServer::Bind(const std::string& host, int port) {
    if (wakeRead_ < 0) {
        return -1;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        const int socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                     address->ai_protocol);
        if (socket < 0) {
            continue;
        }
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(socket, address->ai_addr, address->ai_addrlen) == 0 &&
            ::listen(socket, limits_.ListenBacklog) == 0) {
            listener_ = socket;
            return BoundPort(socket);
        }
        ::close(socket);
    }
    return -1;
}

void TcpAnswerServer::Stop() {
    stopping_ = true;
    if (wakeWrite_ >= 0) {
        const char wake = 0;
        [[maybe_unused]] const ssize_t written = ::write(wakeWrite_, &wake, 1);
    }
}

void TcpAnswerServer::Run() {
    std::vector<Connection> connections;
    std::vector<pollfd> polls;
    Clock::time_point listenAgain;
    while (!stopping_ && listener_ >= 0) {
        Clock::time_point now = Clock::now();
        Clock::duration wait = LongestWait;
        polls.clear();
        polls.push_back({wakeRead_, POLLIN, 0});
        const bool listening = now >= listenAgain;
        polls.push_back({listener_, static_cast<short>(listening ? POLLIN : 0), 0});
        if (!listening) {
            wait = std::min(wait, listenAgain - now);
        }
        for (const Connection& connection : connections) {
            short events = POLLIN;
            if (connection.At == Connection::Step::Sending) {
                events = now >= connection.NextPiece ? POLLOUT : 0;
                wait = std::min(wait, connection.NextPiece - now);
            }
            wait = std::min(wait, connection.Deadline - now);
            polls.push_back({connection.Socket, events, 0});
        }
        if (::poll(polls.data(), polls.size(), WaitMilliseconds(wait)) < 0 && errno != EINTR) {
            break;
        }
        if (stopping_) {
            break;
        }
        now = Clock::now();
        for (std::size_t k = 0; k < connections.size(); ++k) {
            if (!Serve(connections[k], polls[k + 2].revents, now)) {
                ::close(connections[k].Socket);
                connections[k].Socket = -1;
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.Socket < 0; });
        if (listening && (polls[1].revents & POLLIN) != 0) {
            if (!Accept(connections)) {
                listenAgain = Clock::now() + AcceptPause;
            }
        }
    }
    for (const Connection& connection : connections) {
        ::close(connection.Socket);
    }
}

bool TcpAnswerServer::Accept(std::vector<Connection>& connections) const {
    for (;;) {
        const int socket = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) {
            const int failure = errno;
            if (failure == EINTR || failure == ECONNABORTED) {
                continue;
            }
            return failure != EMFILE && failure != ENFILE;
        }
        if (connections.size() >= limits_.MaxConnections) {
            ::close(socket);
            continue;
        }
        // Every piece leaves at once, whatever the peer acknowledged.
        const int on = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        Connection connection;
        connection.Socket = socket;
        connection.Deadline = Clock::now() + limits_.RequestTimeout;
        connections.push_back(std::move(connection));
    }
}

bool TcpAnswerServer::Serve(Connection& connection, short events, Clock::time_point now) {
    const bool readable = (events & (POLLIN | POLLHUP | POLLERR)) != 0;
    switch (connection.At) {
    case Connection::Step::Request: {
        if (now >= connection.Deadline) {
            log_(TimedLogLine(LocalTimeNow(), "tcp - bad-request"));
            return false;
        }
        if (!readable) {
            return true;
        }
        std::uint8_t request = 0;
        const ssize_t received = ::recv(connection.Socket, &request, 1, 0);
        if (received < 0 && TryAgain(errno)) {
            return true;
        }
        if (received != 1) {
            log_(TimedLogLine(LocalTimeNow(), "tcp - bad-request"));
            return false;
        }
        std::shared_ptr<const Answers> answers = store_.Current();
        const TcpReply reply = AnswerTcpRequest(*answers, request);
        log_(TimedLogLine(LocalTimeNow(), "tcp " + std::to_string(request) + " " +
                                              std::string(AnswerKindName(reply.Kind))));
        if (reply.Kind != AnswerKind::Season) {
            return false;
        }
        connection.Source = std::move(answers);
        connection.Text = reply.Text;
        connection.Pieces = AnswerPieces(reply.Text.size());
        connection.PieceEnd = connection.Pieces.front();
        connection.At = Connection::Step::Sending;
        connection.Deadline = now + limits_.AnswerTimeout;
        connection.NextPiece = now;
        return SendPiece(connection, now);
    }
    case Connection::Step::Sending:
        if (now >= connection.Deadline || (events & (POLLERR | POLLHUP)) != 0) {
            return false;
        }
        return now < connection.NextPiece || SendPiece(connection, now);
    case Connection::Step::Lingering: {
        if (now >= connection.Deadline) {
            return false;
        }
        if (!readable) {
            return true;
        }
        char discarded[4096];
        const ssize_t received = ::recv(connection.Socket, discarded, sizeof discarded, 0);
        if (received < 0 && TryAgain(errno)) {
            return true;
        }
        if (received <= 0) {
            return false;
        }
        connection.Lingered += static_cast<std::size_t>(received);
        return connection.Lingered <= limits_.MaxLingerBytes;
    }
    }
    return false;
}

bool TcpAnswerServer::SendPiece(Connection& connection, Clock::time_point now) const {
    while (connection.Sent < connection.PieceEnd) {
        const ssize_t sent = ::send(connection.Socket, connection.Text.data() + connection.Sent,
                                    connection.PieceEnd - connection.Sent, MSG_NOSIGNAL);
        if (sent > 0) {
            connection.Sent += static_cast<std::size_t>(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        return sent < 0 && TryAgain(errno); // the rest when there is room
    }
    ++connection.Piece;
    if (connection.Piece == connection.Pieces.size()) {
        ::shutdown(connection.Socket, SHUT_WR);
        connection.At = Connection::Step::Lingering;
        connection.Deadline = now + limits_.LingerTimeout;
        return true;
    }
    connection.PieceEnd += connection.Pieces[connection.Piece];
    connection.NextPiece = now + limits_.PiecePause;
    return true;
}

} // namespace vrk
