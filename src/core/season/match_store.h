#pragma once

#include "core/season/league.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrk {

// One match. Goals -1 mean no result.
struct MatchRecord {
    std::string HomeTeam; // team name exactly as in the catalogue
    std::string AwayTeam;
    std::int16_t HomeGoals = 0;
    std::int16_t AwayGoals = 0;
    bool HasResult = false;
    std::string KickOff; // "DD.MM.YY HH:MM" (year 20YY), or empty
};

// Every fixture and result of all leagues: slot (0..9) x league (0..7) x matchday
// (0..37). Kept matchday-major inside a league so the standings walk is linear.
class MatchStore {
public:
    MatchStore()
        : records_(static_cast<std::size_t>(LeagueCapacity * DayCapacity * SlotCapacity)) {}

    static constexpr bool InRange(int slot, int liga, int dayIndex) {
        return slot >= 0 && slot < SlotCapacity && IsLeague(liga) && dayIndex >= 0 &&
               dayIndex < DayCapacity;
    }

    MatchRecord& operator()(int slot, eLiga liga, int dayIndex) {
        return records_.at(Index(slot, liga, dayIndex));
    }
    const MatchRecord& operator()(int slot, eLiga liga, int dayIndex) const {
        return records_.at(Index(slot, liga, dayIndex));
    }

private:
    static std::size_t Index(int slot, int liga, int dayIndex) {
        // An index outside the store must not alias another record: map it past the end
        // so at() refuses it.
        if (!InRange(slot, liga, dayIndex)) {
            return static_cast<std::size_t>(LeagueCapacity * DayCapacity * SlotCapacity);
        }
        return (static_cast<std::size_t>(liga) * DayCapacity + static_cast<std::size_t>(dayIndex)) *
                   SlotCapacity +
               static_cast<std::size_t>(slot);
    }
    std::vector<MatchRecord> records_;
};

} // namespace vrk
