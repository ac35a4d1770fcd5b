// Any season text from the server: never a crash, never a record outside the league.

#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings.h"
#include "core/season/standings_table.h"
#include "core/support/progress.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    auto matches = std::make_unique<vrk::MatchStore>();
    vrk::StandingsTable table;
    vrk::NullProgress progress;
    const auto liga = static_cast<vrk::eLiga>(data[0] % vrk::LeagueCapacity);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    vrk::ParseSeasonText(table, *matches, text, progress, liga);

    // The other leagues' records stay untouched.
    for (int other = 0; other < vrk::LeagueCapacity; ++other) {
        if (other != liga && !(*matches)(0, static_cast<vrk::eLiga>(other), 0).HomeTeam.empty()) {
            std::abort();
        }
    }
    std::int16_t day = -1;
    vrk::ComputeStandings(
        table, *matches, liga, day,
        vrk::Date{std::chrono::year{2019}, std::chrono::month{10}, std::chrono::day{1}});
    return 0;
}
