#pragma once

// Compressed forms of the answers and the choice among them by a request's
// Accept-Encoding.

#include <optional>
#include <string>
#include <string_view>

namespace vrk {

enum class ContentCoding { Identity, Gzip, Brotli };

// "gzip", "br"; empty for identity (no Content-Encoding is sent).
std::string_view ContentCodingName(ContentCoding coding);

// gzip at its highest level (no name, no time: the same bytes on every run), and Brotli at
// quality 11 for text; nothing when the result would not be smaller than the input.
std::optional<std::string> GzipSmaller(std::string_view plain);
std::optional<std::string> BrotliSmaller(std::string_view plain);

// The coding an Accept-Encoding value prefers among identity and those offered: the
// highest q-value, "*" for the codings it does not name, "identity" acceptable unless
// excluded (q=0 excludes) and, unnamed, the last choice; equal weights take the smaller
// coding (Brotli, then gzip). No header, an empty one or nothing acceptable: identity.
ContentCoding ChooseCoding(std::optional<std::string_view> acceptEncoding, bool gzipOffered,
                           bool brotliOffered);

// False when the Accept-Encoding value refuses identity ("identity;q=0", or "*;q=0"
// without naming identity).
bool IdentityAcceptable(std::optional<std::string_view> acceptEncoding);

// Whether the Accept-Encoding value accepts the coding at all (a weight above 0; no
// header accepts identity only).
bool CodingAcceptable(std::optional<std::string_view> acceptEncoding, ContentCoding coding);

} // namespace vrk
