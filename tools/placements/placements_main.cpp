// vrk-placements: the best and the worst place every team of a league can still reach,
// over every outcome of the open matches, from a season file of the data server.

#include "core/placements/exact_placements.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "placements_options.h"
#include "season_file_store.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 0 success; 1 a file that cannot be read or checked, or standard output that failed; 2 a bad
// command line; 3 ranges printed but not all proven.
constexpr int ExitOk = 0;
constexpr int ExitBadFile = 1;
constexpr int ExitUsage = 2;
constexpr int ExitNotProven = 3;

// Far above any real instance; a command line may wait where a window may not.
constexpr std::chrono::milliseconds InstanceLimit{60000};

// Prints the message, a blank line and the usage text to standard error, then returns the usage
// exit code.
int UsageError(const std::string& error) {
    std::cerr << "vrk-placements: " << error << "\n\n" << vrk::PlacementsUsage();
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    const auto parsed =
        vrk::ParsePlacementsOptions(std::vector<std::string>(argv + 1, argv + argc));
    // The parser stops at the first problem in argument order, so a bad argument before --help
    // still ends as a usage error.
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        return UsageError(*error);
    }
    const auto& options = std::get<vrk::PlacementsOptions>(parsed);
    if (options.Help) {
        std::cout << vrk::PlacementsUsage();
        return ExitOk;
    }
    // The options carry the league as named in the files, 1..8, while the catalogue counts from 0.
    if (!vrk::IsLeague(options.League - 1)) {
        return UsageError("Liga 1..8 / league 1..8: " + std::to_string(options.League));
    }
    const auto liga = static_cast<vrk::eLiga>(options.League - 1);
    const int days = vrk::DayCount(liga);
    // 0 is allowed and means that no result counts.
    if (options.After < 0 || options.After > days) {
        return UsageError("Spieltag 0.." + std::to_string(days) + " / matchday 0.." +
                          std::to_string(days) + ": --after " + std::to_string(options.After));
    }
    // --by defaults to the last matchday; it becomes a 0-based index only in the call below.
    const int by = options.By.value_or(days);
    if (by < 1 || by > days) {
        return UsageError("Spieltag 1.." + std::to_string(days) + " / matchday 1.." +
                          std::to_string(days) + ": --by " + std::to_string(by));
    }

    std::ifstream file(options.SeasonFile, std::ios::binary);
    if (!file) {
        std::cerr << "vrk-placements: Datei nicht lesbar / cannot read file: " << options.SeasonFile
                  << "\n";
        return ExitBadFile;
    }
    // The whole file is read and checked before anything is computed, so a problem anywhere
    // refuses the file before any output.
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const vrk::SeasonFileStore store = vrk::ReadSeasonFile(liga, bytes);
    // Every problem is printed, one per line, with the file name.
    if (!store.Problems.empty()) {
        for (const vrk::FileProblem& problem : store.Problems) {
            std::cerr << vrk::ProblemText(options.SeasonFile, problem) << "\n";
        }
        return ExitBadFile;
    }

    vrk::ExactPlacementLimits limits;
    limits.TimeLimit = InstanceLimit;
    bool proven = true;
    std::ostringstream out;
    // The lines are collected first and written in one piece, so a half-finished list is never
    // printed; unproven ranges are still printed and then reported with exit 3.
    for (int team = 0; team < vrk::TeamCount(liga); ++team) {
        const vrk::ExactPlacementRange range =
            vrk::ExactPlacements(liga, team, *store.Matches, options.After, by - 1, limits);
        proven = proven && range.Proven;
        out << team << '\t' << range.Rows.Best + 1 << '\t' << range.Rows.Worst + 1 << '\n';
    }
    std::cout << out.str() << std::flush;
    if (!proven) {
        std::cerr << "vrk-placements: nicht alle Plätze in der Zeit bewiesen, die Spannen sind "
                     "weiter / not every place proven in time, the ranges are wider\n";
        return ExitNotProven;
    }
    // A failed write to standard output turns success into exit 1.
    return std::cout ? ExitOk : ExitBadFile;
}
