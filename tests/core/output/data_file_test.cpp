/*
 * Tests the path that copies a settings store to a data file and back. ReadExportFields and
 * BuildExportText collect fifteen values from data, start and proxy keys. JoinExportFields and
 * SplitExportText put them together and take them apart on a fixed separator. ImportDataText
 * writes the split fields back, loads each league, sets the options and redraws. ScriptedFetcher
 * stands in for the network, and DataFileTest ties the fetcher, store, recorders, matches and
 * table into one RefreshContext for each import.
 */
#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/output/data_file.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/options.h"
#include "core/support/settings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <optional>

namespace vrk {
namespace {

using namespace std::string_literals;

// The separator exactly as the tests expect it between fields, written out here so expected texts
// and values holding it can be built by hand.
const std::string Sep = "GA\\(x";
// Shown when an imported season field cannot be read; the damaged-field test expects it as the
// first of two messages.
const char* const DamagedStoredText =
    "Gespeicherte Daten sind fehlerhaft. Daten werden erneut aus dem Internet geladen.";

// Answers every season request with one season text (or fails), and notes whether the
// proxy was on when the request went out.
class ScriptedFetcher final : public PageFetcher {
public:
    // Holds the fixture's options by reference, so each request records ProxyEnabled as it is at
    // call time rather than when the fetcher was built.
    explicit ScriptedFetcher(const OptionValues& options) : options_(options) {}
    std::string FetchPage(std::string_view path, bool firstLineOnly,
                          std::string_view fallback) override {
        // The path and proxy state are recorded before the offline check, so failed requests are
        // counted as well.
        Paths.emplace_back(path);
        ProxyOn.push_back(options_.ProxyEnabled);
        // With SeasonText reset, every request gives back the caller's fallback, which is how the
        // tests make a download fail.
        if (!SeasonText) {
            return std::string(fallback);
        }
        // The stored text goes through ToggleHighBit before FinishFetchedText; the damaged-field
        // test checks the league it yields against home slot 5 and data version 4.
        return FinishFetchedText(ToggleHighBit(*SeasonText), false, firstLineOnly, fallback);
    }
    bool IsOnline() override { return true; }

    // The one season text every request returns until a test resets it.
    std::optional<std::string> SeasonText = "1|1608192030|5|12|2|0;1|1708191530|0|7|1|1<>4"s;
    std::vector<std::string> Paths;
    std::vector<bool> ProxyOn;

private:
    // A reference, so the fixture must declare options before fetcher; members are built in
    // declaration order.
    const OptionValues& options_;
};

class DataFileTest : public ::testing::Test {
protected:
    // Builds a fresh context from the fixture members for each import, dated after the season.
    RefreshContext Context() {
        return RefreshContext{fetcher, settings, messages, progress,
                              matches, table,    options,  test::MakeDate(2020, 8, 1)};
    }
    // The redraw callback counts calls and keeps ProxyEnabled as it was at the moment of the
    // redraw, so a test can prove the options were already set.
    bool Import(std::string_view text) {
        auto context = Context();
        return ImportDataText(text, context, [this] {
            ++redraws;
            redrawnWithOptions = options.ProxyEnabled;
        });
    }
    // A store as another computer has it: every league with one played match of its
    // own, and options.
    static ExportFields SourceFields() {
        MemorySettingsStore source;
        MatchStore played;
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            // Away goals equal the league index and the teams are slots 0 and 1, so after an
            // import each league's first match shows where it came from.
            played(0, liga, 0) =
                MatchRecord{TeamName(liga, 0), TeamName(liga, 1), 2, liga, true, "02.08.19 15:30"};
            SaveLeagueData(source, played, liga);
        }
        source.WriteSetting(SectionStart, "autodl", "1");
        source.WriteSetting(SectionStart, "autoup", "0");
        source.WriteSetting(SectionProxy, "en", "1");
        source.WriteSetting(SectionProxy, "Address", "proxy.example");
        source.WriteSetting(SectionProxy, "Port", "8080");
        source.WriteSetting(SectionProxy, "User", "ich");
        // The password is stored scrambled, the form a real store holds, so the import must keep
        // it coded in the store.
        source.WriteSetting(SectionProxy, "Pass", ScrambleText("geheim"));
        return ReadExportFields(source);
    }

