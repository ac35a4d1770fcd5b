#include "options.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace vrk {
namespace {

constexpr std::string_view BaseOption = "--base";
constexpr std::string_view ListenOption = "--listen";
constexpr std::string_view TcpOption = "--tcp";
constexpr std::string_view StatusOption = "--status";

// The engine's numeric settings: name, smallest and largest value, and where it goes.
struct NumberOption {
    std::string_view Name;
    std::size_t Least;
    std::size_t Most;
    std::optional<std::size_t> ServerOptions::*Field;
};
constexpr NumberOption NumberOptions[] = {
    {"--threads", 1, 64, &ServerOptions::Threads},
    {"--max-connections", 1, 1000000, &ServerOptions::MaxConnections},
    {"--max-per-address", 0, 1000000, &ServerOptions::MaxPerAddress},
    {"--header-timeout", 1, 3600, &ServerOptions::HeaderTimeoutSeconds},
    {"--keepalive-timeout", 1, 3600, &ServerOptions::KeepAliveTimeoutSeconds},
    {"--idle-exit", 1, 86400, &ServerOptions::IdleExitSeconds},
};

const NumberOption* FindNumberOption(std::string_view name) {
    for (const NumberOption& option : NumberOptions) {
        if (option.Name == name) {
            return &option;
        }
    }
    return nullptr;
}

// The folders: name and where it goes; an empty value is refused.
struct FolderOption {
    std::string_view Name;
    std::filesystem::path ServerOptions::*Field;
};
constexpr FolderOption FolderOptions[] = {
    {"--data", &ServerOptions::DataFolder},
    {"--web", &ServerOptions::WebFolder},
    {"--check", &ServerOptions::CheckFolder},
};

const FolderOption* FindFolderOption(std::string_view name) {
    for (const FolderOption& option : FolderOptions) {
        if (option.Name == name) {
            return &option;
        }
    }
    return nullptr;
}

std::optional<int> PortNumber(std::string_view text) {
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

ParsedOptions Failure(std::string error) {
    ParsedOptions parsed;
    parsed.Error = std::move(error);
    return parsed;
}

// An http or https address with a host, in printable ASCII without blanks, quotes or
// angle brackets: it goes into every live fragment's pictures and links.
bool IsBaseAddress(std::string_view text) {
    std::string_view rest;
    if (text.starts_with("http://")) {
        rest = text.substr(7);
    } else if (text.starts_with("https://")) {
        rest = text.substr(8);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == '/' || text.size() > 200) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c > ' ' && c < 0x7F && c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\' &&
               c != '`';
    });
}

} // namespace

std::optional<ListenAddress> ParseListenAddress(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    const std::optional<int> port = PortNumber(text.substr(colon + 1));
    if (!port) {
        return std::nullopt;
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
        if (host.find(':') == std::string_view::npos) {
            return std::nullopt;
        }
    } else if (host.find_first_of(":[]") != std::string_view::npos) {
        return std::nullopt; // an IPv6 address needs its brackets
    }
    if (host.empty() || host.find_first_of(" \t/") != std::string_view::npos) {
        return std::nullopt;
    }
    return ListenAddress{std::string(host), *port};
}

namespace {

// Where the package puts the shared files: beside the binary folder on POSIX systems
// (/usr/bin, /usr/share), inside the program's own folder on Windows.
std::filesystem::path SharedFolder(const std::filesystem::path& executable) {
#if defined(_WIN32)
    return executable.parent_path() / "share" / "vrk1920";
#else
    return executable.parent_path() / ".." / "share" / "vrk1920";
#endif
}

} // namespace

std::filesystem::path DefaultDataFolder(const std::filesystem::path& executable) {
    return (SharedFolder(executable) / "season-2019-20").lexically_normal();
}

std::filesystem::path DefaultWebFolder(const std::filesystem::path& executable) {
    return (SharedFolder(executable) / "web").lexically_normal();
}

std::string ListenUrl(std::string_view host, int port, std::string_view scheme) {
    std::string url(scheme);
    url += "://";
    if (host.find(':') != std::string_view::npos) {
        url += '[';
        url += host;
        url += ']';
    } else {
        url += host;
    }
    url += ':';
    url += std::to_string(port);
    return url;
}

