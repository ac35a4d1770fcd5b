#pragma once

// The shipped season as it stood after one of its matchdays, for pictures of the
// remaining season: the results of later matchdays removed, and a day on which that
// matchday is the current one.

#include "core/season/catalogue.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/support/clock.h"

#include <chrono>
#include <optional>

namespace vrk::test {

// The day after the matchday's last kick-off when that keeps it the current matchday (the
// separator then lies behind it), otherwise the nearest later day that does; nothing when
// no day within two weeks does.
inline std::optional<Date> CutAfterMatchday(MatchStore& matches, eLiga liga, int matchday) {
    std::optional<Date> lastKickOff;
    for (int m = 0; m <= LastDayIndex(liga); ++m) {
        for (int s = 0; s <= LastMatchIndex(liga); ++s) {
            MatchRecord& match = matches(s, liga, m);
            if (m >= matchday) {
                match.HasResult = false;
                match.HomeGoals = -1;
                match.AwayGoals = -1;
            } else if (m == matchday - 1) {
                const auto date = ReadKickOffDate(match.KickOff);
                if (date && (!lastKickOff ||
                             std::chrono::sys_days{*date} > std::chrono::sys_days{*lastKickOff})) {
                    lastKickOff = date;
                }
            }
        }
    }
    if (!lastKickOff) {
        return std::nullopt;
    }
    for (const int later : {1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        const Date day{std::chrono::sys_days{*lastKickOff} + std::chrono::days{later}};
        if (CurrentDay(matches, liga, true, day) == matchday) {
            return day;
        }
    }
    return std::nullopt;
}

} // namespace vrk::test
