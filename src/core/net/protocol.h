#pragma once

// What the program and its data server say to each other: request paths, answer
// markers and the agent text that identifies a client installation.

#include "core/season/league.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

// Paths on the data server.
inline constexpr std::string_view SeasonDataPath = "/vrk/ud/gd1920.php";
inline constexpr std::string_view NewsPath = "/vrk/ud/news1920.php";
inline constexpr std::string_view LatestVersionPath = "/vrk/dl/fw1920.php?s=2";
inline constexpr std::string_view HistoryPath = "/vrk/dl/fw1920.php?s=1";
inline constexpr std::string_view DownloadLinkPath = "/vrk/dl/fw1920.php?s=0";

// "/vrk/ud/gd1920.php?l=<league index + 1>&ui=<data version>".
std::string SeasonDataRequestPath(eLiga liga, std::int32_t dataVersion);

// Answer markers, compared with the decoded answer as a whole.
inline constexpr std::string_view NoNewDataMarker = "q8#tR2w/X";
inline constexpr std::string_view BlockedClientMarker = "Hn4&yk7Lc";
inline constexpr std::string_view PassThroughMarker = "Zp3!uJ5e(";

// Separates the season text from the data version in a season data answer.
inline constexpr std::string_view VersionSeparator = "<>";

// A page the server does not have contains this text.
inline constexpr std::string_view PageNotFoundText = "Seite nicht gefunden";

// What every failed fetch of the protocol's requests returns.
inline constexpr std::string_view ConnectionFallback =
    "Verbindung konnte nicht hergestellt werden.";

// The agent text, before coding: "VRK1920-", the time stamp and system code in
// decimal, the adapter address, the degree sign and the computer name (Windows-1252).
inline constexpr std::string_view AgentPrefix = "VRK1920-";
std::string PlainAgentText(std::int32_t timeStamp, std::int16_t systemCode,
                           std::string_view adapterAddress, std::string_view computerName);

} // namespace vrk
