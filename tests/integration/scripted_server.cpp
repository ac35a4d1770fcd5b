/*
 * Runs a loopback HTTP peer on its own thread. The constructor binds a system-chosen port and
 * starts Serve, which takes one connection at a time: it reads up to the end of the request head,
 * records that text under the mutex, then sends every piece of the script after its pause. It then
 * half-closes and drains until the client closes. Requests copies the record under the same mutex,
 * so tests can read it while the thread runs. The destructor sets the stop flag and closes the
 * listener; the waiting loops poll in 100 ms steps and check the flag, so the join does not hang.
 */
#include "integration/scripted_server.h"

#include "support/waits.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace vrk::test {

// Port 0 lets the system choose a free port; getsockname reads the chosen one back for Port and
// Url.
ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
}

// The flag is set before the listener is shut down, so a poll woken by the shutdown sees it and
// the thread leaves its loop before the join.
ScriptedServer::~ScriptedServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    thread_.join();
}

std::vector<std::string> ScriptedServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Builds one piece with no pause. The Content-Length is the body's byte count, so a body of "abc"
// gives "Content-Length: 3", and Connection: close tells the client not to reuse the connection.
ScriptedServer::Script ScriptedServer::Answer(const std::string& body, int status) {
    return {{"HTTP/1.1 " + std::to_string(status) +
                 " X\r\nContent-Length: " + std::to_string(body.size()) +
                 "\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n" + body,
             std::chrono::milliseconds{0}}};
}

void ScriptedServer::Serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // A 100 ms poll timeout makes the loop recheck the stop flag about ten times a second
        // while no client connects.
        if (::poll(&waiting, 1, 100) <= 0) {
            continue;
        }
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) {
            continue;
        }
        std::string head;
        char buffer[4096];
        // Reading stops at the blank line ending the head, at stop, at the deadline, or when the
        // peer closes or fails. Whatever arrived is recorded even if incomplete, and body bytes
        // appear only if they came in the same reads.
        const auto deadline = std::chrono::steady_clock::now() + EventDeadline;
        while (head.find("\r\n\r\n") == std::string::npos && !stopping_ &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 100) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            head.append(buffer, static_cast<std::size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(head);
        }
        // Every connection replays the whole script from the start.
        for (const Piece& piece : script_) {
            const auto until = std::chrono::steady_clock::now() + piece.PauseBefore;
            while (!stopping_ && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds{10});
            }
            std::size_t sent = 0;
            while (sent < piece.Bytes.size()) {
                const ssize_t n = ::send(connection, piece.Bytes.data() + sent,
                                         piece.Bytes.size() - sent, MSG_NOSIGNAL);
                // A failed send abandons the rest of this piece, but the later pieces are still
                // tried.
                if (n <= 0) {
                    break;
                }
                sent += static_cast<std::size_t>(n);
            }
        }
        ::shutdown(connection, SHUT_WR);
        // Let the peer read everything before the socket goes: until it closes, or for a
        // while when it keeps the connection for another request that never comes.
        const auto drained = std::chrono::steady_clock::now() + std::chrono::seconds{5};
        while (!stopping_ && std::chrono::steady_clock::now() < drained) {
            pollfd reading{connection, POLLIN, 0};
            if (::poll(&reading, 1, 100) > 0 && ::recv(connection, buffer, sizeof buffer, 0) <= 0) {
                break;
            }
        }
        ::close(connection);
    }
}

} // namespace vrk::test
