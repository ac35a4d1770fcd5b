/*
 * Loads one league's season data either from the stored copy or from the data server, and also
 * handles the program version requests. RefreshLeague decides the order. A download runs through
 * RequestLeagueData, which fetches the page, applies ToggleHighBit and then calls SplitVersion;
 * SplitVersion records the data version in the options and the settings. DownloadLeague then turns
 * markers and the connection fallback into messages, and parses the text into a fresh MatchStore
 * before copying only that league into the shared store. Every piece of state a refresh touches
 * arrives through RefreshContext, and the league's match data are saved only after a download has
 * been parsed.
 */
#include "core/net/data_refresh.h"

#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/deployment.h"
#include "core/support/messages.h"
#include "core/support/numbers.h"
#include "core/support/options.h"
#include "core/support/product.h"
#include "core/support/progress.h"
#include "core/support/settings.h"

#include <memory>

namespace vrk {
namespace {

// Strips only the space character; tabs and line breaks stay.
std::string TrimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Keeps the version behind a single "<>"; returns the text before it.
std::string SplitVersion(RefreshContext& context, eLiga liga, const std::string& decoded) {
    // Example: "TEXT<>42" stores 42 and returns "TEXT". Without any VersionSeparator the whole
    // text is returned and the stored version is left unchanged.
    const std::size_t first = decoded.find(VersionSeparator);
    if (first == std::string::npos) {
        return decoded;
    }
    const std::string_view rest = std::string_view(decoded).substr(first + VersionSeparator.size());
    // A second separator after the first stores no version, but the text before the first
    // separator is still returned.
    if (rest.find(VersionSeparator) == std::string_view::npos) {
        // A version that is no 32-bit number is ignored rather than stored as garbage.
        if (const auto version = ReadInt32(rest)) {
            context.Options.DataVersion[static_cast<std::size_t>(liga)] = *version;
            context.Settings.WriteSetting(SectionData, LeagueKey(SettingKey::DataVersion, liga),
                                          std::to_string(*version));
        }
    }
    return decoded.substr(0, first);
}

// Copies every day and slot of this one league; the other leagues in `to` are left untouched.
void CopyLeague(const MatchStore& from, MatchStore& to, eLiga liga) {
    for (int day = 0; day < DayCapacity; ++day) {
        for (int slot = 0; slot < SlotCapacity; ++slot) {
            to(slot, liga, day) = from(slot, liga, day);
        }
    }
}

} // namespace

std::string ConnectionMessage() {
    // The text is written in UTF-8 and converted to Windows-1252, like the other download
    // messages.
    return Utf8ToCp1252(
        "Konnte keine Verbindung zum Server herstellen.\r\n\r\n"
        "Bitte prüfen Sie ihre aktuellen Interneteinstellungen.\r\n"
        "Zu Stoßzeiten (wie z.B. bei endenden Spieltagen am Wochenende) kann es vorkommen, "
        "dass der Server überlastet ist und damit nicht erreichbar ist. Bitte haben Sie daher "
        "Verständnis.");
}

std::string AnonymiserMessage(const Deployment& deployment) {
    const std::string reason =
        "Sie benutzen eine Software (wie bspw. Steganos Internet Anonym, WebWasher, "
        "SaferSurf, BlueCoat, u.A.), die den direkten Kontakt mit dem Datenserver "
        "verhindert. Um dieses problem zu umgehen, deaktivieren Sie bitte etwaige "
        "Software. Falls dies das Problem nicht lösen sollte oder Sie weitere Fragen "
        "diesbezüglich haben, wenden Sie sich hierzu bitte ";
    // Without a mail address the report page is the way to the support.
    if (deployment.SupportMail.empty()) {
        return Utf8ToCp1252(reason + "über „Fehler melden...“ an den Support.");
    }
    return Utf8ToCp1252(reason + "per Mail an den Support (" + std::string(deployment.SupportMail) +
                        ").");
}

std::string DamagedDownloadMessage() {
    // Plain ASCII, so it needs no conversion.
    return "Die empfangenen Daten sind fehlerhaft.";
}

std::string RequestLeagueData(RefreshContext& context, eLiga liga, std::int32_t dataVersion) {
    context.Status.SetText("Download...");
    const std::string answer = context.Fetcher.FetchPage(SeasonDataRequestPath(liga, dataVersion),
                                                         true, ConnectionFallback);
    // The fallback is checked before decoding, so the fetcher's own fallback comes back undecoded;
    // a decoded answer equal to it is also passed on below.
    if (answer == ConnectionFallback) {
        return answer;
    }
    const std::string decoded = ToggleHighBit(answer);
    // Markers are returned whole, so SplitVersion never cuts them or reads a version out of them.
    if (decoded == PassThroughMarker || decoded == BlockedClientMarker ||
        decoded == ConnectionFallback) {
        return decoded;
    }
    return SplitVersion(context, liga, decoded);
}

DownloadResult DownloadLeague(RefreshContext& context, eLiga liga, std::int32_t dataVersion) {
    if (!IsLeague(liga)) {
        return DownloadResult::Failed;
    }
    // The blocked marker and the fallback each show their own message; NoNewData returns silently
    // so the caller can keep the stored copy.
    const std::string text = RequestLeagueData(context, liga, dataVersion);
    if (text == BlockedClientMarker) {
        context.Notices.ShowMessage(AnonymiserMessage(), MessageIcon::Exclamation);
        return DownloadResult::Failed;
    }
    if (text == ConnectionFallback) {
        context.Notices.ShowMessage(ConnectionMessage(), MessageIcon::Exclamation);
        return DownloadResult::Failed;
    }
    if (text == NoNewDataMarker) {
        return DownloadResult::NoNewData;
    }
    // Parsed aside first: damaged data never replace what the league holds. An answer
    // without a single match (an error page of something on the way) is damaged too;
    // only the pass-through marker clears a league on purpose.
    auto parsed = std::make_unique<MatchStore>();
    // ParseSeasonText is handed the shared standings table and the progress display directly; only
    // the matches go into the store set aside for parsing.
    const SeasonTextResult result =
        ParseSeasonText(context.Table, *parsed, text, context.Status, liga);
    if (!result.Ok() || (result.Applied == 0 && text != PassThroughMarker)) {
        context.Notices.ShowMessage(DamagedDownloadMessage(), MessageIcon::Warning);
        return DownloadResult::Failed;
    }
    // The league's data in the shared store are replaced only after the checks pass, with all of
    // its days at once.
    CopyLeague(*parsed, context.Matches, liga);
    return DownloadResult::Parsed;
}

bool RefreshLeague(RefreshContext& context, eLiga liga, bool preferDownload,
                   std::int32_t dataVersion) {
    // The lambda lets both branches load the stored copy with the same arguments; its result
    // counts only on the first try.
    const auto load = [&context, liga] {
        return LoadLeagueData(context.Settings, context.Matches, context.Table, context.Status,
                              context.Notices, liga, context.Today);
    };
    // Stored copy first: a successful load ends here without contacting the server.
    if (!preferDownload && load()) {
        return true;
    }
    switch (DownloadLeague(context, liga, dataVersion)) {
    // Only freshly parsed data are saved; a NoNewData or failed download leaves the stored copy as
    // it was.
    case DownloadResult::Parsed:
        SaveLeagueData(context.Settings, context.Matches, liga);
        return true;
    case DownloadResult::NoNewData:
        // When download is preferred, the stored copy is loaded now; the return stays true whether
        // or not that load succeeds.
        if (preferDownload) {
            load();
        }
        return true;
    case DownloadResult::Failed:
        // The stored copy is loaded as a fallback, but the return value reports the failed
        // download.
        if (preferDownload) {
            load();
        }
        return false;
    }
    // Reached only by a DownloadResult value outside the three listed ones.
    return false;
}

std::string GetLatestVersion(PageFetcher& fetcher) {
    const std::string answer = fetcher.FetchPage(LatestVersionPath, true, ConnectionFallback);
    // The fallback is returned untrimmed, so callers can compare it exactly.
    return answer == ConnectionFallback ? answer : TrimSpaces(answer);
}

std::string GetHistoryText(PageFetcher& fetcher) {
    return fetcher.FetchPage(HistoryPath, false, ConnectionFallback);
}

std::string GetDownloadLink(PageFetcher& fetcher) {
    return fetcher.FetchPage(DownloadLinkPath, false, ConnectionFallback);
}

bool IsNewerVersion(std::string_view reply) {
    // The comparison is lexicographic: a reply longer than two characters counts as newer when it
    // sorts after ProductVersion character by character, so "2.10" sorts before "2.9".
    return reply.size() > 2 && ProductVersion < reply;
}

} // namespace vrk
