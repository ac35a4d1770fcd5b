#pragma once

// The plain TCP answer of the data server: a client connects, sends one byte N (1..8)
// and gets the plain season text of league N in pieces (AnswerPieces), a pause before
// each piece after the first. Any other byte, a missing league or silence: closed
// without an answer. One thread serves every connection with poll; reads are bounded
// and every connection has a deadline.

#include "answer_store.h"
#include "answers.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

struct TcpLimits {
    std::size_t MaxConnections = 512; // more are closed at once
    int ListenBacklog = 1024;
    std::chrono::milliseconds RequestTimeout{5000}; // for the request byte
    std::chrono::milliseconds AnswerTimeout{10000}; // for the whole answer
    std::chrono::milliseconds PiecePause{100};      // before every piece but the first
    // After the answer: waiting for the client to close, reading at most this much,
    // so that unread request bytes do not turn the close into a reset that could
    // destroy the answer's end on its way.
    std::chrono::milliseconds LingerTimeout{2000};
    std::size_t MaxLingerBytes = 64 * 1024;
};

// What one request byte gets: the season text (Kind Season), or no text and the kind
// to log (NotFound for a league without a file, BadRequest for any other byte).
struct TcpReply {
    AnswerKind Kind = AnswerKind::BadRequest;
    std::string_view Text; // points into the Answers
};

TcpReply AnswerTcpRequest(const Answers& answers, std::uint8_t request);

class TcpAnswerServer {
public:
    using LogSink = std::function<void(std::string_view line)>;

    TcpAnswerServer(const AnswerStore& store, LogSink log, TcpLimits limits = {});
    ~TcpAnswerServer();
    TcpAnswerServer(const TcpAnswerServer&) = delete;
    TcpAnswerServer& operator=(const TcpAnswerServer&) = delete;

    // Binds and listens; the real port (0 picks a free one), or -1.
    int Bind(const std::string& host, int port);

    // Serves until Stop.
    void Run();

    // From any thread; Run returns soon after.
    void Stop();

private:
    struct Connection;
    // Takes every waiting connection; false when the descriptors ran out.
    bool Accept(std::vector<Connection>& connections) const;
    bool Serve(Connection& connection, short events, std::chrono::steady_clock::time_point now);
    bool SendPiece(Connection& connection, std::chrono::steady_clock::time_point now) const;

    const AnswerStore& store_;
    LogSink log_;
    TcpLimits limits_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopping_ = false;
};

} // namespace vrk
