/*
 * Turns the data files' bytes into an Answers set of finished bodies and answers requests from
 * that set. LoadAnswers joins each season file into one text, versions and codes it, reads the
 * text files into Windows-1252, loads the web folder, builds live fragments once a base address is
 * known and renders the HTML pages. Wherever a part equals the previous set's, the earlier object
 * is reused so its compressed forms carry over. MakeCompressedForms later fills the planned forms
 * in a fixed order and can be stopped. AnswerRequest dispatches by path to the season, page,
 * program information, news, live and web folder replies.
 */
#include "answers/answers.h"

#include "answers/live_fragments.h"
#include "answers/pages.h"
#include "answers/web_resources.h"
#include "core/net/protocol.h"
#include "core/season/cp1252.h"
#include "core/season/text_coding.h"
#include "core/support/product.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <vector>

namespace vrk {
namespace {

// Dropped from the start of the UTF-8 text files before their lines are taken, so it never reaches
// the first line.
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

// "/a/b.php?k=v" -> "/a/b.php", "k", "v".
constexpr std::string_view PathPart(std::string_view target) {
    // With no '?', find gives npos and substr keeps the whole target.
    return target.substr(0, target.find('?'));
}
constexpr std::string_view QueryPart(std::string_view target) {
    const std::size_t mark = target.find('?');
    // "/a/b.php?k=v" gives "k=v"; a target without '?' gives an empty query.
    return mark == std::string_view::npos ? std::string_view() : target.substr(mark + 1);
}
constexpr std::string_view QueryKey(std::string_view target) {
    const std::string_view query = QueryPart(target);
    // Without '=', the whole query counts as the key.
    return query.substr(0, query.find('='));
}

// The three program information requests share one path and one parameter.
constexpr std::string_view ProgramInfoPath = PathPart(LatestVersionPath);
constexpr std::string_view ProgramInfoKey = QueryKey(LatestVersionPath);
static_assert(PathPart(HistoryPath) == ProgramInfoPath &&
              PathPart(DownloadLinkPath) == ProgramInfoPath);
static_assert(QueryKey(HistoryPath) == ProgramInfoKey &&
              QueryKey(DownloadLinkPath) == ProgramInfoKey);
static_assert(!ProgramInfoKey.empty());

// Parameters of a season data request (see SeasonDataRequestPath).
constexpr std::string_view LeagueKey = "l";
constexpr std::string_view DataVersionKey = "ui";

// The value of a decimal number "-?[0-9]+", saturated at the 64-bit limits; nothing
// when the text is something else.
std::optional<std::int64_t> DecimalValue(std::string_view text) {
    // An empty text is refused here, before from_chars sees it.
    if (text.empty()) {
        return std::nullopt;
    }
    const char* const first = text.data();
    const char* const last = first + text.size();
    std::int64_t value = 0;
    // from_chars takes a leading '-' but no '+' or blanks, and end must reach last, so "12a" or "
    // 12" give nothing.
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc::invalid_argument || end != last) {
        return std::nullopt;
    }
    // An out-of-range value still consumes all its digits: "99999999999999999999" gives INT64_MAX
    // and the same digits after '-' give INT64_MIN.
    if (error == std::errc::result_out_of_range) {
        return text.front() == '-' ? std::numeric_limits<std::int64_t>::min()
                                   : std::numeric_limits<std::int64_t>::max();
    }
    return value;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with(Utf8ByteOrderMark)) {
        text.remove_prefix(Utf8ByteOrderMark.size());
    }
    return text;
}

// The lines of a text, split at LF, each without one trailing CR.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    // The loop stops on empty text, so a final LF adds no empty line: "a\r\nb\n" gives "a", "b",
    // while "a\n\nb" keeps the empty middle line.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Only one CR goes, so "a\r\r" leaves "a\r".
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

const std::string& CodedNoNewData() {
    // Coded once and kept for the program's life, so replies can point their body at it.
    static const std::string coded = ToggleHighBit(NoNewDataMarker);
    return coded;
}

const std::string& CodedBlockedClient() {
    static const std::string coded = ToggleHighBit(BlockedClientMarker);
    return coded;
}

