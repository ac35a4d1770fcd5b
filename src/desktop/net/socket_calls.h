#pragma once

// The system's socket calls that clsWinsock makes, behind one small interface: Winsock 2
// on Windows (socket_calls_windows.cpp), POSIX sockets elsewhere (socket_calls_posix.cpp).
// IPv4 only. Sockets are created non-blocking and are not inherited by child processes.
// A failing call leaves its Winsock error number for LastError: Windows reports these
// numbers itself, POSIX errno values are mapped to them, so the class's clients see the
// same numbers everywhere. No system header here, so the Qt code that includes it does
// not see the Windows macros.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vrk::sockets {

#ifdef _WIN32
// SOCKET: a handle in a pointer-sized unsigned integer (checked in the Windows file).
using NativeSocket = std::uintptr_t;
inline constexpr NativeSocket InvalidSocket = ~NativeSocket{0};
#else
using NativeSocket = int;
inline constexpr NativeSocket InvalidSocket = -1;
#endif

// The socket as a 32-bit number (SocketHandle, the requestID of a connection request);
// -1 for InvalidSocket. Windows keeps socket handles within 32 bits, sign-extended.
std::int32_t SocketNumber(NativeSocket socket);
NativeSocket SocketFromNumber(std::int32_t number);

// An IPv4 address in network byte order and a port in host byte order.
struct Endpoint {
    std::uint32_t address = 0;
    std::uint16_t port = 0;
};

inline constexpr std::uint32_t AnyAddress = 0; // 0.0.0.0 in either byte order

// "a.b.c.d" and back.
std::optional<std::uint32_t> ParseIPv4(const std::string& text);
std::string FormatIPv4(std::uint32_t networkOrder);

// The Winsock error number of the last failing call of this thread.
int LastError();

enum class SocketKind { Stream, Datagram };

// InvalidSocket on failure.
NativeSocket CreateSocket(SocketKind kind);
// The socket is gone even when the system reports an error, so there is nothing to undo.
void CloseSocket(NativeSocket socket);

bool Bind(NativeSocket socket, const Endpoint& local);
// True also while the connection is under way; writability then tells its outcome.
bool StartConnect(NativeSocket socket, const Endpoint& remote);
bool Listen(NativeSocket socket, int backlog);
// The next waiting connection, non-blocking like the listener; InvalidSocket on failure.
NativeSocket Accept(NativeSocket listener, Endpoint& peer);

std::optional<Endpoint> LocalEndpoint(NativeSocket socket);
std::optional<Endpoint> PeerEndpoint(NativeSocket socket);

// Bytes taken or received, or -1 on failure. Sending to a connection the peer has
// closed is a failure, never a signal that ends the process.
std::ptrdiff_t Send(NativeSocket socket, const char* data, std::size_t size);
std::ptrdiff_t SendTo(NativeSocket socket, const char* data, std::size_t size,
                      const Endpoint& remote);
std::ptrdiff_t Receive(NativeSocket socket, char* buffer, std::size_t size);

struct Datagram {
    std::size_t length = 0; // bytes placed in the buffer
    bool truncated = false; // the datagram was longer than the buffer
    Endpoint sender;
};
// Up to size bytes of the next datagram; without peek the whole datagram is gone
// afterwards, however much of it fitted.
std::optional<Datagram> ReceiveFrom(NativeSocket socket, char* buffer, std::size_t size, bool peek);

// The size of the next waiting datagram; 0 when there is none.
int NextDatagramSize(NativeSocket socket);

// The error a non-blocking connect ended with: 0 for none, else its Winsock number.
int PendingError(NativeSocket socket);
bool EnableBroadcast(NativeSocket socket);
std::optional<int> ReceiveBufferSize(NativeSocket socket);
std::optional<int> SendBufferSize(NativeSocket socket);

} // namespace vrk::sockets
