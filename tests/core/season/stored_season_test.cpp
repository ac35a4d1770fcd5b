/*
 * Tests saving and loading one league through a settings store. SaveLeagueData writes the
 * '|'-separated records of BuildStoredSeasonText, scrambled, under a per-league key.
 * LoadLeagueData reads them back into the MatchStore and computes the standings. Each record holds
 * six ';'-separated fields: result flag, kick-off, away goals, home goals, away team and home
 * team. Damaged data must leave the store as it was and show exactly one information message,
 * while missing data fails without a message.
 */
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <random>

namespace vrk {
namespace {

constexpr Date Today = test::MakeDate(2019, 10, 1);
const char* const DamagedText =
    "Gespeicherte Daten sind fehlerhaft. Daten werden erneut aus dem Internet geladen.";

class StoredSeasonTest : public ::testing::Test {
protected:
    // Every load uses the fixed date Today.
    bool Load(eLiga liga = 0) {
        return LoadLeagueData(settings, matches, standings, progress, messages, liga, Today);
    }
    // Writes scrambled text straight under the league's key, bypassing SaveLeagueData, so the
    // loader can be fed records no save would produce.
    void StoreRaw(const std::string& plain, eLiga liga = 0) {
        settings.WriteSetting(SectionData, LeagueKey(SettingKey::SeasonData, liga),
                              ScrambleText(plain));
    }
    // A valid plain stored text with every record "Falsch;;-1;-1;;".
    static std::vector<std::string> EmptyRecords() {
        return std::vector<std::string>(StoredRecordCount, "Falsch;;-1;-1;;");
    }
    static std::string Join(const std::vector<std::string>& records) {
        std::string text;
        for (std::size_t i = 0; i < records.size(); ++i) {
            text += (i ? "|" : "") + records[i];
        }
        return text;
    }
    // Compares every day and slot of the store's capacity, not only the league's used range. It
    // stops at the first difference with a failure that names the day and slot.
    bool SameLeague(const MatchStore& a, const MatchStore& b, eLiga liga) {
        for (int day = 0; day < DayCapacity; ++day) {
            for (int slot = 0; slot < SlotCapacity; ++slot) {
                const MatchRecord& x = a(slot, liga, day);
                const MatchRecord& y = b(slot, liga, day);
                if (x.HomeTeam != y.HomeTeam || x.AwayTeam != y.AwayTeam ||
                    x.HomeGoals != y.HomeGoals || x.AwayGoals != y.AwayGoals ||
                    x.HasResult != y.HasResult || x.KickOff != y.KickOff) {
                    ADD_FAILURE() << "day " << day << " slot " << slot;
                    return false;
                }
            }
        }
        return true;
    }

    MemorySettingsStore settings;
    MatchStore matches;
    StandingsTable standings;
    test::RecordingProgress progress;
    test::RecordingMessages messages;
};

TEST_F(StoredSeasonTest, StoredFormat) {
    ASSERT_TRUE(
        ParseSeasonText(standings, matches, "1|1608192030|5|12|2|0;1|1708191530|0|7||", progress, 0)
            .Ok());
    const std::string text = BuildStoredSeasonText(matches, 0);
    // The first record shows the field order: result flag, kick-off, away goals 0, home goals 2,
    // away team, home team. The second record has no result, so both goals are -1.
    EXPECT_EQ(text.substr(0, text.find("|Falsch;;-1;-1;;|")),
              Utf8ToCp1252("Wahr;16.08.19 20:30;0;2;Hertha BSC;Bayern München|"
                           "Falsch;17.08.19 15:30;-1;-1;Borussia Dortmund;1. FC Köln"));
    // StoredRecordCount records need one separator fewer than their count, and there is no
    // trailing separator.
    EXPECT_EQ(std::count(text.begin(), text.end(), '|'), StoredRecordCount - 1);
    EXPECT_NE(text.back(), '|');

    // All 380 records are stored whatever the league's size, as the store holds them.
    EXPECT_TRUE(text.ends_with("|Falsch;;0;0;;")) << "untouched records keep goals 0";
}

TEST_F(StoredSeasonTest, SaveThenLoadRestoresEveryRecord) {
    ASSERT_TRUE(ParseSeasonText(standings, matches, test::ShippedSeasonText(1), progress, 0).Ok());
    // These are changes no parse would make: a home goal without a result, and an empty home team
    // with away goals -1.
    matches(3, 0, 5).HomeGoals = 7;
    matches(3, 0, 5).HasResult = false; // a typed half result
    matches(0, 0, 6).HomeTeam.clear();  // an empty text
    matches(0, 0, 6).AwayGoals = -1;
    ASSERT_TRUE(SaveLeagueData(settings, matches, 0));

    // The stored value is read directly by its key. It holds a NUL byte, so the round trip below
    // also shows that such bytes survive the settings store.
    const std::string stored = settings.ReadSetting(SectionData, "190");
    EXPECT_NE(stored.find('\0'), std::string::npos) << "coded values hold the byte 0";

    const MatchStore saved = matches;
    matches = MatchStore{};
    progress = {};
    ASSERT_TRUE(Load());
    EXPECT_TRUE(SameLeague(saved, matches, 0));
}

TEST_F(StoredSeasonTest, RoundTripOfTheShippedSeason) {
    // Every league is parsed from its shipped text and saved under its own key.
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        ASSERT_TRUE(
            ParseSeasonText(standings, matches, test::ShippedSeasonText(liga + 1), progress, liga)
                .Ok());
        ASSERT_TRUE(SaveLeagueData(settings, matches, liga));
    }
    const MatchStore saved = matches;
    matches = MatchStore{};
    // The standings are cleared as well, so the values checked after loading come from
    // LoadLeagueData.
    standings = StandingsTable{};
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        ASSERT_TRUE(Load(liga));
        EXPECT_TRUE(SameLeague(saved, matches, liga));
    }
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(progress.Texts.back(), "Daten laden...");
    // The table of the current matchday was computed into the standings.
    EXPECT_EQ(standings(0, 5).Name, Utf8ToCp1252("Bayern München"));
    EXPECT_GT(standings(0, 5).Played, 0);
    // Position 18 of league 0 is unused and ranks 19th.
    EXPECT_EQ(standings(0, 18).Rank, 19);
}

