/*
 * Turns season file bytes into a match store, but only after CheckSeasonFile has run over the
 * whole file; any problem returns the problems alone, with no store. Otherwise each record goes
 * into the next free slot of its matchday, counted per day in used, so three records of matchday 5
 * fill slots 0, 1 and 2 of day index 4.
 */
#include "season_file_store.h"

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"

#include <array>

namespace vrk {

SeasonFileStore ReadSeasonFile(eLiga liga, std::string_view bytes) {
    SeasonFileStore store;
    SeasonCheck check = CheckSeasonFile(liga, bytes);
    if (!check.Problems.empty()) {
        store.Problems = std::move(check.Problems);
        return store;
    }
    store.Matches = std::make_unique<MatchStore>();
    // The check allows each matchday exactly its matches, so the slots follow file order.
    std::array<int, DayCapacity> used{};
    for (const SeasonRecord& record : check.Records) {
        const int day = record.Matchday - 1;
        MatchRecord& match = (*store.Matches)(used[static_cast<std::size_t>(day)]++, liga, day);
        match.HomeTeam = TeamName(liga, record.Home);
        match.AwayTeam = TeamName(liga, record.Away);
        match.KickOff = FormatKickOff(record.KickOff);
        // A match has a result only when both goal counts are 0 or more; the goals are copied
        // either way.
        match.HasResult = record.HomeGoals >= 0 && record.AwayGoals >= 0;
        match.HomeGoals = static_cast<std::int16_t>(record.HomeGoals);
        match.AwayGoals = static_cast<std::int16_t>(record.AwayGoals);
    }
    return store;
}

} // namespace vrk
