/*
 * Builds the cached answers the web host serves. MakeWebResource hashes a body into a strong ETag
 * and assembles its validator, cache and policy header lines, with the ETag line always first so
 * EncodedForm can swap it for a compressed form's own. ResourceReply picks a form through the
 * coded-form helpers, or another made form the client already holds, and IsNotModified chooses
 * between 200 and 304 from If-None-Match or, without it, If-Modified-Since. HttpDate and
 * ParseHttpDate convert Unix seconds to and from the fixed date text through civil-calendar day
 * counts. LoadWebFolder walks the web folder into a map of such resources by slash-separated path,
 * reusing unchanged entries from an earlier load.
 */
#include "answers/web_resources.h"

#include "core/support/numbers.h"
#include "engine/platform.h"
#include "http/http_text.h"
#include "http/security_headers.h"

#include <array>
#include <cstdio>
#include <system_error>

namespace vrk {
namespace {

// Indexed by days since 1970 modulo 7, so day 0 must be the first entry.
constexpr std::array<std::string_view, 7> WeekDays = {"Thu", "Fri", "Sat", "Sun",
                                                      "Mon", "Tue", "Wed"}; // 1970-01-01 first
constexpr std::array<std::string_view, 12> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::int64_t SecondsPerDay = 86400;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back.
constexpr std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // The year is counted from March, so February and its leap day come last; January and February
    // belong to the previous year here.
    year -= month <= 2 ? 1 : 0;
    // Floor division for negative years, so a year before 0 falls into the era below rather than
    // into era 0.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Maps March to 0 through February to 11, and the formula gives the first day of each month
    // within that shifted year.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // E.g. 2000-03-01: year stays 2000, era 5, yearOfEra 0, dayOfYear 0, dayOfEra 0, and 5 ×
    // 146097 − 719468 = 11017, the value the static_assert checks.
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    std::int64_t Year;
    int Month;
    int Day;
};

// Inverse of DaysFromCivil: shifts the count to the start of a March-based era, splits it into era
// and day of era, then recovers year, month and day; a month of 1 or 2 moves the year up by one
// again.
constexpr CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t dayOfEra = days - era * 146097;
    const std::int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}
// Pins both conversions at the epoch and at one March date at compile time, so a change to either
// formula fails the build.
static_assert(DaysFromCivil(1970, 1, 1) == 0 && DaysFromCivil(2000, 3, 1) == 11017);
static_assert(CivilFromDays(11017).Year == 2000 && CivilFromDays(11017).Month == 3);

// Xor-then-multiply hash over each byte; equal bodies always give equal values, which
// MakeWebResource prints as the ETag.
std::uint64_t Fnv1a64(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Digits only, exactly as many as the text has; nothing otherwise.
bool ETagListNames(std::string_view list, std::string_view etag) {
    // Walks the comma-separated If-None-Match list: "*" matches anything, and a tag with the W/
    // prefix is compared without it. Quotes stay part of each tag, so etag must carry its quotes,
    // as the resources store it. An empty list matches nothing.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        std::string_view tag = TrimOptionalWhitespace(list.substr(0, comma));
        // After the last tag, npos leaves an empty rest and ends the loop.
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        if (tag == "*") {
            return true;
        }
        // If-None-Match compares weakly: a weak tag of the same value matches.
        if (tag.starts_with("W/")) {
            tag.remove_prefix(2);
        }
        if (tag == etag) {
            return true;
        }
    }
    return false;
}