    MemorySettingsStore settings;
    OptionValues options;
    ScriptedFetcher fetcher{options};
    test::RecordingMessages messages;
    test::RecordingProgress progress;
    MatchStore matches;
    StandingsTable table;
    int redraws = 0;
    bool redrawnWithOptions = false;
};

// Missing data keys export as empty and a missing autoup as "0". The port stored as "" comes out
// as "0", like its default. NUL bytes, bars and high bytes pass through unchanged, and keys
// outside the fifteen fields (19u0, liga, Timeout) do not appear.
TEST_F(DataFileTest, ExportTextOfAStore) {
    settings.WriteSetting(SectionData, "190", "erste");
    settings.WriteSetting(SectionData, "193", "a\0b|;"s);
    settings.WriteSetting(SectionData, "197", "\xE4\xF6\xFC");
    settings.WriteSetting(SectionData, "19u0", "17"); // versions stay out of the file
    settings.WriteSetting(SectionStart, "autodl", "1");
    settings.WriteSetting(SectionStart, "liga", "3");
    settings.WriteSetting(SectionProxy, "en", "1");
    settings.WriteSetting(SectionProxy, "Address", "proxy.example");
    settings.WriteSetting(SectionProxy, "Port", "");
    settings.WriteSetting(SectionProxy, "User", "ich");
    settings.WriteSetting(SectionProxy, "Pass", "\x11\0\x7F"s);
    settings.WriteSetting(SectionServer, "Timeout", "3");

    const std::string expected = "erste" + Sep + Sep + Sep + "a\0b|;"s + Sep + Sep + Sep + Sep +
                                 "\xE4\xF6\xFC" + Sep + "1" + Sep + "0" + Sep + "1" + Sep +
                                 "proxy.example" + Sep + "0" + Sep + "ich" + Sep + "\x11\0\x7F"s;
    EXPECT_EQ(BuildExportText(settings), expected);
}

// Every field is checked against its own key in isolation: one key set to "wert" must show up at
// that index only, with defaults everywhere else.
TEST_F(DataFileTest, EveryFieldComesFromItsKeyWithItsDefault) {
    const struct {
        SettingsSection Section;
        const char* Key;
        const char* Default;
    } fields[ExportFieldCount] = {
        {SectionData, "190", ""},      {SectionData, "191", ""},   {SectionData, "192", ""},
        {SectionData, "193", ""},      {SectionData, "194", ""},   {SectionData, "195", ""},
        {SectionData, "196", ""},      {SectionData, "197", ""},   {SectionStart, "autodl", "0"},
        {SectionStart, "autoup", "0"}, {SectionProxy, "en", "0"},  {SectionProxy, "Address", ""},
        {SectionProxy, "Port", "0"},   {SectionProxy, "User", ""}, {SectionProxy, "Pass", ""},
    };
    const ExportFields fresh = ReadExportFields(settings);
    for (std::size_t n = 0; n < ExportFieldCount; ++n) {
        EXPECT_EQ(fresh[n], fields[n].Default) << "field " << n;
    }
    for (std::size_t n = 0; n < ExportFieldCount; ++n) {
        SCOPED_TRACE(fields[n].Key);
        MemorySettingsStore one;
        one.WriteSetting(fields[n].Section, fields[n].Key, "wert");
        const ExportFields read = ReadExportFields(one);
        for (std::size_t k = 0; k < ExportFieldCount; ++k) {
            EXPECT_EQ(read[k], k == n ? "wert" : fields[k].Default) << "field " << k;
        }
        // The import writes each field back to the same key.
        MemorySettingsStore back;
        StoreImportedFields(back, read);
        EXPECT_EQ(back.ReadSetting(fields[n].Section, fields[n].Key), "wert");
        // StoreImportedFields writes all fields, defaults included, so the write count equals the
        // field count whichever field was set.
        EXPECT_EQ(back.WriteCount(), static_cast<int>(ExportFieldCount));
    }
}

// Each malformed text must be refused by SplitExportText and by the import alike: no setting
// written, no download, no redraw, options unchanged and exactly one warning.
TEST_F(DataFileTest, FilesThatAreNoDataFileChangeNothing) {
    const ExportFields source = SourceFields();
    const std::string good = JoinExportFields(source);
    ExportFields badFlag = source;
    // Index 9 is the autoup flag and index 10 the proxy switch, going by the key table in the
    // previous test.
    badFlag[9] = "ja";
    ExportFields emptyFlag = source;
    emptyFlag[10] = "";
    const struct {
        const char* Name;
        std::string Text;
    } cases[] = {
        {"14 fields", good.substr(0, good.rfind(Sep))},
        {"16 fields", good + Sep + "mehr"},
        {"a trailing separator", good + Sep},
        {"0 bytes", ""},
        {"no separator", "irgendein Text"},
        {"a flag that is no number", JoinExportFields(badFlag)},
        {"an empty flag", JoinExportFields(emptyFlag)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(SplitExportText(c.Text));
        // Messages are cleared for each case; the write count is not reset, so it stays at zero
        // only if no case ever wrote.
        messages.Shown.clear();
        const OptionValues before = options;
        EXPECT_FALSE(Import(c.Text));
        EXPECT_EQ(settings.WriteCount(), 0);
        EXPECT_TRUE(fetcher.Paths.empty());
        EXPECT_EQ(redraws, 0);
        EXPECT_EQ(options.ProxyServer, before.ProxyServer);
        EXPECT_EQ(options.AutoDownload, before.AutoDownload);
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Text, "Importdatei konnte nicht geladen werden. Die Datei hat "
                                          "ein falsches Format oder ist fehlerhaft.");
        EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Warning);
    }
    // The unedited text still splits, so each refusal above comes from its own edit.
    EXPECT_TRUE(SplitExportText(good));
}

