// vrk-dataserver [--data DIR] [--web DIR] [--listen HOST:PORT] [--tcp HOST:PORT]: serves the
// season data of VRK 19/20 and its web pages.

#include "data_server.h"
#include "options.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void WriteLogLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    // One write per line keeps lines of concurrent requests apart.
    std::fwrite(text.data(), 1, text.size(), stderr);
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

    vrk::DataServer server(options.DataFolder, WriteLogLine, {}, options.WebFolder);
    const int port = server.Bind(options.Host, options.Port);
    if (port < 0) {
        std::cerr << "Kann nicht lauschen / cannot listen on "
                  << vrk::ListenUrl(options.Host, options.Port) << '\n';
        return ExitFailure;
    }
    int tcpPort = -1;
    if (options.Tcp) {
        tcpPort = server.BindTcp(options.Tcp->Host, options.Tcp->Port);
        if (tcpPort < 0) {
            std::cerr << "Kann nicht lauschen / cannot listen on "
                      << vrk::ListenUrl(options.Tcp->Host, options.Tcp->Port, "tcp") << '\n';
            return ExitFailure;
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
        // A signal right after binding may come before Run is listening; Stop only
        // takes effect once it is.
        while (!finished) {
            if (server.IsRunning()) {
                server.Stop();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    std::cout << "listening on " << vrk::ListenUrl(options.Host, port) << std::endl;
    if (options.Tcp) {
        std::cout << "listening on " << vrk::ListenUrl(options.Tcp->Host, tcpPort, "tcp")
                  << std::endl;
    }
    const bool listened = server.Run();
    finished = true;
    if (!stopRequested) {
        pthread_kill(signalThread.native_handle(), SIGTERM);
    }
    signalThread.join();
    return stopRequested || listened ? ExitOk : ExitFailure;
}
