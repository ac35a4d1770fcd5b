// Any data file an operator writes: the check never crashes, and a season file it passes
// fills every match slot of the league when the program parses the served text.

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/season_check.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "core/support/progress.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const int file = data[0] % vrk::DataFileCount;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<vrk::FileProblem> problems = vrk::CheckDataFile(file, bytes);
    for (const vrk::FileProblem& problem : problems) {
        if (problem.German.empty() || problem.English.empty() || problem.Line < 0) {
            std::abort();
        }
    }
    const std::optional<vrk::eLiga> liga = vrk::DataFileLeague(file);
    if (!liga || !problems.empty()) {
        return 0;
    }
    // Served as the server serves it: the non-empty lines without CR, joined with ";".
    std::string text;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            text += (text.empty() ? "" : ";") + std::string(line);
        }
    }
    auto matches = std::make_unique<vrk::MatchStore>();
    vrk::StandingsTable table;
    vrk::NullProgress progress;
    vrk::ParseSeasonText(table, *matches, text, progress, *liga);
    for (int day = 0; day < vrk::DayCount(*liga); ++day) {
        for (int slot = 0; slot < vrk::MatchesPerDay(*liga); ++slot) {
            const vrk::MatchRecord& match = (*matches)(slot, *liga, day);
            if (match.HomeTeam.empty() || match.AwayTeam.empty() ||
                match.HomeTeam == match.AwayTeam || match.KickOff.size() != 14 ||
                (match.HasResult != (match.HomeGoals >= 0))) {
                std::abort();
            }
        }
    }
    return 0;
}
