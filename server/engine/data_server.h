#pragma once

// The data server: answers HTTP requests (and, when bound, the plain TCP request) from
// the current answers of an AnswerStore on event loops, one per core, looks at the data
// folder in the background and logs every request.

#include "engine/tcp_server.h"
#include "http/http_session.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vrk {

struct ServerLimits {
    std::size_t Loops = 0; // event loops, each on a thread of its own; 0: one per core
    // Connections in all; more are closed at once. A cap per client address is off by
    // default: whole schools and offices share one address.
    std::size_t MaxConnections = 30000;
    std::size_t MaxConnectionsPerAddress = 0;
    int ListenBacklog = 4096;
    HttpLimits Http;
    TcpLimits Tcp;
    std::chrono::milliseconds ReloadInterval{500};
    std::chrono::milliseconds SweepInterval{250}; // how often deadlines are looked at
};

class DataServer {
public:
    // Receives every log line, without a line end; called from every loop's thread.
    using LogSink = std::function<void(std::string_view line)>;

    // webFolder holds the web host's pictures (empty: none).
    DataServer(std::filesystem::path dataFolder, LogSink log, ServerLimits limits = {},
               std::filesystem::path webFolder = {});
    ~DataServer();
    DataServer(const DataServer&) = delete;
    DataServer& operator=(const DataServer&) = delete;

    // Binds a listening socket for HTTP; the real port (port 0 picks a free one), or -1.
    int Bind(const std::string& host, int port);

    // Binds the plain TCP answer (tcp_server.h) as well; the real port, or -1.
    int BindTcp(const std::string& host, int port);

    // Binds the operator's status address (folder_status.h); the real port, or -1.
    int BindStatus(const std::string& host, int port);

    // What a listening socket serves.
    enum class Service { Http, Tcp, Status };

    // Serves HTTP, the plain TCP answer or the status on a listening socket the server
    // inherited (socket activation); it takes the descriptor over. The socket's port, or
    // -1 when it is no listening stream socket.
    int Adopt(int descriptor, Service service);

    // The address the web host is reached at (its live fragments name their pictures
    // there), before Run.
    void SetBaseAddress(std::string baseAddress);

    // Answers requests until Stop; false when there was nothing to listen on.
    bool Run();

    bool IsRunning() const;

    // From any thread, also before Run: no new connections are taken, idle ones close,
    // answers in flight are finished; then Run returns.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vrk