ParsedOptions ParseServerOptions(std::span<const std::string_view> arguments) {
    ServerOptions options;
    std::set<std::string_view> seen;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        if (argument == "--help" || argument == "-h") {
            ParsedOptions parsed;
            parsed.Help = true;
            return parsed;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        if (const std::size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const NumberOption* number = FindNumberOption(name);
        const FolderOption* folder = FindFolderOption(name);
        if (name != BaseOption && name != ListenOption && name != TcpOption &&
            name != StatusOption && number == nullptr && folder == nullptr) {
            return Failure("Unbekannte Angabe / unknown option: " + std::string(argument));
        }
        if (!value) {
            if (k + 1 == arguments.size()) {
                return Failure("Wert fehlt / missing value: " + std::string(name));
            }
            value = arguments[++k];
        }
        if (!seen.insert(name).second) {
            return Failure("Doppelte Angabe / repeated option: " + std::string(name));
        }
        if (number != nullptr) {
            std::size_t parsed = 0;
            const auto [end, error] =
                std::from_chars(value->data(), value->data() + value->size(), parsed);
            if (value->empty() || error != std::errc() || end != value->data() + value->size() ||
                parsed < number->Least || parsed > number->Most) {
                return Failure("Falsche Zahl / bad number (" + std::to_string(number->Least) +
                               ".." + std::to_string(number->Most) + "): " + std::string(name) +
                               " " + std::string(*value));
            }
            options.*(number->Field) = parsed;
            continue;
        }
        if (folder != nullptr) {
            if (value->empty()) {
                return Failure("Leerer Ordner / empty folder: " + std::string(name));
            }
            options.*(folder->Field) = std::filesystem::path(std::string(*value));
            continue;
        }
        if (name == BaseOption) {
            if (!IsBaseAddress(*value)) {
                return Failure("Falsche Adresse / bad address (http://... oder https://...): " +
                               std::string(*value));
            }
            options.BaseAddress = std::string(*value);
            while (options.BaseAddress.ends_with('/')) {
                options.BaseAddress.pop_back();
            }
            continue;
        }
        const std::optional<ListenAddress> address = ParseListenAddress(*value);
        if (!address) {
            return Failure("Falsche Adresse / bad address (HOST:PORT): " + std::string(*value));
        }
        if (name == TcpOption) {
            options.Tcp = address;
        } else if (name == StatusOption) {
            options.Status = address;
        } else {
            options.Host = address->Host;
            options.Port = address->Port;
        }
    }
    ParsedOptions parsed;
    parsed.Options = std::move(options);
    return parsed;
}

std::string UsageText() {
    return "Aufruf / usage: vrk-dataserver [--data ORDNER] [--web ORDNER] [--base URL]\n"
           "                      [--listen HOST:PORT] [--tcp HOST:PORT]\n"
           "                      [--status HOST:PORT] [--threads N]\n"
           "                      [--max-connections N]\n"
           "                      [--max-per-address N] [--header-timeout SEK]\n"
           "                      [--keepalive-timeout SEK] [--idle-exit SEK]\n"
           "       vrk-dataserver --check ORDNER\n"
           "\n"
           "Stellt die Saisondaten von VRK 19/20 über HTTP bereit.\n"
           "Serves the season data of VRK 19/20 over HTTP.\n"
           "\n"
           "  --data ORDNER       Ordner mit liga1.txt ... liga8.txt, version.txt,\n"
           "                      history.txt, download.txt, news.txt\n"
           "                      folder holding the data files\n"
           "  --web ORDNER        Bilder der Internetseiten (Vorgabe: neben den Saisondaten)\n"
           "                      pictures of the web pages (default: beside the season)\n"
           "  --base URL          Adresse, unter der Nutzer den Server erreichen (Vorgabe:\n"
           "                      http://HOST:PORT von --listen); die Live-Tabellen nennen sie\n"
           "                      the address users reach the server at (default:\n"
           "                      http://HOST:PORT of --listen); live tables name it\n"
           "  --listen HOST:PORT  Adresse (Vorgabe 127.0.0.1:8019, PORT 0: ein freier Port)\n"
           "                      address (default 127.0.0.1:8019, PORT 0: a free port)\n"
           "  --tcp HOST:PORT     auch die Saison einer Liga über TCP (ein Byte 1..8)\n"
           "                      also the season of a league over TCP (one byte 1..8)\n"
           "  --status HOST:PORT  Zustand der Datendateien für Betreiber, nicht öffentlich\n"
           "                      machen (Vorgabe: aus)\n"
           "                      state of the data files for operators, not to be made\n"
           "                      public (default: off)\n"
           "  --check ORDNER      prüft die Datendateien eines Ordners, nennt jeden Fehler\n"
           "                      und endet (0: fehlerfrei, 1: Fehler)\n"
           "                      checks a folder's data files, names every problem and\n"
           "                      ends (0: clean, 1: problems)\n"
           "  --threads N         Ereignisschleifen (Vorgabe: eine je Kern)\n"
           "                      event loops (default: one per core)\n"
           "  --max-connections N Verbindungen insgesamt (Vorgabe 30000)\n"
           "                      connections in all (default 30000)\n"
           "  --max-per-address N Verbindungen je Client-Adresse (Vorgabe 0: unbegrenzt)\n"
           "                      connections per client address (default 0: no cap)\n"
           "  --header-timeout SEK  Frist für den ganzen Anfragekopf (Vorgabe 10)\n"
           "                      deadline for the whole request header (default 10)\n"
           "  --keepalive-timeout SEK  Frist bis zur nächsten Anfrage (Vorgabe 15)\n"
           "                      deadline for the next request (default 15)\n"
           "  --idle-exit SEK     endet nach SEK Sekunden ohne Anfrage (Vorgabe: nie)\n"
           "                      ends after SEK seconds without a request (default: never)\n"
           "\n"
           "Vom Dienstverwalter gestartet (Socket-Aktivierung, LISTEN_FDS) dient er auf den\n"
           "übergebenen Sockets; ein Socket namens \"tcp\" dient der TCP-Antwort, einer\n"
           "namens \"status\" dem Zustand.\n"
           "Started with sockets by the service manager (socket activation, LISTEN_FDS), it\n"
           "serves on those; a socket named \"tcp\" serves the TCP answer, one named\n"
           "\"status\" the state.\n"
           "  --help              diese Hilfe / this help\n";
}

} // namespace vrk
