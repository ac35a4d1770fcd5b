#pragma once

// The data server's answers, read from the data folder (and the pages and pictures of
// the web host, from the web folder) and kept as finished bytes, and the request
// handling as a plain function of path, query parameters and request headers, so it
// runs without a socket.

#include "answers/coded_forms.h"
#include "answers/content_coding.h"
#include "core/season/league.h"
#include "data/checked_folder.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

// What an answer is, for the request log.
enum class AnswerKind {
    Season,
    NoNewData,
    Blocked,
    Version,
    History,
    Download,
    News,
    NotFound,
    BadRequest,
    Homepage,
    ReportPage,
    DownloadPage,
    DonationPage,
    FanClubPage,
    Picture,      // a file of the web folder
    NotModified,  // 304: the client's copy of a page or picture is current
    LiveFragment, // a table or matchday fragment for club pages
    Status,       // the operator's status answer
};

// "season", "no-new-data", ... as the log writes it.
std::string_view AnswerKindName(AnswerKind kind);

// The season answer of one league.
struct LeagueAnswer {
    std::int32_t DataVersion = 0;
    std::string Coded;      // ToggleHighBit(season text + "<>" + data version)
    std::string SeasonText; // plain, for the TCP answer
    FormsHandle Forms;      // Coded compressed, made after the answer is in service

    bool operator==(const LeagueAnswer&) const = default;
};

// A page or picture of the web host with its validators, ready to send, and its
// compressed forms, made after it is in service (text: gzip; what browsers fetch: Brotli
// too).
struct WebResource {
    std::string Body;
    std::string ContentType;
    std::string ETag;                            // quoted, strong
    std::optional<std::int64_t> ModifiedSeconds; // Unix time of Last-Modified, if sent
    // ETag, Last-Modified, Cache-Control, Vary and Content-Security-Policy as header lines
    std::string Headers;
    FormsHandle Forms;

    bool operator==(const WebResource&) const = default;
};

// Every answer the data folder gives, Windows-1252 bytes. An empty optional means the
// file is missing and its requests answer 404.
class LiveFragments;

// The live fragments of a set of answers (live_fragments.h), for the web host's address.
// Built from the season texts, so two sets with equal texts and address are equal.
struct LiveFragmentSet {
    std::shared_ptr<const LiveFragments> Fragments; // none without an address
    std::string Base;

    bool operator==(const LiveFragmentSet& other) const { return Base == other.Base; }
};

struct Answers {
    std::array<std::optional<LeagueAnswer>, LeagueCapacity> Leagues;
    std::optional<std::string> Version;  // plain
    std::optional<std::string> History;  // plain, LF line ends
    FormsHandle HistoryForms;            // History compressed
    std::optional<std::string> Download; // plain; absolute once the base is known
    std::optional<std::string> News;     // coded

    // The web host's pages, UTF-8 HTML built from the data folder: "/", "/?s=report",
    // "/?s=download".
    // None when the data folder holds none of its files.
    std::optional<WebResource> Homepage;
    std::optional<WebResource> ReportPage;
    std::optional<WebResource> DownloadPage;
    // "/?s=donate", "/?s=fanclub": from the deployment's values.
    std::optional<WebResource> DonationPage;
    std::optional<WebResource> FanClubPage;
    // The files of the web folder by their path below it, "i/n.gif".
    std::map<std::string, WebResource, std::less<>> Pictures;
    LiveFragmentSet Live;

    bool operator==(const Answers&) const = default;
};

// The season text of a season file: its non-empty lines, each without a trailing CR,
// joined with ";".
std::string JoinSeasonLines(std::string_view fileBytes);

// Data version of a season text: FNV-1a (32 bits) of its bytes, masked to 31 bits, 0
// taken as 1. Equal texts give equal versions, on every run.
std::int32_t SeasonDataVersion(std::string_view seasonText);

// The answer of a season text: ToggleHighBit(text + "<>" + version), and the text.
LeagueAnswer MakeLeagueAnswer(std::string_view seasonText);

// The UTF-8 text files, as served (Windows-1252, without a byte order mark):
// the first line without CR and trailing blanks ...
std::string FirstLineText(std::string_view utf8FileBytes);
// ... and all lines without CR, joined with LF, trailing empty lines dropped.
std::string MultiLineText(std::string_view utf8FileBytes);

// The file's bytes, or nothing when it is missing or unreadable.
std::optional<std::string> ReadFileBytes(const std::filesystem::path& file);

// File names in the data folder.
std::string SeasonFileName(eLiga liga); // "liga1.txt" for index 0
inline constexpr std::string_view VersionFileName = "version.txt";
inline constexpr std::string_view HistoryFileName = "history.txt";
inline constexpr std::string_view DownloadFileName = "download.txt";
inline constexpr std::string_view NewsFileName = "news.txt";

// All answers of the data folder, with the pictures of the web folder (none when it is
// empty or missing) and, with the web host's address, the live fragments and the
// download address made absolute against it. The compressed forms are only planned
// (MakeCompressedForms makes them).
Answers LoadAnswers(const std::filesystem::path& dataFolder,
                    const std::filesystem::path& webFolder = {}, std::string_view baseAddress = {});
// The same of data files' bytes as given, unchecked (the server gives the checked ones).
// With the answers these replace, whatever the change left as it was (a league's season
// text with its live fragments, a picture file) is taken over with its compressed forms.
Answers LoadAnswers(const DataFileBytes& files, const std::filesystem::path& webFolder = {},
                    std::string_view baseAddress = {}, const Answers* previous = nullptr);

// Makes every compressed form of the answers still pending (the plain live fragments
// too); false when stopped() said so first.
bool MakeCompressedForms(const Answers& answers, const std::function<bool()>& stopped);

// Query parameters of a request, decoded (the same type as httplib::Params).
using QueryParameters = std::multimap<std::string, std::string>;

inline constexpr std::string_view TextContentType = "text/plain; charset=windows-1252";
inline constexpr std::string_view PageContentType = "text/html; charset=windows-1252";
inline constexpr std::string_view WebPageContentType = "text/html; charset=utf-8";

// The request headers the answers look at, as received; nothing when the request has
// none of that name.
struct RequestHeaders {
    std::optional<std::string_view> Agent = std::nullopt;       // User-Agent
    std::optional<std::string_view> IfNoneMatch = std::nullopt; // If-None-Match
    std::optional<std::string_view> IfModifiedSince = std::nullopt;
    std::optional<std::string_view> AcceptEncoding = std::nullopt;
};

// One answer: Body, ContentType and ExtraHeaders point into the Answers it came from or
// into static storage. A 304 answer has an empty body and no content type; the engine
// sends no body for it nor for HEAD.
struct Reply {
    int Status = 0;
    AnswerKind Kind = AnswerKind::NotFound;
    std::string_view Body;
    std::string_view ContentType;
    // Finished header lines, "Name: value\r\n" each (ETag, Last-Modified,
    // Cache-Control); may be empty.
    std::string_view ExtraHeaders = {};
    // Holds Body and ExtraHeaders when they were built for this request.
    std::shared_ptr<const void> Owned = {};
    // The coding of Body, for Content-Encoding; empty for identity.
    std::string_view ContentEncoding = {};
};

// The small HTML pages of 404 and 400 answers (both say "Seite nicht gefunden").
std::string_view NotFoundPage();
std::string_view BadRequestPage();

// The answer to a GET or HEAD request of the decoded path with its query parameters.
Reply AnswerRequest(const Answers& answers, std::string_view path, const QueryParameters& query,
                    const RequestHeaders& headers);

} // namespace vrk
