#pragma once

// The HTTP side of the data server: answers requests from the current answers of an
// AnswerStore, looks at the data folder in the background and logs every request.

#include <chrono>
#include <cstddef>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vrk {

struct ServerLimits {
    std::size_t WorkerThreads = 128; // each keep-alive connection holds one
    std::size_t KeepAliveMaxCount = 200;
    std::time_t KeepAliveTimeoutSeconds = 3;
    std::time_t ReadTimeoutSeconds = 5;
    std::time_t WriteTimeoutSeconds = 5;
    std::size_t PayloadMaxLength = 1024; // requests carry no body
    int ListenBacklog = 1024;            // the library listens with 5 only
    std::chrono::milliseconds ReloadInterval{500};
};

class DataServer {
public:
    // Receives every log line, without a line end; called from many threads.
    using LogSink = std::function<void(std::string_view line)>;

    // webFolder holds the web host's pictures (empty: none).
    DataServer(std::filesystem::path dataFolder, LogSink log, ServerLimits limits = {},
               std::filesystem::path webFolder = {});
    ~DataServer();
    DataServer(const DataServer&) = delete;
    DataServer& operator=(const DataServer&) = delete;

    // Binds the listening socket; the real port (port 0 picks a free one), or -1.
    int Bind(const std::string& host, int port);

    // Binds the plain TCP answer (tcp_server.h) as well; the real port, or -1. Without
    // it the server answers HTTP only.
    int BindTcp(const std::string& host, int port);

    // Answers requests until Stop; false when listening failed.
    bool Run();

    bool IsRunning() const;

    // Ends Run once it is running; idle keep-alive connections end within their timeout.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vrk
