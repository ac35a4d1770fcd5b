#pragma once

// HTML fragments of a league's table and of one matchday, to paste into a web page:
// inline styles only, 580 pixels wide, team logos and rank-change arrows loaded from
// the program's web host (the data server: serverAddress is its base address, as in
// HomepageAddress), one favourite team in bold blue. Each fragment is one long line
// between its start and end comment. Text is Windows-1252 like all core text; the
// fragment names no encoding, the file writer decides it.

#include "core/season/league.h"
#include "core/support/clock.h"

#include <string>
#include <string_view>

namespace vrk {

class MatchStore;

// No team chosen as favourite.
inline constexpr int NoFavourite = -1;

// The table after matchday dayIndex + 1, with the rank change against the matchday
// before. favourite is a catalogue position or NoFavourite. A league outside 0..7 or a
// day index outside 0..37 names no matchday and gives the empty text.
std::string BuildTableHtml(const MatchStore& matches, eLiga liga, int dayIndex, int favourite,
                           Date today, std::string_view serverAddress);

// The matches of matchday dayIndex + 1, the favourite's name highlighted wherever it
// plays. Empty for a league or day index outside the store, as above.
std::string BuildMatchdayHtml(const MatchStore& matches, eLiga liga, int dayIndex, int favourite,
                              std::string_view serverAddress);

// The text wrapped in bold blue when flag is set, unchanged otherwise.
std::string HighlightFavourite(std::string_view text, bool flag);

// Row colour of a table position as RRGGBB ("&HAFEFFF" gives "FFEFAF"); empty outside
// the table.
std::string RowColourHtml(eLiga liga, int position);

// The arrow picture: "n" for the same rank, "p" for a smaller rank number (moved up),
// "m" for a larger one.
std::string RankChangeImage(int currentRank, int previousRank, std::string_view serverAddress);

// The logo picture of a catalogue position, named by the team's logo id.
std::string TeamLogoImage(eLiga liga, int slot, std::string_view serverAddress);

// The logo of the first catalogue position whose name equals the given one exactly;
// empty when none does. An empty name is no team and matches no position.
std::string TeamLogoByName(eLiga liga, std::string_view name, std::string_view serverAddress);

// &, <, >, " as entities. Team names and kick-offs come from the data server or from a
// data file; in the fragment they must stay text.
std::string EscapeHtml(std::string_view text);

// The export window's rules.

inline constexpr std::string_view HtmlExportFilter =
    "HTML-Dateien (*.html)|*.html|Textdateien (*.txt)|*.txt|Alle Dateien (*.*)|*.*";

// The save dialog appends the chosen filter's extension to a name whose fourth character
// from the end is no ".", so tabelle.html comes back as tabelle.html.html: the doubled
// ".html", ".htm" or ".txt" is dropped again (in any letter case, since the user may
// type TABELLE.HTML). "Alle Dateien" appends ".*", which no file name should keep.
std::string RepairExportFileName(std::string fileName);

// The favourite stored for the league: a catalogue position holding a team, or
// NoFavourite. A missing, damaged or foreign value chooses the first team.
int StoredFavourite(std::string_view stored, eLiga liga);

// "Daten erfolgreich nach "<file>" exportiert."
std::string ExportDoneMessage(std::string_view fileName);

// Shown when the file cannot be written; the window stays open for another try.
inline constexpr std::string_view ExportTargetNotFoundMessage =
    "Der Zielpfad konnte nicht gefunden werden. Bitte \xFC"
    "berpr\xFC"
    "fen Sie Ihre Eingabe.";

} // namespace vrk
