#pragma once

#include <string_view>

namespace vrk {

// A header field's element without the blanks and tabs HTTP allows around it.
inline std::string_view TrimOptionalWhitespace(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace vrk
