/*
 * Reads the variables the service manager sets when it hands over sockets. ParseInheritedSockets
 * checks that they name this process and hold a sane count, then pairs descriptors from 3 on with
 * the colon-separated names. TakeInheritedSockets feeds it the environment, clears the variables
 * and marks the descriptors close-on-exec. SocketAddressText prints a socket's bound address. On
 * Windows both return nothing.
 */
#include "engine/socket_activation.h"

#include <charconv>
#include <cstdlib>
#if !defined(_WIN32)
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vrk {
namespace {

// More would be a mistake in the unit, not a reason to take thousands of descriptors.
constexpr long MostInherited = 64;

std::optional<long> Number(std::optional<std::string_view> text) {
    // Missing, empty, partly numeric or negative text gives no number: "12x" fails the end check,
    // and "-1" fails the sign check.
    if (!text || text->empty()) {
        return std::nullopt;
    }
    long value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

[[maybe_unused]] std::optional<std::string_view> Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::nullopt : std::optional<std::string_view>(value);
}

} // namespace

std::vector<InheritedSocket> ParseInheritedSockets(std::optional<std::string_view> listenPid,
                                                   std::optional<std::string_view> listenFds,
                                                   std::optional<std::string_view> listenFdNames,
                                                   pid_t ownPid) {
    const std::optional<long> pid = Number(listenPid);
    const std::optional<long> count = Number(listenFds);
    // A pid of another process means the variables came down from a parent and the sockets are not
    // this process's; a count over MostInherited is refused whole, not cut down.
    if (!pid || *pid != ownPid || !count || *count > MostInherited) {
        return {};
    }
    std::vector<InheritedSocket> sockets;
    std::string_view names = listenFdNames.value_or("");
    // With LISTEN_FDS=2 and names "web:tcp" the loop gives descriptor 3 named "web" and descriptor
    // 4 named "tcp"; missing names become "" and extra names are ignored.
    for (long k = 0; k < *count; ++k) {
        const std::size_t colon = names.find(':');
        InheritedSocket socket{FirstInheritedDescriptor + static_cast<int>(k),
                               std::string(names.substr(0, colon))};
        names = colon == std::string_view::npos ? std::string_view() : names.substr(colon + 1);
        sockets.push_back(std::move(socket));
    }
    return sockets;
}

#if defined(_WIN32)

// Windows has no service manager that hands over sockets.
std::vector<InheritedSocket> TakeInheritedSockets() {
    return {};
}

std::string SocketAddressText(int /*descriptor*/) {
    return {};
}

#else

std::vector<InheritedSocket> TakeInheritedSockets() {
    std::vector<InheritedSocket> sockets = ParseInheritedSockets(
        Variable("LISTEN_PID"), Variable("LISTEN_FDS"), Variable("LISTEN_FDNAMES"), ::getpid());
    ::unsetenv("LISTEN_PID");
    ::unsetenv("LISTEN_FDS");
    ::unsetenv("LISTEN_FDNAMES");
    // Close-on-exec keeps the listening descriptors out of any program the server starts; a
    // descriptor whose flags cannot be read is left as it is.
    for (const InheritedSocket& socket : sockets) {
        const int flags = ::fcntl(socket.Descriptor, F_GETFD);
        if (flags >= 0) {
            ::fcntl(socket.Descriptor, F_SETFD, flags | FD_CLOEXEC);
        }
    }
    return sockets;
}

std::string SocketAddressText(int descriptor) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // getsockname fails on a descriptor that is not a socket, and the text is then empty.
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    char host[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        return std::string(host) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
        // IPv6 hosts go in brackets so that the colon before the port stays apart from the
        // address's own colons.
        return "[" + std::string(host) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    // Other families, such as Unix domain sockets, have no host and port to print.
    return {};
}

#endif

} // namespace vrk
