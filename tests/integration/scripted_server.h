#pragma once

// A one-connection-at-a-time HTTP peer on 127.0.0.1 that records the raw request and
// answers with scripted bytes, for checking exactly what the program sends and how it
// takes unusual answers.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vrk::test {

class ScriptedServer {
public:
    // One answer: pieces sent one after another with a pause before each. A pause ends
    // early when the server is destroyed: one as long as the tests' deadline holds an
    // answer back until the client has given up.
    struct Piece {
        std::string Bytes;
        std::chrono::milliseconds PauseBefore{0};
    };
    using Script = std::vector<Piece>;

    explicit ScriptedServer(Script script);
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The raw bytes of every request head received so far.
    std::vector<std::string> Requests() const;

    // A complete answer with a Content-Length.
    static Script Answer(const std::string& body, int status = 200);

private:
    void Serve();

    Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace vrk::test
