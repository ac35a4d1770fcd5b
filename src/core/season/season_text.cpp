#include "core/season/season_text.h"

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "core/support/numbers.h"
#include "core/support/progress.h"

#include <limits>
#include <optional>
#include <vector>

namespace vrk {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

void ResetLeague(MatchStore& matches, eLiga liga) {
    for (int day = 0; day < DayCapacity; ++day) {
        for (int slot = 0; slot <= LastMatchIndex(liga); ++slot) {
            MatchRecord& match = matches(slot, liga, day);
            match.HasResult = false;
            match.HomeGoals = -1;
            match.AwayGoals = -1;
            match.KickOff.clear();
            match.AwayTeam.clear();
            match.HomeTeam.clear();
        }
    }
}

// Team name at the position a field gives, or nothing when the league has no such
// position. Error when the field is not a number.
std::optional<const std::string*> ReadTeam(std::string_view field, eLiga liga, bool& bad) {
    if (!IsDecimalInteger(field)) {
        bad = true;
        return std::nullopt;
    }
    const auto position = ReadInt32(field);
    if (!position || *position < 0 || *position >= TeamCapacity) {
        return std::nullopt;
    }
    return &TeamName(liga, *position);
}

// Goal value: -1 for an empty field; error for anything but a 16-bit decimal.
bool ReadGoals(std::string_view field, std::int16_t& goals) {
    if (field.empty()) {
        goals = -1;
        return true;
    }
    const auto value = ReadInt16(field);
    if (!value) {
        return false;
    }
    goals = *value;
    return true;
}

} // namespace

std::string FormatKickOff(std::string_view digits) {
    const auto piece = [digits](std::size_t start) {
        return start < digits.size() ? digits.substr(start, 2) : std::string_view{};
    };
    std::string text;
    text.reserve(14);
    text.append(piece(0)).append(".").append(piece(2)).append(".").append(piece(4));
    text.append(" ").append(piece(6)).append(":").append(piece(8));
    return text;
}

SeasonTextResult ParseSeasonText(StandingsTable& table, MatchStore& matches, std::string_view text,
                                 ProgressDisplay& progress, eLiga liga) {
    if (!IsLeague(liga)) {
        return {};
    }
    ResetLeague(matches, liga);
    LoadTeams(table, liga);

    if (text.empty()) {
        return {}; // no record at all: the league stays reset, the bar untouched
    }
    const std::vector<std::string_view> records = Split(text, ';');
    std::size_t applied = 0;
    const auto fail = [&progress, &applied](SeasonTextError error, std::size_t record) {
        progress.SetCurProgress(0);
        return SeasonTextResult{error, record, applied};
    };
    progress.SetMaxProgress(static_cast<int>(records.size() - 1));
    progress.SetCurProgress(0);

    long long day = 0;
    long long previousDay = 0;
    int slot = 0;
    std::string_view kickOff;

    for (std::size_t i = 0; i < records.size(); ++i, ++slot) {
        progress.SetCurProgress(static_cast<int>(i));
        progress.LetEventsRun();

        const std::vector<std::string_view> fields = Split(records[i], '|');
        if (fields.size() != 6) {
            continue;
        }
        if (!fields[0].empty()) {
            if (!IsDecimalInteger(fields[0])) {
                return fail(SeasonTextError::BadMatchday, i);
            }
            // A number beyond any range still names "another matchday".
            const auto number = ReadInt32(fields[0]);
            day = number ? *number - 1LL : std::numeric_limits<long long>::max();
            if (day != previousDay) {
                slot = 0;
            }
            previousDay = day;
        }
        if (!fields[1].empty()) {
            kickOff = fields[1];
        }

        bool bad = false;
        const auto home = ReadTeam(fields[2], liga, bad);
        if (bad) {
            return fail(SeasonTextError::BadTeamPosition, i);
        }
        const auto away = ReadTeam(fields[3], liga, bad);
        if (bad) {
            return fail(SeasonTextError::BadTeamPosition, i);
        }
        std::int16_t homeGoals = -1;
        std::int16_t awayGoals = -1;
        if (!ReadGoals(fields[4], homeGoals) || !ReadGoals(fields[5], awayGoals)) {
            return fail(SeasonTextError::BadGoalValue, i);
        }

        // Records the league has no room for are dropped; they never reach another
        // league's records or slots that the next reset would not clear.
        if (!home || !away || day < 0 || day >= DayCapacity || slot > LastMatchIndex(liga)) {
            continue;
        }
        MatchRecord& match = matches(slot, liga, static_cast<int>(day));
        match.KickOff = FormatKickOff(kickOff);
        match.HomeTeam = **home;
        match.AwayTeam = **away;
        match.HomeGoals = homeGoals;
        match.AwayGoals = awayGoals;
        if (!fields[4].empty() && !fields[5].empty()) {
            match.HasResult = true;
        }
        ++applied;
    }
    progress.SetCurProgress(0);
    return {SeasonTextError::None, 0, applied};
}

} // namespace vrk
