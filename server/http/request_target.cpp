/*
 * Splits an origin-form target at its first '?' and percent-decodes the path, where '+' stays as
 * it is. It then cuts the query at '#' and at each '&', and decodes each key and value with '+' as
 * a blank. One broken escape anywhere fails the whole target.
 */
#include "http/request_target.h"

#include "core/support/numbers.h"

namespace vrk {

std::optional<std::string> PercentDecode(std::string_view text, bool plusIsBlank) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '%') {
            // A '%' needs two characters after it, so "%4" at the end of the text fails.
            if (k + 2 >= text.size()) {
                return std::nullopt;
            }
            const int high = HexDigitValue(text[k + 1]);
            const int low = HexDigitValue(text[k + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // Example: "%2F" gives 2 * 16 + 15 = 47, a '/', and the two digits are then skipped.
            decoded += static_cast<char>(high * 16 + low);
            k += 2;
        } else if (c == '+' && plusIsBlank) {
            decoded += ' ';
        } else {
            decoded += c;
        }
    }
    return decoded;
}

std::optional<RequestTarget> ParseRequestTarget(std::string_view target) {
    // "*" passes with no '?', so its path is "*" and its query is empty.
    if (target.empty() || (target.front() != '/' && target != "*")) {
        return std::nullopt;
    }
    const std::size_t mark = target.find('?');
    std::optional<std::string> path = PercentDecode(target.substr(0, mark), false);
    if (!path) {
        return std::nullopt;
    }
    RequestTarget parsed{std::move(*path), {}};
    if (mark == std::string_view::npos) {
        return parsed;
    }
    std::string_view query = target.substr(mark + 1);
    // A fragment never reaches a server, but a client that sends one meant no query there.
    query = query.substr(0, query.find('#'));
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        // The last pair has no '&' after it, so the rest becomes empty and the loop ends.
        query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
        if (pair.empty()) {
            continue; // "a=1&&b=2"
        }
        const std::size_t equals = pair.find('=');
        std::optional<std::string> key = PercentDecode(pair.substr(0, equals), true);
        // A pair without '=' is a key with an empty value: "flag" gives flag with "".
        std::optional<std::string> value = equals == std::string_view::npos
                                               ? std::string()
                                               : PercentDecode(pair.substr(equals + 1), true);
        if (!key || !value) {
            return std::nullopt;
        }
        parsed.Query.emplace(std::move(*key), std::move(*value));
    }
    return parsed;
}

} // namespace vrk
