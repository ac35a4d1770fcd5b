#include "core/net/socket_download.h"

namespace vrk {

std::string DownloadRequest(eLiga liga) {
    if (!IsLeague(liga)) {
        return {};
    }
    return std::string(1, static_cast<char>(liga + 1));
}

bool DownloadWaitExpired(std::chrono::steady_clock::time_point start,
                         std::chrono::steady_clock::time_point now) {
    using std::chrono::floor;
    using std::chrono::seconds;
    const seconds passed =
        floor<seconds>(now.time_since_epoch()) - floor<seconds>(start.time_since_epoch());
    return passed.count() > DownloadWaitSeconds;
}

std::vector<std::size_t> AnswerPieces(std::size_t length) {
    std::vector<std::size_t> pieces;
    if (length < 3) {
        return pieces;
    }
    std::size_t body = length - 1;
    std::size_t size = FirstPieceLength;
    while (body > 0) {
        // Taking the rest when less than another doubled piece would remain keeps every
        // piece at least twice the one before it.
        const std::size_t piece = body < size || body - size < 2 * size ? body : size;
        pieces.push_back(piece);
        body -= piece;
        size *= 2;
    }
    pieces.push_back(1);
    return pieces;
}

} // namespace vrk