// One line: the program reads only the first line of some answers and must still see
// that the page is missing.
std::string ErrorPage(std::string_view title, std::string_view utf8Explanation) {
    std::string page = "<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"windows-1252\">"
                       "<title>";
    page += title;
    page += "</title></head><body><h1>";
    page += PageNotFoundText;
    page += "</h1><p>";
    // The explanation is converted to match the page's windows-1252 charset; the title is inserted
    // as given.
    page += Utf8ToCp1252(utf8Explanation);
    page += "</p></body></html>";
    return page;
}

Reply NotFound() {
    // The 404 and 400 bodies point at static pages, so these replies stay valid after any Answers
    // set is dropped.
    return {404, AnswerKind::NotFound, NotFoundPage(), PageContentType, NoStoreHeaders};
}

Reply TextReply(AnswerKind kind, const std::optional<std::string>& text) {
    // A missing file answers 404, not an empty 200.
    if (!text) {
        return NotFound();
    }
    return {200, kind, *text, TextContentType, NoStoreHeaders};
}

Reply BadRequest() {
    return {400, AnswerKind::BadRequest, BadRequestPage(), PageContentType, NoStoreHeaders};
}

Reply WebReply(AnswerKind kind, const WebResource& resource, const RequestHeaders& headers) {
    return ResourceReply(kind, resource, headers);
}

Reply WebReply(AnswerKind kind, const std::optional<WebResource>& page,
               const RequestHeaders& headers) {
    if (!page) {
        return NotFound();
    }
    return WebReply(kind, *page, headers);
}

// "/" is the homepage; "/?s=report", "/?s=download", "/?s=donate" and "/?s=fanclub" the
// other pages. Other
// parameters (a link tracker's, a cache breaker) change nothing.
Reply PageReply(const Answers& answers, const QueryParameters& query,
                const RequestHeaders& headers) {
    const std::string key(PageKey);
    // Two "s" parameters answer 404 even when both name a known page, as does an unknown name.
    const std::size_t names = query.count(key);
    if (names == 0) {
        return WebReply(AnswerKind::Homepage, answers.Homepage, headers);
    }
    const std::string& name = query.find(key)->second;
    if (names == 1 && name == ReportPageName) {
        return WebReply(AnswerKind::ReportPage, answers.ReportPage, headers);
    }
    if (names == 1 && name == DownloadPageName) {
        return WebReply(AnswerKind::DownloadPage, answers.DownloadPage, headers);
    }
    if (names == 1 && name == DonationPageName) {
        return WebReply(AnswerKind::DonationPage, answers.DonationPage, headers);
    }
    if (names == 1 && name == FanClubPageName) {
        return WebReply(AnswerKind::FanClubPage, answers.FanClubPage, headers);
    }
    return NotFound();
}

bool IsClientAgent(std::optional<std::string_view> agent) {
    // The agent's first AgentPrefix.size() bytes, after ToggleHighBit, must equal AgentPrefix; a
    // missing or shorter agent fails.
    return agent && agent->size() >= AgentPrefix.size() &&
           ToggleHighBit(agent->substr(0, AgentPrefix.size())) == AgentPrefix;
}

// A no-store text in the coding the request prefers, gzip or identity.
Reply CodedTextReply(AnswerKind kind, const std::string& plain, const FormsHandle& forms,
                     std::string_view lines, std::optional<std::string_view> acceptEncoding) {
    // When ChooseForm returns a coded form, its body goes out with its Content-Encoding; otherwise
    // the plain bytes are sent with the same header lines.
    const ChosenForm chosen = ChooseForm(forms, acceptEncoding, TextFormBytes(plain));
    if (chosen.Coded != nullptr) {
        return {200,
                kind,
                chosen.Coded->Body,
                TextContentType,
                lines,
                {},
                ContentCodingName(chosen.Coding)};
    }
    return {200, kind, plain, TextContentType, lines};
}