// The import stores every field byte for byte and loads every league from its imported copy, with
// no request made.
TEST_F(DataFileTest, ImportStoresTheValuesAsTheyAreAndLoadsEveryLeague) {
    const ExportFields source = SourceFields();
    ASSERT_TRUE(Import(JoinExportFields(source)));

    EXPECT_EQ(ReadExportFields(settings), source);
    EXPECT_EQ(settings.ReadSetting(SectionProxy, "Pass"), ScrambleText("geheim"))
        << "the password is stored coded, as in the file";
    EXPECT_TRUE(fetcher.Paths.empty()) << "every league came from its imported copy";
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        EXPECT_EQ(matches(0, liga, 0).HomeTeam, TeamName(liga, 0));
        EXPECT_EQ(matches(0, liga, 0).AwayGoals, liga);
    }

    EXPECT_TRUE(options.AutoDownload);
    EXPECT_FALSE(options.AutoUpdate);
    EXPECT_TRUE(options.ProxyEnabled);
    EXPECT_EQ(options.ProxyServer, "proxy.example");
    EXPECT_EQ(options.ProxyPort, 8080);
    EXPECT_EQ(options.ProxyUser, "ich");
    // The store keeps the scrambled form; only the option in memory holds the decoded password.
    EXPECT_EQ(options.ProxyPassword, "geheim") << "decoded in memory only";

    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(redrawnWithOptions) << "the main window redraws after the options are set";
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, "Daten wurden erfolgreich importiert.");
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Information);
    EXPECT_EQ(progress.Texts.back(), "Fertig");
}

