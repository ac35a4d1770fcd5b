#pragma once

// The security header lines of the web host's answers: no answer is sniffed into another
// type, no address leaks to other sites, and each kind of page may load only what it uses.

#include <string>
#include <string_view>

namespace vrk {

// On every HTTP answer.
inline constexpr std::string_view CommonSecurityHeaders =
    "X-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n";

// The pages: their pictures and style sheet from the site itself, no script, framed only
// by the site itself.
const std::string& PagePolicyHeaders();

// The live fragments, made to be framed by any club page: pictures from the web host's
// address (base) and the site itself, the inline styles the export writes, no script.
std::string LivePolicyHeaders(std::string_view base);

// Any other HTML (the error pages): nothing to load, not framed.
inline constexpr std::string_view DefaultPolicyHeaders =
    "Content-Security-Policy: default-src 'none'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'\r\n";

inline constexpr std::string_view PolicyHeaderName = "Content-Security-Policy:";

} // namespace vrk
