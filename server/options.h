#pragma once

// The command line of vrk-dataserver: [--data DIR] [--web DIR] [--listen HOST:PORT]
// [--tcp HOST:PORT] [--status HOST:PORT] [--idle-exit SECONDS] and the engine's limits, or
// --check DIR.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vrk {

inline constexpr std::string_view DefaultListenHost = "127.0.0.1";
inline constexpr int DefaultListenPort = 8019;

struct ListenAddress {
    std::string Host; // without brackets
    int Port = 0;     // 0..65535
};

struct ServerOptions {
    std::filesystem::path DataFolder; // empty without --data: the installed season
    std::filesystem::path WebFolder;  // empty without --web: the installed pictures
    std::string BaseAddress;          // empty without --base: the HTTP listening address
    std::string Host{DefaultListenHost};
    int Port = DefaultListenPort;
    std::optional<ListenAddress> Tcp;    // the plain TCP answer, when given
    std::optional<ListenAddress> Status; // the operator's status answer, when given
    // With --check: the folder to check; the program reports its problems and ends.
    std::filesystem::path CheckFolder;
    // Engine settings; nothing given keeps the engine's default.
    std::optional<std::size_t> Threads;        // event loops
    std::optional<std::size_t> MaxConnections; // in all
    std::optional<std::size_t> MaxPerAddress;  // per client address, 0: no cap
    std::optional<std::size_t> HeaderTimeoutSeconds;
    std::optional<std::size_t> KeepAliveTimeoutSeconds;
    // Ends the server after this many seconds without a request (started on demand).
    std::optional<std::size_t> IdleExitSeconds;
};

struct ParsedOptions {
    std::optional<ServerOptions> Options; // set when the command line is usable
    bool Help = false;                    // --help or -h
    std::string Error;                    // German / English, when neither
};

// The arguments after the program name; "--data DIR" and "--data=DIR" alike.
ParsedOptions ParseServerOptions(std::span<const std::string_view> arguments);

// The season installed beside the program: <exe dir>/../share/vrk1920/season-2019-20, so
// an installed or unpacked server runs without --data wherever its tree lies.
std::filesystem::path DefaultDataFolder(const std::filesystem::path& executable);

// The web host's pictures installed beside the season: <exe dir>/../share/vrk1920/web. The
// build writes them to the same place in the build tree.
std::filesystem::path DefaultWebFolder(const std::filesystem::path& executable);

// "HOST:PORT", "[IPv6]:PORT"; nothing when malformed.
std::optional<ListenAddress> ParseListenAddress(std::string_view text);

// "http://127.0.0.1:8019", "http://[::1]:8019"; "tcp://..." for the TCP answer.
std::string ListenUrl(std::string_view host, int port, std::string_view scheme = "http");

// German / English usage text, ending with a line end.
std::string UsageText();

} // namespace vrk