// In these cases a flag counts as on when it reads as the number 1 ("1" or "01"); "0", "2" and
// "-1" are off. A port outside 0..65535, a port that is no number, or an empty port leaves the
// previous port in place.
TEST_F(DataFileTest, ImportedFlagsAndPorts) {
    const struct {
        const char* Flag;
        const char* Port;
        bool On;
        std::uint16_t ProxyPort; // 3128 = the previous port stays
    } cases[] = {
        {"1", "8080", true, 8080}, {"0", "65535", false, 65535}, {"2", "70000", false, 3128},
        {"01", "abc", true, 3128}, {"-1", "-1", false, 3128},    {"1", "", true, 3128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Flag) + " " + c.Port);
        ExportFields fields = SourceFields();
        fields[8] = fields[9] = fields[10] = c.Flag;
        fields[12] = c.Port;
        // A port that the import rejects is made visible by starting each case from 3128.
        options.ProxyPort = 3128;
        // A fresh store for each case, so the "none" default proves the port key was written even
        // when its value is "".
        settings = MemorySettingsStore{};
        ASSERT_TRUE(Import(JoinExportFields(fields)));
        EXPECT_EQ(options.AutoDownload, c.On);
        EXPECT_EQ(options.AutoUpdate, c.On);
        EXPECT_EQ(options.ProxyEnabled, c.On);
        EXPECT_EQ(options.ProxyPort, c.ProxyPort);
        EXPECT_EQ(settings.ReadSetting(SectionProxy, "Port", "none"), c.Port) << "stored unchanged";
        EXPECT_EQ(settings.ReadSetting(SectionStart, "autodl"), c.Flag);
    }
}

// Field 2 holds scrambled text that is no season and field 5 is empty, so leagues 2 and 5 are
// downloaded (the request paths use liga+1, l=3 and l=6). Both requests go out with the proxy
// still off, before the imported flag is applied.
TEST_F(DataFileTest, DamagedOrEmptySeasonFieldsAreDownloadedWithTheFormerOptions) {
    ExportFields fields = SourceFields();
    fields[2] = ScrambleText("kaputt");
    fields[5] = "";
    options.ProxyEnabled = false; // the file turns it on
    ASSERT_TRUE(Import(JoinExportFields(fields)));

    EXPECT_EQ(fetcher.Paths, (std::vector<std::string>{"/vrk/ud/gd1920.php?l=3&ui=-1",
                                                       "/vrk/ud/gd1920.php?l=6&ui=-1"}));
    EXPECT_EQ(fetcher.ProxyOn, (std::vector<bool>{false, false}));
    EXPECT_TRUE(options.ProxyEnabled);
    for (const eLiga liga : {eLiga{2}, eLiga{5}}) {
        SCOPED_TRACE(liga);
        EXPECT_EQ(matches(0, liga, 0).HomeTeam, TeamName(liga, 5)) << "downloaded";
        // The downloaded season is saved scrambled under the league's key, overwriting the
        // imported value.
        EXPECT_EQ(settings.ReadSetting(SectionData, LeagueKey("19", liga)),
                  ScrambleText(BuildStoredSeasonText(matches, liga)))
            << "the download replaced the imported value";
        EXPECT_EQ(options.DataVersion[static_cast<std::size_t>(liga)], 4);
    }
    EXPECT_EQ(matches(0, 3, 0).HomeTeam, TeamName(3, 0)) << "the others loaded from the file";

    // Two messages: one damaged-data warning, though two leagues were downloaded, then the success
    // message.
    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[0].Text, DamagedStoredText);
    EXPECT_EQ(messages.Shown[0].Title, "Fehlerhafte Daten");
    EXPECT_EQ(messages.Shown[1].Text, "Daten wurden erfolgreich importiert.");

    // Offline, the damaged value stays and the league keeps what it held.
    fetcher.SeasonText.reset();
    fetcher.Paths.clear();
    messages.Shown.clear();
    const MatchRecord before = matches(0, 2, 0);
    ASSERT_TRUE(Import(JoinExportFields(fields)));
    EXPECT_EQ(fetcher.Paths.size(), 2u);
    EXPECT_EQ(settings.ReadSetting(SectionData, "192"), ScrambleText("kaputt"));
    EXPECT_EQ(matches(0, 2, 0).HomeTeam, before.HomeTeam);
    EXPECT_EQ(messages.Shown.back().Text, "Daten wurden erfolgreich importiert.");
}

