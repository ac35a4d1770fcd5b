// vrk-dataserver [--data DIR] [--web DIR] [--listen HOST:PORT] [--tcp HOST:PORT]: serves the
// season data of VRK 19/20 and its web pages. Started by the service manager with sockets of
// its own (socket activation), it serves on those instead.

#include "data_server.h"
#include "log_buffer.h"
#include "options.h"
#include "socket_activation.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Every connection is a descriptor: the soft limit (often 1024) would cap the server far
// below what its memory allows.
void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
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
    std::error_code error;
    if (options.DataFolder.empty() || options.WebFolder.empty()) {
        // /proc/self/exe names the program wherever it was started from; argv[0] may be
        // a bare name found through PATH.
        std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) {
            executable = std::filesystem::absolute(argv[0], error);
        }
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

    // Blocked before any thread starts, so every thread inherits the mask and only
    // the signal thread below receives them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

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
    vrk::LogBuffer log(STDERR_FILENO);
    vrk::DataServer server(
        options.DataFolder, [&log](std::string_view line) { log.Add(line); }, limits,
        options.WebFolder);
    std::vector<std::string> announcements;
    const std::vector<vrk::InheritedSocket> inherited = vrk::TakeInheritedSockets();
    for (const vrk::InheritedSocket& socket : inherited) {
        // The socket unit names the plain TCP answer's socket "tcp"; every other serves HTTP.
        const bool tcpAnswer = socket.Name == "tcp";
        const std::string address = vrk::SocketAddressText(socket.Descriptor);
        if (server.Adopt(socket.Descriptor, tcpAnswer) < 0) {
            std::cerr << "Kein lauschender Socket / not a listening socket: descriptor "
                      << socket.Descriptor << '\n';
            return ExitFailure;
        }
        announcements.push_back((tcpAnswer ? "tcp://" : "http://") + address);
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
    }

    std::atomic<bool> finished = false;
    std::atomic<bool> stopRequested = false;
    std::thread signalThread([&] {
        int received = 0;
        sigwait(&stopSignals, &received);
        if (finished) {
            return; // woken by main after the server ended on its own
        }
        stopRequested = true;
        server.Stop(); // also before Run: it then returns at once
    });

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
    const bool listened = server.Run();
    finished = true;
    if (!stopRequested) {
        pthread_kill(signalThread.native_handle(), SIGTERM);
    }
    signalThread.join();
    return stopRequested || listened ? ExitOk : ExitFailure;
}
