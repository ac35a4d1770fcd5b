#pragma once

// Listening sockets handed over by the service manager (systemd's socket activation):
// descriptors from 3 on, announced in LISTEN_PID, LISTEN_FDS and LISTEN_FDNAMES.

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vrk {

inline constexpr int FirstInheritedDescriptor = 3;

struct InheritedSocket {
    int Descriptor = -1;
    std::string Name; // the FileDescriptorName of the socket unit, "" when unnamed
};

// The sockets the three variables announce for the process ownPid; none when they are
// not meant for it or malformed.
std::vector<InheritedSocket> ParseInheritedSockets(std::optional<std::string_view> listenPid,
                                                   std::optional<std::string_view> listenFds,
                                                   std::optional<std::string_view> listenFdNames,
                                                   pid_t ownPid);

// The sockets this process inherited. Takes the variables out of the environment, so
// that no child takes the sockets for its own, and keeps the descriptors from children.
std::vector<InheritedSocket> TakeInheritedSockets();

// "127.0.0.1:8019" or "[::1]:8019" of a bound socket, empty when it has none.
std::string SocketAddressText(int descriptor);

} // namespace vrk
