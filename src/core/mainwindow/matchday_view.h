#pragma once

// What the matchday half of the main window shows and how typed results are applied.

#include "core/season/league.h"
#include "core/support/clock.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vrk {

class MatchStore;

// The two lists of matchdays: "1. Spieltag (16.08.19 bis 18.08.19)" and "1. Spieltag".
struct DayListEntry {
    std::string Long;
    std::string Short;
};

// One entry per matchday, up to the first whose first match has no kick-off.
std::vector<DayListEntry> BuildDayLists(const MatchStore& matches, eLiga liga);

// German weekday abbreviation, Monday first: Mo Di Mi Do Fr Sa So.
std::string WeekdayAbbreviation(Date date);

struct MatchLineView {
    bool Visible = false;
    // The line text; nothing when the kick-off holds no date (the line keeps its text).
    std::optional<std::string> Text;
    std::string HomeGoals; // empty without a result
    std::string AwayGoals;
};

// Lines of matchday `day` (1-based); slots beyond the league's matches are hidden and
// empty.
std::array<MatchLineView, SlotCapacity> BuildMatchLines(const MatchStore& matches, eLiga liga,
                                                        int day);

// Result boxes of a matchday: home goals of slot s at 2s, away goals at 2s + 1.
using ResultBoxes = std::array<std::string, 2 * SlotCapacity>;

// Applies typed results to matchday index `dayIndex`: both boxes filled set the result,
// otherwise the match loses its result. A match whose values are no goal counts of
// 0..32767 is left as it was; its slot is returned.
std::vector<int> ApplyResults(MatchStore& matches, eLiga liga, int dayIndex,
                              const ResultBoxes& boxes);

// The message for refused matches, naming them.
std::string RefusedResultsMessage(const MatchStore& matches, eLiga liga, int dayIndex,
                                  const std::vector<int>& slots);

} // namespace vrk
