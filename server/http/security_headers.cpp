/*
 * Builds the Content-Security-Policy header lines. The line for pages is fixed, built once and
 * returned by reference. The line for live fragments adds the origin of the base address to its
 * picture sources.
 */
#include "http/security_headers.h"

namespace vrk {
namespace {

// "https://vrk.example.net" of "https://vrk.example.net/path"; empty when the address has
// no scheme or holds characters a policy source may not.
std::string Origin(std::string_view address) {
    const std::size_t scheme = address.find("://");
    if (scheme == std::string_view::npos || scheme == 0) {
        return {};
    }
    // The search starts past "://" so the scheme's own slashes are not taken. With no later slash,
    // the whole address is the origin.
    const std::size_t end = address.find('/', scheme + 3);
    const std::string_view origin = address.substr(0, end);
    // Blanks, control characters, ';', ',' and quotes would split or end the source list, so such
    // an origin is dropped.
    for (const char c : origin) {
        if (c <= ' ' || c == ';' || c == ',' || c == '\'' ||
            static_cast<unsigned char>(c) >= 0x7F) {
            return {};
        }
    }
    return std::string(origin);
}

} // namespace

const std::string& PagePolicyHeaders() {
    static const std::string headers =
        "Content-Security-Policy: default-src 'none'; img-src 'self'; style-src 'self'; "
        "base-uri 'none'; form-action 'none'; frame-ancestors 'self'\r\n";
    return headers;
}

std::string LivePolicyHeaders(std::string_view base) {
    std::string images = "'self'";
    // With no usable origin, pictures come only from 'self'.
    if (const std::string origin = Origin(base); !origin.empty()) {
        images += ' ' + origin;
    }
    return "Content-Security-Policy: default-src 'none'; img-src " + images +
           "; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors "
           "*\r\n";
}

} // namespace vrk
