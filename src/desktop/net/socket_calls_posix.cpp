#include "core/net/winsock_errors.h"
#include "desktop/net/socket_calls.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vrk::sockets {
namespace {

sockaddr_in MakeAddress(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.address;
    address.sin_port = htons(endpoint.port);
    return address;
}

Endpoint FromAddress(const sockaddr_in& address) {
    return Endpoint{address.sin_addr.s_addr, ntohs(address.sin_port)};
}

sockaddr* AsSockaddr(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

const sockaddr* AsSockaddr(const sockaddr_in& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

std::optional<int> IntOption(int socket, int name) {
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(socket, SOL_SOCKET, name, &value, &length) != 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::int32_t SocketNumber(NativeSocket socket) {
    return socket;
}

NativeSocket SocketFromNumber(std::int32_t number) {
    return number;
}

std::optional<std::uint32_t> ParseIPv4(const std::string& text) {
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return std::nullopt;
    }
    return address.s_addr;
}

std::string FormatIPv4(std::uint32_t networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

int LastError() {
    return WinsockErrorFromErrno(errno);
}

NativeSocket CreateSocket(SocketKind kind) {
    const int type = kind == SocketKind::Datagram ? SOCK_DGRAM : SOCK_STREAM;
    return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

void CloseSocket(NativeSocket socket) {
    ::close(socket);
}

bool Bind(NativeSocket socket, const Endpoint& local) {
    const sockaddr_in address = MakeAddress(local);
    return ::bind(socket, AsSockaddr(address), sizeof address) == 0;
}

bool StartConnect(NativeSocket socket, const Endpoint& remote) {
    const sockaddr_in address = MakeAddress(remote);
    return ::connect(socket, AsSockaddr(address), sizeof address) == 0 || errno == EINPROGRESS;
}

bool Listen(NativeSocket socket, int backlog) {
    return ::listen(socket, backlog) == 0;
}

NativeSocket Accept(NativeSocket listener, Endpoint& peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int incoming =
        ::accept4(listener, AsSockaddr(address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (incoming >= 0) {
        peer = FromAddress(address);
    }
    return incoming;
}

std::optional<Endpoint> LocalEndpoint(NativeSocket socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, AsSockaddr(address), &length) != 0) {
        return std::nullopt;
    }
    return FromAddress(address);
}

std::optional<Endpoint> PeerEndpoint(NativeSocket socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (::getpeername(socket, AsSockaddr(address), &length) != 0) {
        return std::nullopt;
    }
    return FromAddress(address);
}

std::ptrdiff_t Send(NativeSocket socket, const char* data, std::size_t size) {
    return ::send(socket, data, size, MSG_NOSIGNAL);
}

std::ptrdiff_t SendTo(NativeSocket socket, const char* data, std::size_t size,
                      const Endpoint& remote) {
    const sockaddr_in address = MakeAddress(remote);
    return ::sendto(socket, data, size, MSG_NOSIGNAL, AsSockaddr(address), sizeof address);
}

std::ptrdiff_t Receive(NativeSocket socket, char* buffer, std::size_t size) {
    return ::recv(socket, buffer, size, 0);
}

std::optional<Datagram> ReceiveFrom(NativeSocket socket, char* buffer, std::size_t size,
                                    bool peek) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // MSG_TRUNC returns the datagram's whole length, so a longer one shows.
    const ssize_t received = ::recvfrom(socket, buffer, size, MSG_TRUNC | (peek ? MSG_PEEK : 0),
                                        AsSockaddr(address), &length);
    if (received < 0) {
        return std::nullopt;
    }
    const auto whole = static_cast<std::size_t>(received);
    return Datagram{std::min(whole, size), whole > size, FromAddress(address)};
}

int NextDatagramSize(NativeSocket socket) {
    // For a datagram socket Linux reports the first datagram's size alone.
    int waiting = 0;
    if (::ioctl(socket, FIONREAD, &waiting) != 0) {
        return 0;
    }
    return waiting;
}

int PendingError(NativeSocket socket) {
    const std::optional<int> error = IntOption(socket, SO_ERROR);
    if (!error) {
        return LastError();
    }
    return *error == 0 ? 0 : WinsockErrorFromErrno(*error);
}

bool EnableBroadcast(NativeSocket socket) {
    const int on = 1;
    return ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0;
}

std::optional<int> ReceiveBufferSize(NativeSocket socket) {
    return IntOption(socket, SO_RCVBUF);
}

std::optional<int> SendBufferSize(NativeSocket socket) {
    return IntOption(socket, SO_SNDBUF);
}

} // namespace vrk::sockets
