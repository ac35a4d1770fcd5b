// vrk-results: sets, corrects or clears results in the data server's season files by
// league, matchday and team names, one on the command line or several from a text.

#include "core/season/season_check.h"
#include "data/season_edit.h"
#include "options.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view Usage =
    "Aufruf / usage: vrk-results [--data ORDNER] LIGA SPIELTAG \"HEIM – GAST 2:1\" ...\n"
    "                vrk-results [--data ORDNER] --input DATEI|-\n"
    "\n"
    "Trägt Ergebnisse in die Saisondateien des Datenservers ein; \"-:-\" löscht eines.\n"
    "Enters results into the data server's season files; \"-:-\" clears one.\n"
    "\n"
    "  --data ORDNER   Datenordner (Vorgabe: die Saison neben dem Programm)\n"
    "                  data folder (default: the season installed beside the program)\n"
    "  --input DATEI   mehrere Ergebnisse aus einer Datei, - für die Standardeingabe:\n"
    "                  several results from a file, - for standard input:\n"
    "                      Liga 1, Spieltag 3\n"
    "                      VfL Wolfsburg – Bayern München 0:4\n"
    "                      Köln - Dortmund 1:1\n"
    "  LIGA            1..8 oder Name / or name (\"1. Bundesliga\", \"Regionalliga Nord\")\n"
    "  Mannschaften / teams: Name, Anfang des Namens oder eines Wortes darin\n"
    "                        name, beginning of the name or of one of its words\n"
    "  --help          diese Hilfe / this help\n";

int UsageError(std::string_view error) {
    std::cerr << error << "\n\n" << Usage;
    return ExitUsage;
}

std::filesystem::path InstalledDataFolder(const char* argv0) {
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        executable = std::filesystem::absolute(argv0, error);
    }
    return vrk::DefaultDataFolder(executable);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::filesystem::path folder;
    std::optional<std::string> input;
    std::vector<std::string_view> positional;
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        const std::string_view argument = arguments[k];
        if (argument == "--help" || argument == "-h") {
            std::cout << Usage;
            return ExitOk;
        }
        if (argument == "--data" || argument == "--input") {
            if (k + 1 == arguments.size() || arguments[k + 1].empty()) {
                return UsageError("Wert fehlt / missing value: " + std::string(argument));
            }
            const std::string value(arguments[++k]);
            if (argument == "--data") {
                folder = value;
            } else {
                input = value;
            }
            continue;
        }
        if (argument.starts_with("--")) {
            return UsageError("Unbekannte Angabe / unknown option: " + std::string(argument));
        }
        positional.push_back(argument);
    }
    if (folder.empty()) {
        folder = InstalledDataFolder(argv[0]);
    }
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return UsageError("Datenordner nicht gefunden / data folder not found: " + folder.string());
    }

    std::vector<vrk::ResultChange> changes;
    std::vector<std::string> errors;
    if (input) {
        if (!positional.empty()) {
            return UsageError("Entweder --input oder Ergebnisse / either --input or results");
        }
        std::string text;
        if (*input == "-") {
            text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        } else {
            std::ifstream in(*input, std::ios::binary);
            if (!in) {
                return UsageError("Datei nicht lesbar / cannot read file: " + *input);
            }
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        vrk::ResultText parsed = vrk::ParseResultText(text);
        changes = std::move(parsed.Changes);
        errors = std::move(parsed.Errors);
    } else {
        if (positional.size() < 3) {
            return UsageError("LIGA SPIELTAG und ein Ergebnis fehlen / league, matchday and a "
                              "result missing");
        }
        const vrk::Resolved<vrk::eLiga> liga = vrk::ResolveLeague(positional[0]);
        int matchday = 0;
        const std::string day(positional[1]);
        if (day.empty() || day.size() > 2 ||
            day.find_first_not_of("0123456789") != std::string::npos) {
            return UsageError("Kein Spieltag / no matchday: " + day);
        }
        matchday = std::stoi(day);
        if (!liga.Value) {
            errors.push_back(liga.Error);
        } else {
            for (std::size_t k = 2; k < positional.size(); ++k) {
                const vrk::Resolved<vrk::ResultChange> change =
                    vrk::ParseMatchText(*liga.Value, matchday, positional[k]);
                if (change.Value) {
                    changes.push_back(*change.Value);
                } else {
                    errors.push_back(change.Error);
                }
            }
        }
    }
    if (errors.empty() && changes.empty()) {
        errors.push_back("Keine Ergebnisse / no results");
    }
    bool written = false;
    if (errors.empty()) {
        const vrk::WriteOutcome outcome =
            vrk::WriteResults(folder, changes, vrk::OperatorName(), std::time(nullptr));
        for (const vrk::AppliedChange& applied : outcome.Applied) {
            std::cout << vrk::DataFileName(applied.Change.Liga) << " " << applied.Change.Matchday
                      << ". Spieltag / matchday " << applied.Change.Matchday << ": "
                      << vrk::ChangeText(applied) << '\n';
        }
        errors = outcome.Errors;
        written = !outcome.Applied.empty();
    }
    if (!errors.empty()) {
        for (const std::string& line : errors) {
            std::cerr << line << '\n';
        }
        if (!written) {
            std::cerr << "Nichts geändert / nothing changed\n";
        }
        return ExitRefused;
    }
    return ExitOk;
}