Reply SeasonReply(const Answers& answers, const QueryParameters& query,
                  const RequestHeaders& headers) {
    const std::optional<std::string_view> agent = headers.Agent;
    if (!IsClientAgent(agent)) {
        // A non-client agent gets status 200 with the coded blocked marker, not an error status.
        return {200, AnswerKind::Blocked, CodedBlockedClient(), TextContentType, SeasonHeaders};
    }
    const auto league = query.find(std::string(LeagueKey));
    const auto version = query.find(std::string(DataVersionKey));
    // The multimap counts duplicates, so exactly "l" and "ui", each once, pass; a repeated or
    // extra parameter answers 400.
    if (query.size() != 2 || league == query.end() || version == query.end()) {
        return BadRequest();
    }
    const std::optional<std::int64_t> number = DecimalValue(league->second);
    const std::optional<std::int64_t> clientVersion = DecimalValue(version->second);
    if (!number || !clientVersion) {
        return BadRequest();
    }
    // League numbers are 1-based: "l=1" reads Leagues[0]; 0, negatives and numbers above
    // LeagueCapacity, saturated ones included, answer 404.
    if (*number < 1 || *number > LeagueCapacity) {
        return NotFound();
    }
    const std::optional<LeagueAnswer>& answer =
        answers.Leagues[static_cast<std::size_t>(*number - 1)];
    if (!answer) {
        return NotFound();
    }
    // The client sends the data version it holds; an equal version gets only the coded no-new-data
    // marker instead of the season.
    if (*clientVersion == answer->DataVersion) {
        return {200, AnswerKind::NoNewData, CodedNoNewData(), TextContentType, SeasonHeaders};
    }
    return CodedTextReply(AnswerKind::Season, answer->Coded, answer->Forms, SeasonHeaders,
                          headers.AcceptEncoding);
}

Reply ProgramInfoReply(const Answers& answers, const QueryParameters& query,
                       const RequestHeaders& headers) {
    // Exactly one parameter, named ProgramInfoKey; anything else answers 400.
    if (query.size() != 1 || query.begin()->first != ProgramInfoKey) {
        return BadRequest();
    }
    const std::optional<std::int64_t> number = DecimalValue(query.begin()->second);
    if (!number) {
        return BadRequest();
    }
    // Rebuilding the target from the parsed number normalizes it: a value of "007" becomes "7" and
    // "-0" becomes "0" before the comparison with the three known targets.
    const std::string target = std::string(ProgramInfoPath) + '?' + std::string(ProgramInfoKey) +
                               '=' + std::to_string(*number);
    if (target == LatestVersionPath) {
        return TextReply(AnswerKind::Version, answers.Version);
    }
    if (target == HistoryPath) {
        if (!answers.History) {
            return NotFound();
        }
        // Unlike version and download, history may be sent compressed, with NoStoreCodedHeaders as
        // its header lines.
        return CodedTextReply(AnswerKind::History, *answers.History, answers.HistoryForms,
                              NoStoreCodedHeaders, headers.AcceptEncoding);
    }
    if (target == DownloadLinkPath) {
        return TextReply(AnswerKind::Download, answers.Download);
    }
    return NotFound();
}

} // namespace

std::string_view AnswerKindName(AnswerKind kind) {
    switch (kind) {
    case AnswerKind::Season:
        return "season";
    case AnswerKind::NoNewData:
        return "no-new-data";
    case AnswerKind::Blocked:
        return "blocked";
    case AnswerKind::Version:
        return "version";
    case AnswerKind::History:
        return "history";
    case AnswerKind::Download:
        return "download";
    case AnswerKind::News:
        return "news";
    case AnswerKind::NotFound:
        return "not-found";
    case AnswerKind::BadRequest:
        return "bad-request";
    case AnswerKind::Homepage:
        return "homepage";
    case AnswerKind::ReportPage:
        return "report-page";
    case AnswerKind::DownloadPage:
        return "download-page";
    case AnswerKind::DonationPage:
        return "donation-page";
    case AnswerKind::FanClubPage:
        return "fanclub-page";
    case AnswerKind::Picture:
        return "picture";
    case AnswerKind::NotModified:
        return "not-modified";
    case AnswerKind::LiveFragment:
        return "live-fragment";
    case AnswerKind::Status:
        return "status";
    }
    // Reached only for a value outside the enumerators.
    return "unknown";
}

