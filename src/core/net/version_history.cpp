/*
 * Supplies what the history and update windows show. BuiltInHistoryText renders the fixed release
 * table as Windows-1252 text with CR LF line ends. HistoryTextToShow uses that text only when the
 * server's answer is exactly the connection fallback; otherwise it converts the answer's line ends
 * with WithCrLf. ShownServerVersion swaps the fallback for UnknownVersion, and
 * CompareWithServerVersion relies on that swap to report NoConnection before comparing
 * ProductVersion with the server's text.
 */
#include "core/net/version_history.h"

#include "core/net/protocol.h"
#include "core/season/cp1252.h"
#include "core/support/product.h"

#include <array>

namespace vrk {
namespace {

// Changes holds at most three entries; unused ones stay empty, and the first empty one ends the
// list.
struct Release {
    std::string_view Version;
    std::string_view Date;
    std::array<std::string_view, 3> Changes; // UTF-8, without the leading "- "; empty: none
};

// Newest first.
const std::array<Release, 27> Releases = {{
    {"2.5.0", "10.08.2019", {"Neue Saison 2019 / 2020"}},
    {"2.4.0",
     "15.07.2018",
     {"Neue Saison 2018 / 2019",
      "3 Punkte Abzug für Waldhof Mannheim aus der Regionalliga Südwest"}},
    {"2.3.0", "13.08.2017", {"Neue Saison 2017 / 2018"}},
    {"2.2.0",
     "24.08.2016",
     {"Neue Saison 2016 / 2017", "Die Spieltagsübersicht öffnet sich auch mit der Esc-Taste"}},
    {"2.1.1",
     "02.08.2015",
     {"Fehler beim Drucken des Spieltags behoben",
      "Anstoßzeiten der 3. Liga am 2. Spieltag korrigiert"}},
    {"2.1.0",
     "12.07.2015",
     {"Neue Saison 2015 / 2016", "Proxyserver mit Benutzername und Kennwort"}},
    {"2.0.9.2", "17.05.2015", {"Falsche Reihenfolge bei Punkt- und Torgleichheit behoben"}},
    {"2.0.9.1", "04.04.2015", {"Absturz beim Import einer Datendatei behoben"}},
    {"2.0.9", "19.07.2014", {"Neue Saison 2014 / 2015", "HTML-Export schreibt auch den Spieltag"}},
    {"2.0.8",
     "18.08.2013",
     {"Neue Saison 2013 / 2014", "Zeitlimit für den Server in den Einstellungen wählbar"}},
    {"2.0.7",
     "18.07.2012",
     {"Neue Saison 2012 / 2013",
      "Die neuen Regionalligen Nord, Nordost, West, Südwest und Bayern"}},
    {"2.0.6.1", "05.08.2011", {"Anstoßzeiten am 1. Spieltag der 2. Bundesliga korrigiert"}},
    {"2.0.6",
     "14.07.2011",
     {"Neue Saison 2011 / 2012",
      "Statistik einer Mannschaft mit den noch erreichbaren Tabellenplätzen"}},
    {"2.0.5",
     "25.04.2011",
     {"Daten und Einstellungen in eine Datei exportieren und wieder importieren"}},
    {"2.0.4",
     "01.11.2010",
     {"Eingegebene Ergebnisse gingen beim Wechsel der Liga verloren", "Schnellerer Start"}},
    {"2.0.3", "22.07.2010", {"Neue Saison 2010 / 2011"}},
    {"2.0.2",
     "05.04.2010",
     {"Punktabzüge werden in der Tabelle angezeigt",
      "Tendenzpfeile nach dem 1. Spieltag korrigiert"}},
    {"2.0.1", "15.07.2009", {"Neue Saison 2009 / 2010"}},
    {"2.0.0",
     "15.07.2008",
     {"Neue Saison 2008 / 2009 mit der neuen 3. Liga", "Regionalligen Nord, West und Süd",
      "Neue Oberfläche mit ausklappbarer Spieltagsübersicht"}},
    {"1.4.2", "12.05.2008", {"Fehler beim Drucken auf Netzwerkdruckern behoben"}},
    {"1.4.1", "27.10.2007", {"Beim Start nach einer neuen Version suchen (abschaltbar)"}},
    {"1.4.0", "25.07.2007", {"Neue Saison 2007 / 2008"}},
    {"1.3.0", "28.01.2007", {"Export von Tabelle und Spieltag für HTML-Seiten"}},
    {"1.2.3", "12.11.2006", {"Laden der Daten über einen Proxyserver verbessert"}},
    {"1.2.2", "12.08.2006", {"Tabellen und Spieltage drucken"}},
    {"1.2.1", "02.07.2006", {"Falsche Tordifferenz bei Eigentoren behoben"}},
    {"1.2.0",
     "28.06.2006",
     {"Neue Saison 2006 / 2007", "Ergebnisse automatisch aus dem Internet laden"}},
}};

// Used twice between releases, so one blank line separates each block.
constexpr std::string_view CrLf = "\r\n";

} // namespace

std::string BuiltInHistoryText() {
    std::string text;
    for (const Release& release : Releases) {
        // The separator goes before every release but the first, which is why the text has no
        // final line end.
        if (!text.empty()) {
            text += CrLf;
            text += CrLf;
        }
        text += "v";
        text += release.Version;
        text += " (";
        text += release.Date;
        text += ")";
        // Release 2.5.0 renders as "v2.5.0 (10.08.2019)", CR LF, "- Neue Saison 2019 / 2020". The
        // loop stops at the first empty entry, and later entries are not looked at.
        for (std::string_view change : release.Changes) {
            if (change.empty()) {
                break;
            }
            text += CrLf;
            text += "- ";
            // The table is written in UTF-8, while the window text is Windows-1252, so umlauts and
            // ß have to become single bytes here.
            text += Utf8ToCp1252(change);
        }
    }
    return text;
}

std::string WithCrLf(std::string_view text) {
    std::string result;
    // Reserves about one extra byte per 16 input bytes for inserted CRs; string appends handle any
    // growth beyond that.
    result.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') {
            result += '\r';
        }
        result += c;
    }
    return result;
}

std::string HistoryTextToShow(std::string_view answer) {
    if (answer == ConnectionFallback) {
        return BuiltInHistoryText();
    }
    // FinishFetchedText already turns texts shorter than two characters into the fallback, so a
    // two-character answer such as "ok" can still arrive here, and it shows nothing.
    return answer.size() > 2 ? WithCrLf(answer) : std::string();
}

std::string ShownServerVersion(std::string_view latestVersion) {
    return std::string(latestVersion == ConnectionFallback ? UnknownVersion : latestVersion);
}

UpdateStanding CompareWithServerVersion(std::string_view shownServerVersion) {
    if (shownServerVersion == UnknownVersion) {
        return UpdateStanding::NoConnection;
    }
    // string_view compares by unsigned byte value, shorter prefix first.
    const int order = ProductVersion.compare(shownServerVersion);
    // If ProductVersion were "2.5.0" and the server sent "2.4.0", the fourth byte decides ('5' >
    // '4'), giving TestVersion.
    if (order > 0) {
        return UpdateStanding::TestVersion;
    }
    return order < 0 ? UpdateStanding::UpdateAvailable : UpdateStanding::UpToDate;
}

} // namespace vrk
