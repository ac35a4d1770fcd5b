/*
 * Turns a league's 380 matches into one text for the settings store and back again.
 * BuildStoredSeasonText walks the match store matchday by matchday, slot by slot, and
 * SaveLeagueData scrambles that text and writes it. LoadLeagueData reads and unscrambles the text,
 * then ReadRecords splits it at '|' and hands each piece to ReadRecord, which splits it at ';'.
 * All records are parsed into a separate buffer before any is moved into the match store, and the
 * table is computed only after that move.
 */
#include "core/season/stored_season.h"

#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/season/text_coding.h"
#include "core/support/messages.h"
#include "core/support/numbers.h"
#include "core/support/progress.h"
#include "core/support/settings.h"

#include <array>
#include <memory>

namespace vrk {
namespace {

using LeagueRecords = std::array<MatchRecord, StoredRecordCount>;

// Splits at the separator into at most `limit` views; returns how many it found.
std::size_t SplitInto(std::string_view text, char separator, std::string_view* parts,
                      std::size_t limit) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (count < limit) {
        const std::size_t at = text.find(separator, start);
        // When no separator is left, at - start reaches far past the end and substr clamps it, so
        // the last part is the rest of the text; once `limit` parts are found, anything after them
        // is not returned ("a;b;c" with limit 2 gives "a" and "b").
        parts[count++] = text.substr(start, at - start);
        if (at == std::string_view::npos) {
            break;
        }
        start = at + 1;
    }
    return count;
}

bool ReadRecord(std::string_view text, MatchRecord& record) {
    std::array<std::string_view, 7> fields;
    // Room for seven parts lets a seventh field pass unread; fewer than six rejects the record, as
    // does an empty text, which splits into a single part.
    if (SplitInto(text, ';', fields.data(), fields.size()) < 6) {
        return false;
    }
    const auto awayGoals = ReadInt16(fields[2]);
    const auto homeGoals = ReadInt16(fields[3]);
    // Both goal counts are checked before any field is written, so a rejected record leaves
    // `record` as it was.
    if (!awayGoals || !homeGoals) {
        return false;
    }
    record.HasResult = TextToFlag(fields[0]);
    record.KickOff = fields[1];
    record.AwayGoals = *awayGoals;
    record.HomeGoals = *homeGoals;
    record.AwayTeam = fields[4];
    record.HomeTeam = fields[5];
    return true;
}

// All 380 records, or nothing when any is damaged.
std::unique_ptr<LeagueRecords> ReadRecords(std::string_view text) {
    auto records = std::make_unique<LeagueRecords>();
    std::size_t start = 0;
    for (int k = 0; k < StoredRecordCount; ++k) {
        // After the last '|', start is set to one past the end, so a text with only 379 records
        // fails here on the 380th pass; anything after the 380th record is never read.
        if (start > text.size()) {
            return nullptr; // fewer than 380 records
        }
        const std::size_t at = text.find('|', start);
        if (!ReadRecord(text.substr(start, at - start), (*records)[static_cast<std::size_t>(k)])) {
            return nullptr;
        }
        start = at == std::string_view::npos ? text.size() + 1 : at + 1;
    }
    return records;
}

} // namespace

std::string BuildStoredSeasonText(const MatchStore& matches, eLiga liga) {
    std::string text;
    text.reserve(StoredRecordCount * 48);
    for (int day = 0; day < DayCapacity; ++day) {
        for (int slot = 0; slot < SlotCapacity; ++slot) {
            const MatchRecord& match = matches(slot, liga, day);
            // '|' goes before every record but the first, so 380 records are joined by 379
            // separators; the day-outer, slot-inner order is the one LoadLeagueData reads back as
            // day * SlotCapacity + slot.
            if (day != 0 || slot != 0) {
                text += '|';
            }
            text += FlagToText(match.HasResult);
            text += ';';
            text += match.KickOff;
            text += ';';
            text += std::to_string(match.AwayGoals);
            text += ';';
            text += std::to_string(match.HomeGoals);
            text += ';';
            text += match.AwayTeam;
            text += ';';
            text += match.HomeTeam;
        }
    }
    return text;
}

bool SaveLeagueData(SettingsStore& settings, const MatchStore& matches, eLiga liga) {
    if (!IsLeague(liga)) {
        return false;
    }
    return settings.WriteSetting(SectionData, LeagueKey(SettingKey::SeasonData, liga),
                                 ScrambleText(BuildStoredSeasonText(matches, liga)));
}

bool LoadLeagueData(SettingsStore& settings, MatchStore& matches, StandingsTable& standings,
                    ProgressDisplay& progress, Messages& messages, eLiga liga, Date today) {
    progress.SetText("Daten laden...");
    if (!IsLeague(liga)) {
        return false;
    }
    const std::string stored =
        settings.ReadSetting(SectionData, LeagueKey(SettingKey::SeasonData, liga));
    // An empty value means nothing was stored: false, no message, and the match store untouched.
    if (stored.empty()) {
        return false;
    }
    // ScrambleText is its own inverse, so the call that coded the value on save decodes it here.
    const auto records = ReadRecords(ScrambleText(stored));
    if (!records) {
        messages.ShowMessage("Gespeicherte Daten sind fehlerhaft. Daten werden erneut aus dem "
                             "Internet geladen.",
                             MessageIcon::Information, "Fehlerhafte Daten");
        progress.LetEventsRun();
        return false;
    }
    for (int day = 0; day < DayCapacity; ++day) {
        for (int slot = 0; slot < SlotCapacity; ++slot) {
            matches(slot, liga, day) =
                std::move((*records)[static_cast<std::size_t>(day * SlotCapacity + slot)]);
        }
    }
    // -1 asks ComputeStandings for the current matchday; the resolved day it writes back is not
    // used further.
    std::int16_t currentDay = -1;
    ComputeStandings(standings, matches, liga, currentDay, today);
    return true;
}

} // namespace vrk
