#pragma once

// The request target of an HTTP request ("/path?key=value&...") split into its decoded
// path and query parameters.

#include "answers/answers.h"

#include <optional>
#include <string>
#include <string_view>

namespace vrk {

struct RequestTarget {
    std::string Path;      // percent-decoded
    QueryParameters Query; // keys and values percent-decoded, '+' as a blank
};

// Percent-decodes the text; '+' becomes a blank when plusIsBlank. Nothing when an escape
// is not two hexadecimal digits.
std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank);

// Nothing when the target is not in origin form ("/..." or "*") or an escape is broken:
// such a request gets a 400 answer.
std::optional<RequestTarget> ParseRequestTarget(std::string_view target);

} // namespace vrk