std::string JoinSeasonLines(std::string_view fileBytes) {
    std::string text;
    // The result is never longer than the input, since each ';' stands in for at least one removed
    // LF.
    text.reserve(fileBytes.size());
    // Empty lines are skipped, so "a\r\n\nb\n" gives "a;b" and an empty file gives "".
    for (const std::string_view line : SplitLines(fileBytes)) {
        if (line.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += ';';
        }
        text += line;
    }
    return text;
}

std::int32_t SeasonDataVersion(std::string_view seasonText) {
    std::uint32_t hash = 2166136261u;
    for (const char ch : seasonText) {
        hash ^= static_cast<std::uint8_t>(ch);
        hash *= 16777619u;
    }
    // Masking to 31 bits keeps the version non-negative as an int32_t; a zero result becomes 1, so
    // every version is at least 1.
    const auto version = static_cast<std::int32_t>(hash & 0x7FFFFFFFu);
    return version == 0 ? 1 : version;
}

LeagueAnswer MakeLeagueAnswer(std::string_view seasonText) {
    LeagueAnswer answer;
    answer.DataVersion = SeasonDataVersion(seasonText);
    std::string plain(seasonText);
    plain += VersionSeparator;
    plain += std::to_string(answer.DataVersion);
    // The whole line, text plus VersionSeparator plus the decimal version, is coded; SeasonText
    // keeps the text plain.
    answer.Coded = ToggleHighBit(plain);
    answer.SeasonText = seasonText;
    // Forms are only planned here; MakeCompressedForms makes them once the set is in service.
    answer.Forms = PlanForms(true, false);
    return answer;
}

std::string FirstLineText(std::string_view utf8FileBytes) {
    const std::vector<std::string_view> lines = SplitLines(WithoutByteOrderMark(utf8FileBytes));
    std::string_view line = lines.empty() ? std::string_view() : lines.front();
    // Also trims CRs beyond the one SplitLines removed, so "1.2 \t\r\r" gives "1.2"; leading
    // blanks stay.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return Utf8ToCp1252(line);
}