// True when any component starts with a dot, so both dot files and everything below a dot folder
// are left out.
bool IsHidden(const std::filesystem::path& relative) {
    for (const std::filesystem::path& part : relative) {
        if (part.native().starts_with('.')) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string HttpDate(std::int64_t unixSeconds) {
    std::int64_t days = unixSeconds / SecondsPerDay;
    std::int64_t seconds = unixSeconds % SecondsPerDay;
    // Division truncates toward zero, so a negative time leaves negative seconds and a day is
    // borrowed: −1 gives day −1 and 86399 seconds, "Wed, 31 Dec 1969 23:59:59 GMT".
    if (seconds < 0) {
        seconds += SecondsPerDay;
        --days;
    }
    const CivilDate date = CivilFromDays(days);
    // The modulo is taken twice to keep the index within 0 to 6 for negative day counts.
    const std::size_t weekDay = static_cast<std::size_t>(((days % 7) + 7) % 7);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04lld %02d:%02d:%02d GMT",
                  WeekDays[weekDay].data(), date.Day,
                  Months[static_cast<std::size_t>(date.Month - 1)].data(),
                  static_cast<long long>(date.Year), static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

std::optional<std::int64_t> ParseHttpDate(std::string_view text) {
    // "Sun, 06 Nov 1994 08:49:37 GMT": fixed positions.
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT") {
        return std::nullopt;
    }
    // The weekday letters are never compared; only the layout around them is checked.
    std::optional<int> month;
    for (std::size_t k = 0; k < Months.size(); ++k) {
        if (Months[k] == text.substr(8, 3)) {
            month = static_cast<int>(k + 1);
        }
    }
    const std::optional<int> day = ReadDigits(text.substr(5, 2));
    const std::optional<int> year = ReadDigits(text.substr(12, 4));
    const std::optional<int> hour = ReadDigits(text.substr(17, 2));
    const std::optional<int> minute = ReadDigits(text.substr(20, 2));
    const std::optional<int> second = ReadDigits(text.substr(23, 2));
    // The day is bounded by 1 to 31 whatever the month, and a second of 60 is let through.
    if (!month || !day || !year || !hour || !minute || !second || *day < 1 || *day > 31 ||
        *hour > 23 || *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    // E.g. "Sun, 06 Nov 1994 08:49:37 GMT" gives 9075 days, and 9075 × 86400 + 8 × 3600 + 49 × 60
    // + 37 = 784111777.
    return DaysFromCivil(*year, *month, *day) * SecondsPerDay + *hour * 3600 + *minute * 60 +
           *second;
}

WebResource MakeWebResource(std::string body, std::string_view contentType,
                            std::optional<std::int64_t> modifiedSeconds,
                            std::string_view cacheControl, std::string_view policyHeaders,
                            bool brotliOnRequest) {
    WebResource resource;
    resource.ContentType = contentType;
    resource.ModifiedSeconds = modifiedSeconds;
    // Only HTML counts as a page: it gets the default policy lines when none are given.
    const bool page = contentType.starts_with("text/html");
    if (policyHeaders.empty() && page) {
        policyHeaders = PagePolicyHeaders();
    }
    // The first flag is set for every text type, the second for HTML and CSS; PlanForms decides
    // from them which compressed forms to plan.
    resource.Forms = PlanForms(contentType.starts_with("text/"),
                               page || contentType.starts_with("text/css"), brotliOnRequest);
    // 16 hex digits, two quotes and the terminator need 19 bytes; the quotes belong to the ETag,
    // as If-None-Match sends them.
    char tag[24];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(Fnv1a64(body)));
    resource.ETag = tag;
    resource.Body = std::move(body);
    // The ETag line must stay first: EncodedForm replaces everything up to the first CRLF with the
    // form's own ETag line.
    resource.Headers = "ETag: " + resource.ETag + "\r\n";
    if (modifiedSeconds) {
        resource.Headers += "Last-Modified: " + HttpDate(*modifiedSeconds) + "\r\n";
    }
    resource.Headers += "Cache-Control: " + std::string(cacheControl) + "\r\n";
    // Planned forms vary the answer even before they are made.
    if (resource.Forms.Forms) {
        resource.Headers += "Vary: Accept-Encoding\r\n";
    }
    resource.Headers += policyHeaders;
    return resource;
}

EncodedBody EncodedForm(const WebResource& resource, std::string bytes, std::string_view suffix) {
    EncodedBody coded;
    coded.Body = std::move(bytes);
    coded.ETag = resource.ETag;
    // The suffix goes before the closing quote, so "0123456789abcdef" in quotes with "-gz" becomes
    // "0123456789abcdef-gz" in quotes; this needs a non-empty ETag, which MakeWebResource always
    // gives.
    coded.ETag.insert(coded.ETag.size() - 1, suffix);
    // The ETag line comes first in the resource's lines.
    const std::size_t firstLineEnd = resource.Headers.find("\r\n");
    coded.Headers = "ETag: " + coded.ETag + "\r\n" +
                    (firstLineEnd == std::string::npos ? std::string()
                                                       : resource.Headers.substr(firstLineEnd + 2));
    return coded;
}

FormBytes ResourceFormBytes(const WebResource& resource) {
    // Captures the resource by reference, so each call compresses its Body as it is then; when the
    // compressor gives nothing, no form is returned.
    return [&resource](ContentCoding coding) -> std::optional<EncodedBody> {
        const bool brotli = coding == ContentCoding::Brotli;
        std::optional<std::string> bytes =
            brotli ? BrotliSmaller(resource.Body) : GzipSmaller(resource.Body);
        if (!bytes) {
            return std::nullopt;
        }
        // Any coding other than Brotli is made with gzip and gets the "-gz" suffix.
        return EncodedForm(resource, std::move(*bytes), brotli ? "-br" : "-gz");
    };
}

FormBytes TextFormBytes(std::string_view plain) {
    return [plain](ContentCoding coding) -> std::optional<EncodedBody> {
        std::optional<std::string> bytes =
            coding == ContentCoding::Brotli ? BrotliSmaller(plain) : GzipSmaller(plain);
        if (!bytes) {
            return std::nullopt;
        }
        // Text forms carry only the bytes; their ETag and header lines stay empty.
        return EncodedBody{std::move(*bytes), {}, {}};
    };
}

bool MakeResourceForms(const WebResource& resource, const std::function<bool()>& stopped) {
    // The maker refers to the resource, which must stay alive until MakePendingForms returns.
    return MakePendingForms(resource.Forms, ResourceFormBytes(resource), stopped);
}

bool IsNotModified(std::string_view etag, std::optional<std::int64_t> modifiedSeconds,
                   const RequestHeaders& headers) {
    // If-None-Match decides alone when present, even when it names no current tag;
    // If-Modified-Since counts only without it and only for a resource with a time.
    if (headers.IfNoneMatch) {
        return ETagListNames(*headers.IfNoneMatch, etag);
    }
    if (headers.IfModifiedSince && modifiedSeconds) {
        const std::optional<std::int64_t> since =
            ParseHttpDate(TrimOptionalWhitespace(*headers.IfModifiedSince));
        // An unparsable date gives false; a resource modified at or before the client's date is
        // current, e.g. modified 100 and since 100 gives true.
        return since && *modifiedSeconds <= *since;
    }
    return false;
}

bool IsNotModified(const WebResource& resource, const RequestHeaders& headers) {
    return IsNotModified(resource.ETag, resource.ModifiedSeconds, headers);
}

Reply ResourceReply(AnswerKind kind, const WebResource& resource, const RequestHeaders& headers,
                    bool waitForForm) {
    const ChosenForm chosen = ChooseForm(resource.Forms, headers.AcceptEncoding,
                                         ResourceFormBytes(resource), waitForForm);
    // A client that stored another form while the forms were being made (the plain one,
    // or gzip before Brotli existed) keeps it: it is still current and acceptable to it.
    if (headers.IfNoneMatch &&
        !IsNotModified(chosen.Coded != nullptr ? chosen.Coded->ETag : resource.ETag,
                       resource.ModifiedSeconds, headers)) {
        // Tries each other coding that exists (identity always, the others once made) and that
        // Accept-Encoding allows; the first whose ETag the client lists is answered by the other
        // overload, which then sends 304 with that form's lines.
        for (const ContentCoding coding :
             {ContentCoding::Identity, ContentCoding::Gzip, ContentCoding::Brotli}) {
            const EncodedBody* stored =
                resource.Forms.Forms ? resource.Forms.Forms->Made(coding) : nullptr;
            const bool exists = coding == ContentCoding::Identity || stored != nullptr;
            if (coding == chosen.Coding || !exists ||
                !CodingAcceptable(headers.AcceptEncoding, coding)) {
                continue;
            }
            if (ETagListNames(*headers.IfNoneMatch,
                              stored != nullptr ? stored->ETag : resource.ETag)) {
                return ResourceReply(kind, resource, coding, stored, headers);
            }
        }
    }
    // Otherwise the chosen form answers, as 304 when the client already holds it.
    return ResourceReply(kind, resource, chosen.Coding, chosen.Coded, headers);
}

Reply ResourceReply(AnswerKind kind, const WebResource& resource, ContentCoding coding,
                    const EncodedBody* coded, const RequestHeaders& headers) {
    // Validator and header lines come from the form itself, so a 304 for the gzip form carries the
    // gzip ETag and its Vary line.
    const std::string_view etag = coded != nullptr ? coded->ETag : resource.ETag;
    const std::string_view lines = coded != nullptr ? coded->Headers : resource.Headers;
    if (IsNotModified(etag, resource.ModifiedSeconds, headers)) {
        // A 304 has no body and no content type but keeps the validator and cache lines.
        return {304, AnswerKind::NotModified, {}, {}, lines};
    }
    // A content coding is named only for a coded form; identity names none.
    return {200,
            kind,
            coded != nullptr ? coded->Body : resource.Body,
            resource.ContentType,
            lines,
            {},
            coded != nullptr ? ContentCodingName(coding) : std::string_view()};
}

std::string_view WebContentType(std::string_view fileName) {
    struct Type {
        std::string_view Ending;
        std::string_view ContentType;
    };
    static constexpr std::array<Type, 6> Types = {{
        {".gif", "image/gif"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".css", "text/css; charset=utf-8"},
        {".txt", "text/plain; charset=utf-8"},
        {".deb", "application/vnd.debian.binary-package"},
    }};
    for (const Type& type : Types) {
        // The name must be longer than the ending, so a bare ".png" is not served; the match is
        // case-sensitive, so "A.PNG" is not served either.
        if (fileName.size() > type.Ending.size() && fileName.ends_with(type.Ending)) {
            return type.ContentType;
        }
    }
    return {};
}

std::map<std::string, WebResource, std::less<>>
LoadWebFolder(const std::filesystem::path& webFolder,
              const std::map<std::string, WebResource, std::less<>>* previous) {
    std::map<std::string, WebResource, std::less<>> files;
    // An empty path means there is no web folder, and nothing is walked.
    if (webFolder.empty()) {
        return files;
    }
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(
        webFolder, std::filesystem::directory_options::skip_permission_denied, error);
    // Any iteration error ends the walk and keeps the files found so far; folders denied by
    // permission are skipped instead of ending it.
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end;
         walk.increment(error)) {
        const std::filesystem::directory_entry& entry = *walk;
        const std::filesystem::path relative = entry.path().lexically_relative(webFolder);
        std::error_code statusError;
        // is_regular_file follows links, so the is_symlink test is what keeps linked files out; a
        // status error counts as not regular.
        if (!entry.is_regular_file(statusError) || entry.is_symlink(statusError) ||
            IsHidden(relative)) {
            continue;
        }
        const std::string name = relative.generic_string();
        const std::string_view contentType = WebContentType(name);
        const auto status = platform::StatFile(entry.path());
        // Files without a known ending or above MaxWebFileBytes are skipped before any byte is
        // read.
        if (contentType.empty() || !status || status->Size > MaxWebFileBytes) {
            continue;
        }
        std::optional<std::string> bytes = ReadFileBytes(entry.path());
        if (!bytes) {
            continue;
        }
        // Nanoseconds are cut to whole seconds, the precision of Last-Modified and
        // If-Modified-Since.
        const std::int64_t modified = status->ModifiedNs / 1'000'000'000;
        const auto earlier =
            previous != nullptr ? previous->find(name) : decltype(previous->find(name))();
        // Reusing the earlier entry keeps the forms already made for it; time and bytes must both
        // match, so a file rewritten within the same second with other bytes is rebuilt.
        if (previous != nullptr && earlier != previous->end() &&
            earlier->second.ModifiedSeconds == modified && earlier->second.Body == *bytes) {
            files.emplace(name, earlier->second);
        } else {
            files.emplace(name, MakeWebResource(std::move(*bytes), contentType, modified,
                                                PictureCacheControl));
        }
        // Stops once the map holds MaxWebFiles entries; which files make the count follows the
        // walk's order.
        if (files.size() == MaxWebFiles) {
            break;
        }
    }
    return files;
}

} // namespace vrk
