/*
 * Handles the text every page fetch ends with, and the time stamp the client sends.
 */
#include "core/net/page_fetcher.h"

#include "core/net/protocol.h"

namespace vrk {

std::string FinishFetchedText(std::string text, bool failed, bool firstLineOnly,
                              std::string_view fallback) {
    if (failed) {
        text.clear();
    }
    if (firstLineOnly && !text.empty()) {
        const std::size_t lineFeed = text.find('\n');
        if (lineFeed != std::string::npos) {
            text.resize(lineFeed);
        }
    }
    // The not-found search runs after the cut to the first line, so only that line is searched.
    // Any text shorter than two characters, such as "1", becomes the fallback.
    if (text.size() < 2 || text.find(PageNotFoundText) != std::string::npos) {
        return std::string(fallback);
    }
    return text;
}

std::int32_t ClientTimeStamp(std::chrono::sys_seconds localWallTime) {
    const auto seconds = localWallTime.time_since_epoch().count() - 7200;
    // A 32-bit field: later times wrap as the field would.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seconds & 0xFFFFFFFF));
}

} // namespace vrk