// Seven pieces cycle over the fifteen fields; the three flags are then set to "1" because flags
// must read as numbers.
TEST_F(DataFileTest, TheSeparatorInsideValues) {
    // Parts of the separator are harmless: the separator never overlaps itself.
    ExportFields fields;
    const std::string pieces[] = {"GA\\(", "A\\(x", "xGA\\(", "G", "GA", "\\(x", "GA\\(G"};
    for (std::size_t n = 0; n < fields.size(); ++n) {
        fields[n] = pieces[n % std::size(pieces)] + "wert";
    }
    fields[8] = fields[9] = fields[10] = "1";
    EXPECT_FALSE(FieldHoldingSeparator(fields));
    const auto split = SplitExportText(JoinExportFields(fields));
    ASSERT_TRUE(split);
    EXPECT_EQ(*split, fields);

    // A whole separator in any value would split it on import: the export refuses it.
    for (const std::size_t n : {std::size_t{0}, std::size_t{3}, std::size_t{11}, std::size_t{14}}) {
        ExportFields holding = fields;
        holding[n] = "vor" + Sep + "nach";
        EXPECT_EQ(FieldHoldingSeparator(holding), n);
        EXPECT_FALSE(SplitExportText(JoinExportFields(holding))) << "it would not read back";
    }
    // For a data field the message names the league in quotes; for a proxy field it names the
    // proxy settings.
    EXPECT_NE(SeparatorInValueMessage(3).find("\"" + LeagueName(3, false) + "\""),
              std::string::npos);
    EXPECT_NE(SeparatorInValueMessage(11).find("Proxyeinstellungen"), std::string::npos);
}

// DirectoryOf keeps everything up to the last separator of either kind, and text without one comes
// back whole. "C:" and the empty path get PathSeparator added. ProbeDirectory trims blanks and
// adds a separator when none ends the text.
TEST_F(DataFileTest, PathRules) {
    const std::string sep(1, PathSeparator);
    const struct {
        const char* Path;
        std::string Directory;
    } directories[] = {
        {"C:\\Daten\\liga.vrk", "C:\\Daten\\"},
        {"/home/ich/liga.vrk", "/home/ich/"},
        {"C:\\Daten/sub\\x", "C:\\Daten/sub\\"},
        {"/liga.vrk", "/"},
        {"liga.vrk", "liga.vrk"},
        {"abc", "abc"},
        {"C:", "C:" + sep},
        {"", sep},
    };
    for (const auto& c : directories) {
        EXPECT_EQ(DirectoryOf(c.Path), c.Directory) << c.Path;
    }

    const struct {
        const char* Directory;
        std::string Probe;
    } probes[] = {
        {"  /tmp/daten  ", "/tmp/daten" + sep},
        {"C:\\Daten\\", "C:\\Daten\\"},
        {"/tmp/", "/tmp/"},
        {"", sep},
    };
    for (const auto& c : probes) {
        EXPECT_EQ(ProbeDirectory(c.Directory), c.Probe) << c.Directory;
    }

    const struct {
        const char* Text;
        bool Usable;
    } targets[] = {
        {"", false},    {"C:\\", false},   {"C:\\a", true}, {"/tm", false},
        {"/tmp", true}, {"abcdef", false}, {"a/b", false},  {"a/bc", true},
    };
    // In these cases a usable target holds a separator and is at least four characters long: "/tm"
    // and "a/b" fail, "/tmp" and "a/bc" pass.
    for (const auto& c : targets) {
        EXPECT_EQ(ExportTargetUsable(c.Text), c.Usable) << c.Text;
    }

    EXPECT_EQ(CreateDirectoryQuestion("/tmp/neu/"),
              "Der Pfad \"/tmp/neu/\" existiert nicht. Soll dieser angelegt werden?");
}

} // namespace
} // namespace vrk
