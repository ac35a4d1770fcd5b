/*
 * Turns the argument list of vrk-placements into options or a one-line error. Options may come in
 * any order around the single season file. Each of --league, --after and --by takes the next
 * argument as a whole number and may appear only once, and the first problem met ends the parse.
 * Only presence and number form are checked here; ranges are left to the caller.
 */
#include "placements_options.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace vrk {
namespace {

// from_chars takes an optional minus sign but no plus sign or space, and the whole text must be
// used. "3x" stops at x, "" reads nothing and a number outside int overflows; all three give no
// value. "-1" gives -1.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

PlacementsParse ParsePlacementsOptions(const std::vector<std::string>& arguments) {
    PlacementsOptions options;
    bool league = false;
    bool after = false;
    bool by = false;
    bool file = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Help returns at once and ignores the rest; only an error met earlier in the list comes
        // first.
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
            return options;
        }
        if (argument == "--league" || argument == "--after" || argument == "--by") {
            // seen is bound to this option's flag, so one branch handles all three options.
            bool& seen = argument == "--league" ? league : argument == "--after" ? after : by;
            if (seen) {
                return "Doppelte Angabe / repeated option: " + argument;
            }
            if (i + 1 >= arguments.size()) {
                return "Wert fehlt / missing value: " + argument;
            }
            // The value is taken even when it starts with '-', so --after -1 is read as a number
            // and not as an option.
            const auto number = WholeNumber(arguments[++i]);
            if (!number) {
                return "Keine Zahl / not a number: " + argument + " " + arguments[i];
            }
            // The flag is set only after the value has been read; a value that is not a number has
            // already returned.
            seen = true;
            if (argument == "--league") {
                options.League = *number;
            } else if (argument == "--after") {
                options.After = *number;
            } else {
                options.By = *number;
            }
            continue;
        }
        // A lone "-" is not treated as an option and is taken as the file name.
        if (argument.size() > 1 && argument[0] == '-') {
            return "Unbekannte Angabe / unknown option: " + argument;
        }
        if (file) {
            return "Nur eine Saisondatei / only one season file: " + argument;
        }
        options.SeasonFile = argument;
        file = true;
    }
    // Missing parts are reported in this order, so with no arguments at all the message is the
    // missing league.
    if (!league) {
        return std::string("Liga fehlt / missing --league");
    }
    if (!after) {
        return std::string("Spieltag fehlt / missing --after");
    }
    if (!file) {
        return std::string("Saisondatei fehlt / missing season file");
    }
    return options;
}

// Returns a string literal, so the pointer stays valid for the whole program.
const char* PlacementsUsage() {
    return "Aufruf / usage: vrk-placements --league L --after C [--by D] SAISONDATEI\n"
           "\n"
           "Die Plätze, die jede Mannschaft rechnerisch noch erreichen kann.\n"
           "The places every team can still reach by any outcome of the open matches.\n"
           "\n"
           "  --league L   Liga 1..8 wie in den Dateinamen liga1.txt .. liga8.txt\n"
           "               league 1..8 as in the file names liga1.txt .. liga8.txt\n"
           "  --after C    Ergebnisse der Spieltage 1..C zählen, spätere nicht (0..)\n"
           "               results of matchdays 1..C count, later ones do not (0..)\n"
           "  --by D       Plätze nach Spieltag D (Vorgabe: der letzte)\n"
           "               places after matchday D (default: the last)\n"
           "  SAISONDATEI  eine Saisondatei im Format des Datenservers\n"
           "               a season file in the data server's format\n"
           "  --help       diese Hilfe / this help\n"
           "\n"
           "Ausgabe / output: je Mannschaft in Katalogreihenfolge eine Zeile\n"
           "Katalogposition (ab 0), bester und schlechtester Platz (ab 1), durch Tabulatoren\n"
           "getrennt. One line per team in catalogue order: catalogue position (from 0),\n"
           "best and worst place (from 1), separated by tabs.\n";
}

} // namespace vrk
