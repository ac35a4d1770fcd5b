#pragma once

// The one way the program asks its data server for a page.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

class PageFetcher {
public:
    virtual ~PageFetcher() = default;

    // The body of a GET of the server-relative path (only its first line when asked), or
    // the fallback on any failure. Never reports anything itself.
    virtual std::string FetchPage(std::string_view path, bool firstLineOnly,
                                  std::string_view fallback) = 0;

    // Whether a connection to the data server can be expected at all.
    virtual bool IsOnline() = 0;
};

// The rules every fetch ends with: a failed transfer leaves nothing; the first line
// keeps a carriage return before its line feed; a text shorter than two characters, or
// one containing the server's page-not-found text, becomes the fallback.
std::string FinishFetchedText(std::string text, bool failed, bool firstLineOnly,
                              std::string_view fallback);

// Seconds from 1970-01-01 00:00:00 to the given local wall-clock time, minus 7200.
std::int32_t ClientTimeStamp(std::chrono::sys_seconds localWallTime);

} // namespace vrk