std::string MultiLineText(std::string_view utf8FileBytes) {
    std::vector<std::string_view> lines = SplitLines(WithoutByteOrderMark(utf8FileBytes));
    // Only trailing empty lines go: "a\n\nb\n\n" gives "a\n\nb".
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::string text;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            text += '\n';
        }
        text += lines[k];
    }
    return Utf8ToCp1252(text);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file) {
    std::error_code error;
    // The error_code overload does not throw; a missing path, a folder or a failed query all give
    // nothing.
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only bad() counts, since eof and fail are expected after reading to the end.
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

std::string SeasonFileName(eLiga liga) {
    // The league index is 0-based, so the name's number is one higher.
    return "liga" + std::to_string(liga + 1) + ".txt";
}

Answers LoadAnswers(const std::filesystem::path& dataFolder, const std::filesystem::path& webFolder,
                    std::string_view baseAddress) {
    DataFileBytes files;
    for (int file = 0; file < DataFileCount; ++file) {
        // Files are read as they are, without any check; a missing one stays empty.
        files[static_cast<std::size_t>(file)] = ReadFileBytes(dataFolder / DataFileName(file));
    }
    return LoadAnswers(files, webFolder, baseAddress);
}

Answers LoadAnswers(const DataFileBytes& files, const std::filesystem::path& webFolder,
                    std::string_view baseAddress, const Answers* previous) {
    Answers answers;
    for (int liga = 0; liga < LeagueCapacity; ++liga) {
        const auto index = static_cast<std::size_t>(liga);
        if (const auto& bytes = files[index]) {
            std::string text = JoinSeasonLines(*bytes);
            // An equal season text reuses the previous league answer whole, with its data version
            // and made forms.
            if (previous != nullptr && previous->Leagues[index] &&
                previous->Leagues[index]->SeasonText == text) {
                answers.Leagues[index] = previous->Leagues[index]; // with its made forms
            } else {
                answers.Leagues[index] = MakeLeagueAnswer(text);
            }
        }
    }
    // Finds the non-league files by name and returns a reference into files, so nothing is copied.
    const auto text = [&files](std::string_view name) -> const std::optional<std::string>& {
        for (int file = LeagueCapacity; file < DataFileCount; ++file) {
            if (DataFileName(file) == name) {
                return files[static_cast<std::size_t>(file)];
            }
        }
        return files.front(); // not reached: every name is a data file's
    };
    if (const auto& bytes = text(VersionFileName)) {
        answers.Version = FirstLineText(*bytes);
    }
    if (const auto& bytes = text(HistoryFileName)) {
        answers.History = MultiLineText(*bytes);
    }
    if (const auto& bytes = text(DownloadFileName)) {
        // The program opens the answer as it is, so a relative address in the file is
        // made absolute against the address users reach this server at.
        answers.Download = FirstLineText(*bytes);
        // A relative address is resolved only with a base address and a non-empty first line.
        if (!baseAddress.empty() && !answers.Download->empty()) {
            answers.Download = ResolveServerAddress(baseAddress, *answers.Download);
        }
    }
    if (const auto& bytes = text(NewsFileName)) {
        // News is stored coded, so its reply sends the stored bytes as they are.
        answers.News = ToggleHighBit(FirstLineText(*bytes));
    }

    if (answers.History) {
        // Unchanged history keeps its earlier forms; changed history gets freshly planned ones.
        answers.HistoryForms = previous != nullptr && previous->History == answers.History
                                   ? previous->HistoryForms
                                   : PlanForms(true, false);
    }
    answers.Pictures =
        LoadWebFolder(webFolder, previous != nullptr ? &previous->Pictures : nullptr);
    // Without a base address Live stays empty, and AnswerRequest answers no "/live/" path from
    // fragments.
    if (!baseAddress.empty()) {
        answers.Live.Base = baseAddress;
        answers.Live.Fragments = std::make_shared<const LiveFragments>(
            answers.Leagues, answers.Live.Base,
            previous != nullptr ? previous->Live.Fragments.get() : nullptr);
    }
    const bool anyDataFile =
        answers.Version || answers.History || answers.Download || answers.News ||
        std::any_of(answers.Leagues.begin(), answers.Leagues.end(),
                    [](const std::optional<LeagueAnswer>& league) { return league.has_value(); });
    // With no data file at all the set has no style sheet and no pages, so "/" answers 404.
    if (!anyDataFile) {
        return answers;
    }
    // The pages' style sheet is the server's own, whatever the web folder holds.
    const std::string styleName(StyleSheetPath);
    const auto earlierStyle =
        previous != nullptr ? previous->Pictures.find(styleName) : answers.Pictures.end();
    // The server's style sheet replaces any web folder file of that name; the earlier entry is
    // reused only when its body still equals PageStyleSheet().
    if (previous != nullptr && earlierStyle != previous->Pictures.end() &&
        earlierStyle->second.Body == PageStyleSheet()) {
        answers.Pictures.insert_or_assign(styleName, earlierStyle->second);
    } else {
        answers.Pictures.insert_or_assign(
            styleName, MakeWebResource(std::string(PageStyleSheet()), "text/css; charset=utf-8",
                                       std::nullopt, PictureCacheControl));
    }
    PageTexts texts;
    // The pages are UTF-8, so texts stored as Windows-1252 are converted back; a missing text
    // stays missing.
    const auto utf8 = [](const std::optional<std::string>& cp1252) -> std::optional<std::string> {
        if (!cp1252) {
            return std::nullopt;
        }
        return Cp1252ToUtf8(*cp1252);
    };
    texts.Version = utf8(answers.Version);
    if (answers.Live.Fragments) {
        texts.LiveSection = answers.Live.Fragments->HomepageSection();
    }
    texts.History = utf8(answers.History);
    if (answers.News) {
        // News is stored coded, so the coding is undone before the conversion.
        texts.News = Cp1252ToUtf8(ToggleHighBit(*answers.News));
    }
    for (const auto& [name, resource] : answers.Pictures) {
        // Packages are the web folder entries below PackageFolder ending in ".deb", in the map's
        // key order.
        if (name.starts_with(PackageFolder) && name.ends_with(".deb")) {
            texts.Packages.push_back(name);
        }
    }
    // A page the change left as it was keeps its made forms.
    const auto page = [previous](std::string html,
                                 std::optional<WebResource> Answers::*member) -> WebResource {
        WebResource made =
            MakeWebResource(std::move(html), WebPageContentType, std::nullopt, PageCacheControl);
        if (previous != nullptr) {
            const std::optional<WebResource>& earlier = previous->*member;
            // An earlier page is reused only when both its body and its header lines are equal.
            if (earlier && earlier->Body == made.Body && earlier->Headers == made.Headers) {
                return *earlier;
            }
        }
        return made;
    };
    answers.Homepage = page(HomepageHtml(texts), &Answers::Homepage);
    answers.ReportPage = page(ReportPageHtml(texts), &Answers::ReportPage);
    answers.DownloadPage = page(DownloadPageHtml(texts), &Answers::DownloadPage);
    answers.DonationPage = page(DonationPageHtml(texts), &Answers::DonationPage);
    answers.FanClubPage = page(FanClubPageHtml(texts), &Answers::FanClubPage);
    return answers;
}

bool MakeCompressedForms(const Answers& answers, const std::function<bool()>& stopped) {
    // What the program asks for first, then the pages, pictures and live fragments.
    for (const std::optional<LeagueAnswer>& league : answers.Leagues) {
        // Returns false at the first part where the work was stopped; the parts after it stay
        // pending.
        if (league && !MakePendingForms(league->Forms, TextFormBytes(league->Coded), stopped)) {
            return false;
        }
    }
    if (answers.History &&
        !MakePendingForms(answers.HistoryForms, TextFormBytes(*answers.History), stopped)) {
        return false;
    }
    for (const std::optional<WebResource>* page :
         {&answers.Homepage, &answers.ReportPage, &answers.DownloadPage, &answers.DonationPage,
          &answers.FanClubPage}) {
        if (*page && !MakeResourceForms(**page, stopped)) {
            return false;
        }
    }
    for (const auto& [name, resource] : answers.Pictures) {
        if (!MakeResourceForms(resource, stopped)) {
            return false;
        }
    }
    // A set without live fragments has nothing more to make, so the result is true.
    return !answers.Live.Fragments || answers.Live.Fragments->MakeCompressedForms(stopped);
}

std::string_view NotFoundPage() {
    // Built once on first use, then shared by every 404 reply.
    static const std::string page = ErrorPage(
        "404 Seite nicht gefunden", "Diese Seite gibt es auf dem Datenserver von VRK 19/20 nicht.");
    return page;
}

std::string_view BadRequestPage() {
    static const std::string page =
        ErrorPage("400 Fehlerhafte Anfrage", "Die Anfrage ist unvollständig oder fehlerhaft.");
    return page;
}

Reply AnswerRequest(const Answers& answers, std::string_view path, const QueryParameters& query,
                    const RequestHeaders& headers) {
    // Checked in this order; a "/live/" path the fragments do not answer falls through to the web
    // folder lookup.
    if (path == SeasonDataPath) {
        return SeasonReply(answers, query, headers);
    }
    if (path == "/") {
        return PageReply(answers, query, headers);
    }
    if (path == ProgramInfoPath) {
        return ProgramInfoReply(answers, query, headers);
    }
    if (path == NewsPath) {
        // News takes no parameters at all; any query answers 400.
        if (!query.empty()) {
            return BadRequest();
        }
        return TextReply(AnswerKind::News, answers.News);
    }
    if (path.starts_with("/live/") && answers.Live.Fragments) {
        if (std::optional<Reply> live =
                answers.Live.Fragments->Answer(path, query, headers, LocalToday())) {
            return *live;
        }
    }
    // Any file of the web folder; a query (a cache breaker) does not change it.
    if (path.starts_with('/')) {
        // The leading '/' is dropped to match keys such as "i/n.gif".
        const auto picture = answers.Pictures.find(path.substr(1));
        if (picture != answers.Pictures.end()) {
            return WebReply(AnswerKind::Picture, picture->second, headers);
        }
    }
    return NotFound();
}

} // namespace vrk
