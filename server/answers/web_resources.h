#pragma once

// The web host's resources: validators and cache lifetimes, conditional requests, HTTP
// dates, and the files of the web folder (the pictures the build renders).

#include "answers/answers.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

// Pages change with the data folder: a short lifetime, revalidated by their ETag.
inline constexpr std::string_view PageCacheControl = "public, max-age=300";
// Pictures change only with a new build.
inline constexpr std::string_view PictureCacheControl = "public, max-age=86400";
// Season data, program information and error pages: a browser keeps no copy.
inline constexpr std::string_view NoStoreHeaders = "Cache-Control: no-store\r\n";
// The season path answers by agent (the program's or another): a cache that keys by
// anything less than the agent must not share them (docs/deployment.md).
// They are compressed too: the coding varies by Accept-Encoding.
inline constexpr std::string_view SeasonHeaders =
    "Cache-Control: no-store\r\nVary: User-Agent, Accept-Encoding\r\n";
// A no-store text that is sent compressed to whoever accepts it.
inline constexpr std::string_view NoStoreCodedHeaders =
    "Cache-Control: no-store\r\nVary: Accept-Encoding\r\n";

// The resource with its strong ETag (a hash of the body), Last-Modified when a time is
// given, the cache lifetime and its planned compressed forms, each to get an ETag of its
// own, with "Vary: Accept-Encoding": gzip for text, Brotli for what browsers fetch (HTML,
// CSS), made on request only with brotliOnRequest. policyHeaders are added as they are;
// an HTML page without them gets the pages' policy (security_headers.h).
WebResource MakeWebResource(std::string body, std::string_view contentType,
                            std::optional<std::int64_t> modifiedSeconds,
                            std::string_view cacheControl, std::string_view policyHeaders = {},
                            bool brotliOnRequest = false);

// A compressed form of a resource's body: the resource's ETag with the suffix ("-br")
// inside the quotes, its other header lines as they are.
EncodedBody EncodedForm(const WebResource& resource, std::string bytes, std::string_view suffix);

// The makers of the compressed forms of a resource (with validators) and of a text
// (without); both refer to the body, which must outlive them.
FormBytes ResourceFormBytes(const WebResource& resource);
FormBytes TextFormBytes(std::string_view plain);

// Makes the resource's pending forms; false when stopped first.
bool MakeResourceForms(const WebResource& resource, const std::function<bool()>& stopped);

// "Sun, 06 Nov 1994 08:49:37 GMT" of Unix seconds.
std::string HttpDate(std::int64_t unixSeconds);

// The Unix seconds of an IMF-fixdate as above; nothing for any other text.
std::optional<std::int64_t> ParseHttpDate(std::string_view text);

// True when the client's copy is current: If-None-Match names the ETag (or is "*"), or,
// without If-None-Match, If-Modified-Since is not older than the resource.
bool IsNotModified(std::string_view etag, std::optional<std::int64_t> modifiedSeconds,
                   const RequestHeaders& headers);

// The answer of a resource in the coding the request's Accept-Encoding prefers among the
// forms made (coded_forms.h): 200 with that body, or 304 when the client's copy of that
// coding is current. waitForForm makes the preferred form at once when it is pending.
Reply ResourceReply(AnswerKind kind, const WebResource& resource, const RequestHeaders& headers,
                    bool waitForForm = false);

// The same for a form chosen by the caller: coded is nullptr for identity.
Reply ResourceReply(AnswerKind kind, const WebResource& resource, ContentCoding coding,
                    const EncodedBody* coded, const RequestHeaders& headers);

// The content type a file of the web folder is served with; empty for a name that is
// not served.
std::string_view WebContentType(std::string_view fileName);

// Limits of the web folder: bigger files, and files beyond the count, are not served.
inline constexpr std::uintmax_t MaxWebFileBytes = 64u * 1024 * 1024;
inline constexpr std::size_t MaxWebFiles = 4096;

// The served files below the folder by their path with "/" ("i/t/a/222.gif"); an empty
// or missing folder gives none. Symbolic links and hidden files are left out. A file
// of previous with the same bytes and time is taken over with its made forms.
std::map<std::string, WebResource, std::less<>>
LoadWebFolder(const std::filesystem::path& webFolder,
              const std::map<std::string, WebResource, std::less<>>* previous = nullptr);

} // namespace vrk
