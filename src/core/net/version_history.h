#pragma once

// The program's change history and where this version stands against the server's:
// what the update and history windows show.

#include <string>
#include <string_view>

namespace vrk {

// The change list of every release, newest first, as the history window shows it when
// the server's copy cannot be had (Windows-1252, CR LF line ends, no final line end).
std::string BuiltInHistoryText();

// Every LF becomes CR LF; a CR LF already there becomes CR CR LF.
std::string WithCrLf(std::string_view text);

// What the history window shows for the server's history answer: the built-in text
// instead of the connection fallback, an answer of more than two characters with CR LF
// line ends, otherwise nothing.
std::string HistoryTextToShow(std::string_view answer);

// The server version as the update window shows it: "???" for the connection fallback.
inline constexpr std::string_view UnknownVersion = "???";
std::string ShownServerVersion(std::string_view latestVersion);

enum class UpdateStanding {
    NoConnection,    // the server version is unknown
    UpToDate,        // the server has this version
    UpdateAvailable, // the server has a newer one
    TestVersion,     // this version is newer than the server's
};

// Compares ProductVersion with the shown server version as text, byte by byte, a prefix
// being the smaller: so "2.10.0" counts as older than "2.5.0", and "2.5.0" with a
// trailing CR as newer. Unlike IsNewerVersion there is no minimum length.
UpdateStanding CompareWithServerVersion(std::string_view shownServerVersion);

} // namespace vrk
