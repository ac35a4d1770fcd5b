#pragma once

// The plain TCP answer of the data server: a client connects, sends one byte N (1..8)
// and gets the plain season text of league N in pieces (AnswerPieces), a pause before
// each piece after the first. Any other byte, a missing league or silence: closed
// without an answer. One thread serves every connection with poll; reads are bounded
// and every connection has a deadline.

#include "answers/answer_store.h"
#include "answers/answers.h"
#include "engine/event_loop.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vrk {

struct TcpLimits {
    std::size_t MaxConnections = 512;               // more are closed at once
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

struct TcpContext {
    const AnswerStore& Store;
    std::function<void(std::string_view line)> Log;
    TcpLimits Limits;
};

// Starts serving an accepted connection; it lives as long as it has work pending.
void StartTcpSession(engine::Loop& loop, engine::Tcp::socket&& socket, engine::CountedSlot&& slot,
                     const TcpContext& context);

} // namespace vrk
