#include "desktop/net/socket_calls.h"

#include <algorithm>
#include <climits>
#include <type_traits>

// winsock2.h first: the others build on it, and windows.h would otherwise pull in the
// old winsock.h.
// clang-format off
#include <winsock2.h>
#include <mswsock.h>
#include <windows.h>
#include <ws2tcpip.h>
// clang-format on

namespace vrk::sockets {

static_assert(std::is_same_v<NativeSocket, SOCKET>);
static_assert(InvalidSocket == INVALID_SOCKET);

namespace {

// Winsock 2.2, started once per process at the first use and cleaned up at its end.
int StartupResult() {
    struct Started {
        int result;
        Started() {
            WSADATA data{};
            constexpr WORD Version22 = 0x0202;
            result = ::WSAStartup(Version22, &data);
        }
        ~Started() {
            if (result == 0) {
                ::WSACleanup();
            }
        }
        Started(const Started&) = delete;
        Started& operator=(const Started&) = delete;
    };
    static const Started started;
    return started.result;
}

bool Started() {
    const int result = StartupResult();
    if (result != 0) {
        ::WSASetLastError(result);
        return false;
    }
    return true;
}

sockaddr_in MakeAddress(const Endpoint& endpoint) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = endpoint.address;
    address.sin_port = ::htons(endpoint.port);
    return address;
}

Endpoint FromAddress(const sockaddr_in& address) {
    return Endpoint{static_cast<std::uint32_t>(address.sin_addr.s_addr), ::ntohs(address.sin_port)};
}

sockaddr* AsSockaddr(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

const sockaddr* AsSockaddr(const sockaddr_in& address) {
    return reinterpret_cast<const sockaddr*>(&address);
}

// Winsock takes lengths as int; the callers' chunks are far below the limit.
int Length(std::size_t size) {
    return static_cast<int>(std::min<std::size_t>(size, INT_MAX));
}

// Closes a socket that could not be set up, keeping the error that stopped it.
NativeSocket Abandon(SOCKET socket) {
    const int error = ::WSAGetLastError();
    ::closesocket(socket);
    ::WSASetLastError(error);
    return INVALID_SOCKET;
}

bool MakeNonBlocking(SOCKET socket) {
    u_long on = 1;
    return ::ioctlsocket(socket, static_cast<long>(FIONBIO), &on) == 0;
}

std::optional<int> IntOption(SOCKET socket, int name) {
    int value = 0;
    int length = sizeof value;
    if (::getsockopt(socket, SOL_SOCKET, name, reinterpret_cast<char*>(&value), &length) != 0) {
        return std::nullopt;
    }
    return value;
}

bool SetIntOption(SOCKET socket, int name, int value) {
    return ::setsockopt(socket, SOL_SOCKET, name, reinterpret_cast<const char*>(&value),
                        sizeof value) == 0;
}

} // namespace

std::int32_t SocketNumber(NativeSocket socket) {
    return static_cast<std::int32_t>(static_cast<std::intptr_t>(socket));
}

NativeSocket SocketFromNumber(std::int32_t number) {
    return static_cast<NativeSocket>(static_cast<std::intptr_t>(number));
}

std::optional<std::uint32_t> ParseIPv4(const std::string& text) {
    if (!Started()) {
        return std::nullopt;
    }
    in_addr address{};
    if (::inet_pton(AF_INET, text.c_str(), &address) != 1) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(address.s_addr);
}

std::string FormatIPv4(std::uint32_t networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    if (!Started() || ::inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) {
        return "0.0.0.0";
    }
    return text;
}

int LastError() {
    return ::WSAGetLastError();
}

NativeSocket CreateSocket(SocketKind kind) {
    if (!Started()) {
        return INVALID_SOCKET;
    }
    const bool datagram = kind == SocketKind::Datagram;
    const SOCKET created = ::WSASocketW(AF_INET, datagram ? SOCK_DGRAM : SOCK_STREAM, 0, nullptr, 0,
                                        WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (created == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    // Without it Windows lets another program bind the same port with SO_REUSEADDR and
    // take over its traffic; with it a port in use is refused, as on other systems.
    if (!MakeNonBlocking(created) || !SetIntOption(created, SO_EXCLUSIVEADDRUSE, 1)) {
        return Abandon(created);
    }
    if (datagram) {
        // Windows reports an ICMP "port unreachable" for an earlier datagram as a failing
        // receive (10054); other systems drop it for unconnected sockets, and so does this.
        BOOL report = FALSE;
        DWORD returned = 0;
        if (::WSAIoctl(created, static_cast<DWORD>(SIO_UDP_CONNRESET), &report, sizeof report,
                       nullptr, 0, &returned, nullptr, nullptr) != 0) {
            return Abandon(created);
        }
    }
    return created;
}

void CloseSocket(NativeSocket socket) {
    ::closesocket(socket);
}

bool Bind(NativeSocket socket, const Endpoint& local) {
    const sockaddr_in address = MakeAddress(local);
    return ::bind(socket, AsSockaddr(address), sizeof address) == 0;
}

bool StartConnect(NativeSocket socket, const Endpoint& remote) {
    const sockaddr_in address = MakeAddress(remote);
    // A non-blocking connect under way is "would block" here, not "in progress".
    return ::connect(socket, AsSockaddr(address), sizeof address) == 0 ||
           ::WSAGetLastError() == WSAEWOULDBLOCK;
}

bool Listen(NativeSocket socket, int backlog) {
    return ::listen(socket, backlog) == 0;
}

NativeSocket Accept(NativeSocket listener, Endpoint& peer) {
    sockaddr_in address{};
    int length = sizeof address;
    const SOCKET incoming = ::accept(listener, AsSockaddr(address), &length);
    if (incoming == INVALID_SOCKET) {
        return INVALID_SOCKET;
    }
    // An accepted socket takes the listener's settings but not its creation flags.
    if (!MakeNonBlocking(incoming) ||
        !::SetHandleInformation(reinterpret_cast<HANDLE>(incoming), HANDLE_FLAG_INHERIT, 0)) {
        return Abandon(incoming); // WSAGetLastError reads the thread's last error
    }
    peer = FromAddress(address);
    return incoming;
}

std::optional<Endpoint> LocalEndpoint(NativeSocket socket) {
    sockaddr_in address{};
    int length = sizeof address;
    if (::getsockname(socket, AsSockaddr(address), &length) != 0) {
        return std::nullopt;
    }
    return FromAddress(address);
}

std::optional<Endpoint> PeerEndpoint(NativeSocket socket) {
    sockaddr_in address{};
    int length = sizeof address;
    if (::getpeername(socket, AsSockaddr(address), &length) != 0) {
        return std::nullopt;
    }
    return FromAddress(address);
}

// Windows raises no signal for a closed connection: plain send.
std::ptrdiff_t Send(NativeSocket socket, const char* data, std::size_t size) {
    return ::send(socket, data, Length(size), 0);
}

std::ptrdiff_t SendTo(NativeSocket socket, const char* data, std::size_t size,
                      const Endpoint& remote) {
    const sockaddr_in address = MakeAddress(remote);
    return ::sendto(socket, data, Length(size), 0, AsSockaddr(address), sizeof address);
}

std::ptrdiff_t Receive(NativeSocket socket, char* buffer, std::size_t size) {
    return ::recv(socket, buffer, Length(size), 0);
}

std::optional<Datagram> ReceiveFrom(NativeSocket socket, char* buffer, std::size_t size,
                                    bool peek) {
    sockaddr_in address{};
    int length = sizeof address;
    const int received =
        ::recvfrom(socket, buffer, Length(size), peek ? MSG_PEEK : 0, AsSockaddr(address), &length);
    if (received != SOCKET_ERROR) {
        return Datagram{static_cast<std::size_t>(received), false, FromAddress(address)};
    }
    // A datagram longer than the buffer fills it and fails with "message too long"
    // (and without peek is gone), where other systems report its length.
    if (::WSAGetLastError() == WSAEMSGSIZE) {
        return Datagram{size, true, FromAddress(address)};
    }
    return std::nullopt;
}

int NextDatagramSize(NativeSocket socket) {
    // FIONREAD counts every waiting datagram on Windows; a peek into a buffer that holds
    // the largest one tells the size of the first.
    static char buffer[65536];
    const int received = ::recv(socket, buffer, static_cast<int>(sizeof buffer), MSG_PEEK);
    return received == SOCKET_ERROR ? 0 : received;
}

int PendingError(NativeSocket socket) {
    const std::optional<int> error = IntOption(socket, SO_ERROR);
    return error ? *error : LastError();
}

bool EnableBroadcast(NativeSocket socket) {
    return SetIntOption(socket, SO_BROADCAST, 1);
}

std::optional<int> ReceiveBufferSize(NativeSocket socket) {
    return IntOption(socket, SO_RCVBUF);
}

std::optional<int> SendBufferSize(NativeSocket socket) {
    return IntOption(socket, SO_SNDBUF);
}

} // namespace vrk::sockets
