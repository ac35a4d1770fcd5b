#pragma once

// The plain TCP download of one league: the request byte, the pieces the data server
// sends the season text in, and how the client sees the end of the answer.
//
// The client takes a piece shorter than the one before it as the last. The network
// may join pieces that follow each other closely, so the server sends pieces that
// each hold more than all earlier ones together: joined or not, the client never
// sees a shorter piece before the last one, which is the single last byte. Joined
// to the piece before it, that byte cannot be seen as the end and the client gives
// up after its time limit with the empty text, never with a shortened answer.

#include "core/season/league.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vrk {

inline constexpr std::int32_t DownloadPort = 1234;

// The client gives up on connecting, and then on the answer, when more than this many
// whole seconds have passed.
inline constexpr int DownloadWaitSeconds = 5;

// The first piece of an answer; every later piece but the last is at least twice the
// one before it.
inline constexpr std::size_t FirstPieceLength = 512;

// The one byte asking for a league: league index + 1. Nothing for an index that is
// no league, whose byte would name another league or none.
std::string DownloadRequest(eLiga liga);

// True when the piece ends the answer: it is shorter than the piece before it, and
// there was one.
constexpr bool EndsAnswer(std::size_t pieceLength, std::size_t lastChunkLength) {
    return lastChunkLength > 0 && pieceLength < lastChunkLength;
}

// True when more than DownloadWaitSeconds whole seconds lie between the two times,
// counted as second boundaries passed (so after 5 to 6 seconds).
bool DownloadWaitExpired(std::chrono::steady_clock::time_point start,
                         std::chrono::steady_clock::time_point now);

// The lengths of the pieces a text of the given length goes out in: the text without
// its last byte in pieces starting at FirstPieceLength, each at least twice the one
// before (the last of them takes the rest when another doubled piece would not fit),
// then the last byte alone. Texts shorter than 3 bytes cannot end with a shorter
// piece and give no pieces: the server closes without an answer.
std::vector<std::size_t> AnswerPieces(std::size_t length);

} // namespace vrk
