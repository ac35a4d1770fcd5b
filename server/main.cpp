// vrk-dataserver [--data DIR] [--web DIR] [--listen HOST:PORT] [--tcp HOST:PORT]
// [--idle-exit SECONDS]: serves the season data of VRK 19/20 and its web pages. Started by the
// service manager with sockets of its own (socket activation), it serves on those instead.
// vrk-dataserver --check DIR checks a data folder and ends.

#include "data/checked_folder.h"
#include "engine/data_server.h"
#include "engine/idle_exit.h"
#include "engine/platform.h"
#include "engine/socket_activation.h"
#include "engine/stop_signals.h"
#include "log/log_buffer.h"
#include "log/request_log.h"
#include "options.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>
#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Every connection is a descriptor: the soft limit (often 1024) would cap the server far
// below what its memory allows.
void RaiseDescriptorLimit() {
#if !defined(_WIN32)
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
#endif
}

// The report of --check: every problem on a line of its own, then the count.
int CheckFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        std::cerr << "Datenordner nicht gefunden / data folder not found: " << folder.string()
                  << '\n';
        return ExitUsage;
    }
    const std::vector<std::string> problems = vrk::CheckDataFolder(folder);
    for (const std::string& problem : problems) {
        std::cout << problem << '\n';
    }
    if (problems.empty()) {
        std::cout << "fehlerfrei / clean: " << folder.string() << '\n';
        return ExitOk;
    }
    std::cout << problems.size() << " Fehler / problems: " << folder.string() << '\n';
    return ExitFailure;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    const vrk::ParsedOptions parsed = vrk::ParseServerOptions(arguments);
    if (parsed.Help) {
        std::cout << vrk::UsageText();
        return ExitOk;
    }
    if (!parsed.Options) {
        std::cerr << parsed.Error << "\n\n" << vrk::UsageText();
        return ExitUsage;
    }
    vrk::ServerOptions options = *parsed.Options;
    if (!options.CheckFolder.empty()) {
        return CheckFolder(options.CheckFolder);
    }
    std::error_code error;
    if (options.DataFolder.empty() || options.WebFolder.empty()) {
        const std::filesystem::path executable = vrk::platform::ExecutablePath(argv[0]);
        if (options.DataFolder.empty()) {
            options.DataFolder = vrk::DefaultDataFolder(executable);
        }
        if (options.WebFolder.empty()) {
            options.WebFolder = vrk::DefaultWebFolder(executable);
        }
    }
    if (!std::filesystem::is_directory(options.DataFolder, error)) {
        std::cerr << "Datenordner nicht gefunden / data folder not found: "
                  << options.DataFolder.string() << "\n\n"
                  << vrk::UsageText();
        return ExitUsage;
    }

    if (!std::filesystem::is_directory(options.WebFolder, error)) {
        // The pages still work; their pictures and the fragments' pictures answer 404.
        std::cerr << "Bilderordner nicht gefunden / picture folder not found: "
                  << options.WebFolder.string() << '\n';
    }

    // Before any thread starts, so that only the stop watcher receives them.
    vrk::StopSignals stopSignals;

    RaiseDescriptorLimit();
    vrk::ServerLimits limits;
    limits.Loops = options.Threads.value_or(limits.Loops);
    limits.MaxConnections = options.MaxConnections.value_or(limits.MaxConnections);
    limits.MaxConnectionsPerAddress = options.MaxPerAddress.value_or(0);
    if (options.HeaderTimeoutSeconds) {
        limits.Http.HeaderTimeout = std::chrono::seconds(*options.HeaderTimeoutSeconds);
    }
    if (options.KeepAliveTimeoutSeconds) {
        limits.Http.KeepAliveTimeout = std::chrono::seconds(*options.KeepAliveTimeoutSeconds);
    }
    // Declared before the server: it ends after it and writes the last lines.
    vrk::LogBuffer log(::fileno(stderr));
    // Every request writes a log line, so a line is the sign of activity. The watch
    // outlives the server, whose threads may still log while it ends.
    std::unique_ptr<vrk::IdleExit> idleExit;
    std::atomic<vrk::IdleExit*> idle = nullptr;
    vrk::DataServer server(
        options.DataFolder,
        [&log, &idle](std::string_view line) {
            log.Add(line);
            if (vrk::IdleExit* watch = idle.load()) {
                watch->Touch();
            }
        },
        limits, options.WebFolder);
    std::vector<std::string> announcements;
    std::string statusAnnouncement; // kept apart: the base address is never the status's
    const std::vector<vrk::InheritedSocket> inherited = vrk::TakeInheritedSockets();
    for (const vrk::InheritedSocket& socket : inherited) {
        // The socket unit names the plain TCP answer's socket "tcp" and the operator's status
        // "status"; every other serves HTTP.
        using Service = vrk::DataServer::Service;
        const Service service = socket.Name == "tcp"      ? Service::Tcp
                                : socket.Name == "status" ? Service::Status
                                                          : Service::Http;
        const std::string address = vrk::SocketAddressText(socket.Descriptor);
        if (server.Adopt(socket.Descriptor, service) < 0) {
            std::cerr << "Kein lauschender Socket / not a listening socket: descriptor "
                      << socket.Descriptor << '\n';
            return ExitFailure;
        }
        if (service == Service::Status) {
            statusAnnouncement = "http://" + address;
        } else {
            announcements.push_back((service == Service::Tcp ? "tcp://" : "http://") + address);
        }
    }
    if (inherited.empty()) {
        const int port = server.Bind(options.Host, options.Port);
        if (port < 0) {
            std::cerr << "Kann nicht lauschen / cannot listen on "
                      << vrk::ListenUrl(options.Host, options.Port) << '\n';
            return ExitFailure;
        }
        announcements.push_back(vrk::ListenUrl(options.Host, port));
        if (options.Tcp) {
            const int tcpPort = server.BindTcp(options.Tcp->Host, options.Tcp->Port);
            if (tcpPort < 0) {
                std::cerr << "Kann nicht lauschen / cannot listen on "
                          << vrk::ListenUrl(options.Tcp->Host, options.Tcp->Port, "tcp") << '\n';
                return ExitFailure;
            }
            announcements.push_back(vrk::ListenUrl(options.Tcp->Host, tcpPort, "tcp"));
        }
        if (options.Status) {
            const int statusPort = server.BindStatus(options.Status->Host, options.Status->Port);
            if (statusPort < 0) {
                std::cerr << "Kann nicht lauschen / cannot listen on "
                          << vrk::ListenUrl(options.Status->Host, options.Status->Port) << '\n';
                return ExitFailure;
            }
            statusAnnouncement = vrk::ListenUrl(options.Status->Host, statusPort);
        }
    }

    // Also before Run: it then returns at once.
    stopSignals.OnStop([&server] { server.Stop(); });

    // Live fragments name their pictures at the address users reach the server at.
    std::string base = options.BaseAddress;
    for (const std::string& announcement : announcements) {
        if (base.empty() && announcement.starts_with("http://")) {
            base = announcement;
        }
    }
    server.SetBaseAddress(base);

    for (const std::string& announcement : announcements) {
        std::cout << "listening on " << announcement << std::endl;
    }
    if (!statusAnnouncement.empty()) {
        std::cout << "status on " << statusAnnouncement << "/status" << std::endl;
    }
    if (options.IdleExitSeconds) {
        const std::size_t seconds = *options.IdleExitSeconds;
        idleExit = std::make_unique<vrk::IdleExit>(
            std::chrono::seconds(seconds), [&server, &log, seconds] {
                log.Add(vrk::TimedLogLine(vrk::LocalTimeNow(),
                                          "keine Anfrage seit " + std::to_string(seconds) +
                                              " s, beendet / idle for " + std::to_string(seconds) +
                                              " s, ending"));
                server.Stop();
            });
        idle = idleExit.get();
    }
    const bool listened = server.Run();
    if (idleExit) {
        idleExit->Cancel();
    }
    const bool stopRequested = stopSignals.Finish();
    return stopRequested || listened ? ExitOk : ExitFailure;
}