TEST_F(StoredSeasonTest, NothingStoredIsNoFailure) {
    // With nothing stored, Load returns false without a message, after showing the loading text
    // once.
    EXPECT_FALSE(Load());
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(progress.Texts, std::vector<std::string>{"Daten laden..."});
}

TEST_F(StoredSeasonTest, DamagedValuesAreReportedAndChangeNothing) {
    auto records = EmptyRecords();
    // Builds a full set of empty records with the record at one index replaced.
    const auto with = [&](int index, const std::string& record) {
        auto copy = records;
        copy[static_cast<std::size_t>(index)] = record;
        return Join(copy);
    };
    auto fewer = records;
    fewer.pop_back();
    std::mt19937 random(7);
    // 5000 noise bytes from a fixed seed, scrambled like any other value before storing.
    std::string noise(5000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random() & 0xFF);
    }
    const struct {
        const char* Name;
        std::string Plain;
    } cases[] = {
        {"379 records", Join(fewer)},
        {"a record of five fields", with(200, "Falsch;;-1;-1;")},
        {"a goal that is no number", with(379, "Wahr;;x;1;a;b")},
        {"a goal beyond 16 bits", with(10, "Wahr;;40000;1;a;b")},
        {"an empty goal", with(0, "Wahr;;;1;a;b")},
        {"random bytes", noise},
        {"one record", "Wahr;16.08.19 20:30;0;2;A;B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Two sentinels in the store show that a failed load writes nothing at all.
        MatchStore before;
        before(0, 0, 0).HomeTeam = "kept";
        before(5, 0, 20).AwayGoals = 4;
        matches = before;
        messages.Shown.clear();
        StoreRaw(c.Plain);
        EXPECT_FALSE(Load());
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Text, DamagedText);
        EXPECT_EQ(messages.Shown[0].Title, "Fehlerhafte Daten");
        EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Information);
        EXPECT_TRUE(SameLeague(before, matches, 0));
    }
}

TEST_F(StoredSeasonTest, ExtraFieldsAndRecordsAreIgnored) {
    auto records = EmptyRecords();
    // This record has seven fields, and one extra record is added, making 381. The seventh field
    // and the extra record are ignored. The six fields give home team Heim, away team Gast, home
    // goals 3 and away goals 1.
    records[0] = "Wahr;16.08.19 20:30;1;3;Gast;Heim;extra";
    records.push_back("more");
    StoreRaw(Join(records));
    ASSERT_TRUE(Load());
    EXPECT_EQ(matches(0, 0, 0).HomeTeam, "Heim");
    EXPECT_EQ(matches(0, 0, 0).AwayTeam, "Gast");
    EXPECT_EQ(matches(0, 0, 0).HomeGoals, 3);
    EXPECT_EQ(matches(0, 0, 0).AwayGoals, 1);
    EXPECT_TRUE(matches(0, 0, 0).HasResult);
}

TEST_F(StoredSeasonTest, GarbageNeverCrashes) {
    std::mt19937 random(1920);
    for (int round = 0; round < 300; ++round) {
        // Values of 0 to 19999 raw, unscrambled bytes go to league 6. An empty value counts as
        // nothing stored and shows no message, and any other failed load shows exactly one.
        std::string value(random() % 20000, '\0');
        for (char& c : value) {
            c = static_cast<char>(random() & 0xFF);
        }
        settings.WriteSetting(SectionData, LeagueKey(SettingKey::SeasonData, 6), value);
        messages.Shown.clear();
        const bool loaded = Load(6);
        EXPECT_EQ(messages.Shown.size(), loaded || value.empty() ? 0u : 1u);
    }
}

TEST_F(StoredSeasonTest, UnknownLeagueLoadsNothing) {
    EXPECT_FALSE(Load(8));
    // Neither the unknown league on load nor the one on save writes anything to the settings.
    EXPECT_FALSE(SaveLeagueData(settings, matches, -1));
    EXPECT_EQ(settings.WriteCount(), 0);
}

} // namespace
} // namespace vrk
