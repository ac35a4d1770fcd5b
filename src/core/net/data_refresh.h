#pragma once

// Bringing a league's season data from the data server or from the stored copy into
// the match store, and the program version requests.

#include "core/season/league.h"
#include "core/support/clock.h"
#include "core/support/deployment.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

class MatchStore;
class Messages;
class PageFetcher;
class ProgressDisplay;
class SettingsStore;
class StandingsTable;
struct OptionValues;

// Everything a refresh touches.
struct RefreshContext {
    PageFetcher& Fetcher;
    SettingsStore& Settings;
    Messages& Notices;
    ProgressDisplay& Status;
    MatchStore& Matches;
    StandingsTable& Table; // receives the league's names and table
    OptionValues& Options; // its data versions are kept up to date
    Date Today;
};

enum class DownloadResult {
    Parsed = 0,    // a season text arrived and is in the match store
    NoNewData = 1, // the server has nothing newer than the stored copy
    Failed = 2,    // a message has been shown
};

// The decoded season text of the league, a marker, or the connection fallback. Keeps
// the data version the answer carries.
std::string RequestLeagueData(RefreshContext& context, eLiga liga, std::int32_t dataVersion);

DownloadResult DownloadLeague(RefreshContext& context, eLiga liga, std::int32_t dataVersion);

// Download first (saving what arrives, falling back to the stored copy), or the stored
// copy first (downloading only when there is none). True when the league's data are
// usable afterwards.
bool RefreshLeague(RefreshContext& context, eLiga liga, bool preferDownload,
                   std::int32_t dataVersion);

// The newest program version (first line, blanks trimmed), the change history and the
// download page address; the connection fallback on failure.
std::string GetLatestVersion(PageFetcher& fetcher);
std::string GetHistoryText(PageFetcher& fetcher);
std::string GetDownloadLink(PageFetcher& fetcher);

// Whether a version reply announces a newer program than this one.
bool IsNewerVersion(std::string_view reply);

// The messages of a failed download (Windows-1252).
std::string ConnectionMessage();
// The support named in the anonymiser message is the deployment's mail address, or
// without one the "Fehler melden..." button.
std::string AnonymiserMessage(const Deployment& deployment = BuiltDeployment());
std::string DamagedDownloadMessage();

} // namespace vrk
