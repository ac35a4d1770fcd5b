/*
 * Turns one league's data in the match store into the matchday part of the main window, and writes
 * typed results back into the store. BuildDayLists and BuildMatchLines only read the store, which
 * is indexed by slot, league and zero-based matchday. BuildMatchLines takes a 1-based day, but
 * ApplyResults takes a zero-based index. ApplyResults returns the slots it refused, and
 * RefusedResultsMessage names those matches from the same store, so both calls need the same day
 * index.
 */
#include "core/mainwindow/matchday_view.h"

#include "core/season/catalogue.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/support/numbers.h"

namespace vrk {
namespace {

// Keeps the date part of a kick-off, as the "16.08.19" in the list entry; substr clamps the
// length, so a shorter text is returned whole.
std::string_view FirstEight(const std::string& text) {
    return std::string_view(text).substr(0, 8);
}

// Only strings of digits reach ReadInt16, so a minus sign, a plus sign or a blank refuses the
// value; the upper bound is left to ReadInt16.
std::optional<std::int16_t> ReadGoalCount(const std::string& text) {
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    return ReadInt16(text);
}

} // namespace

std::vector<DayListEntry> BuildDayLists(const MatchStore& matches, eLiga liga) {
    std::vector<DayListEntry> entries;
    if (!IsLeague(liga)) {
        return entries;
    }
    // LastMatchIndex is clamped at 0, so the last-match lookup never uses a negative slot.
    const int lastSlot = std::max<int>(LastMatchIndex(liga), 0);
    for (int n = 1; n <= DayCapacity; ++n) {
        const std::string& first = matches(0, liga, n - 1).KickOff;
        // Matchdays are taken as filled from the front: the first day whose slot 0 has an empty
        // kick-off ends the list, even if later days hold data.
        if (first.empty()) {
            break;
        }
        const std::string& last = matches(lastSlot, liga, n - 1).KickOff;
        const std::string number = std::to_string(n);
        entries.push_back({number + ". Spieltag (" + std::string(FirstEight(first)) + " bis " +
                               std::string(FirstEight(last)) + ")",
                           number + ". Spieltag"});
    }
    return entries;
}

std::string WeekdayAbbreviation(Date date) {
    static constexpr const char* names[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    // c_encoding counts from Sunday as 0, so the table starts with So; a Monday gives 1, "Mo".
    return names[std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()];
}

std::array<MatchLineView, SlotCapacity> BuildMatchLines(const MatchStore& matches, eLiga liga,
                                                        int day) {
    std::array<MatchLineView, SlotCapacity> lines;
    for (int s = 0; s < SlotCapacity; ++s) {
        MatchLineView& line = lines[static_cast<std::size_t>(s)];
        // Hidden slots get an empty text rather than none, so the window clears whatever they
        // showed before.
        if (!IsLeague(liga) || s > LastMatchIndex(liga)) {
            line.Text = std::string();
            continue;
        }
        line.Visible = true;
        // A day outside 1..DayCapacity leaves the line visible but gives it no text and no goals.
        if (day < 1 || day > DayCapacity) {
            continue;
        }
        const MatchRecord& match = matches(s, liga, day - 1);
        if (const auto date = ReadKickOffDate(match.KickOff)) {
            line.Text = WeekdayAbbreviation(*date) + "  " + match.KickOff + "\t  " +
                        match.HomeTeam + "  -  " + match.AwayTeam;
        }
        // Without a result both goal strings stay empty, which clears the boxes.
        if (match.HasResult) {
            line.HomeGoals = std::to_string(match.HomeGoals);
            line.AwayGoals = std::to_string(match.AwayGoals);
        }
    }
    return lines;
}

std::vector<int> ApplyResults(MatchStore& matches, eLiga liga, int dayIndex,
                              const ResultBoxes& boxes) {
    std::vector<int> refused;
    if (!IsLeague(liga) || dayIndex < 0 || dayIndex >= DayCapacity) {
        return refused;
    }
    for (int s = 0; s <= LastMatchIndex(liga); ++s) {
        const std::string& home = boxes[static_cast<std::size_t>(2 * s)];
        const std::string& away = boxes[static_cast<std::size_t>(2 * s + 1)];
        MatchRecord& match = matches(s, liga, dayIndex);
        // One empty box is enough to remove the result, whatever the other box holds.
        if (home.empty() || away.empty()) {
            match.HomeGoals = -1;
            match.AwayGoals = -1;
            match.HasResult = false;
            continue;
        }
        const auto homeGoals = ReadGoalCount(home);
        const auto awayGoals = ReadGoalCount(away);
        // A refused match keeps its earlier goals and HasResult; only its slot index is reported.
        if (!homeGoals || !awayGoals) {
            refused.push_back(s);
            continue;
        }
        match.HomeGoals = *homeGoals;
        match.AwayGoals = *awayGoals;
        match.HasResult = true;
    }
    return refused;
}

std::string RefusedResultsMessage(const MatchStore& matches, eLiga liga, int dayIndex,
                                  const std::vector<int>& slots) {
    // Lines are separated by CRLF, and each refused slot adds one line naming the two teams of
    // that slot on the given day.
    std::string text = "Diese Ergebnisse wurden nicht \xFC"
                       "bernommen, weil eine Torzahl zwischen 0 und 32767 liegen muss:\r\n";
    for (const int s : slots) {
        const MatchRecord& match = matches(s, liga, dayIndex);
        text += "\r\n" + match.HomeTeam + "  -  " + match.AwayTeam;
    }
    return text;
}

} // namespace vrk
