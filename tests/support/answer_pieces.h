#pragma once

#include "core/net/socket_download.h"

#include <cstddef>
#include <vector>

namespace vrk::test {

// The index of the piece of an answer that a client takes as its end, or -1: the
// client's view of the pieces a server sent.
inline int EndIndex(const std::vector<std::size_t>& pieces) {
    std::size_t last = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (EndsAnswer(pieces[k], last)) {
            return static_cast<int>(k);
        }
        last = pieces[k];
    }
    return -1;
}

} // namespace vrk::test
