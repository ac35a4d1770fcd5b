// The program's side of the data server protocol against the real vrk-dataserver, with
// the real settings file, directly and through a proxy.

#include "core/net/data_refresh.h"
#include "core/net/identification.h"
#include "core/net/protocol.h"
#include "core/program_state.h"
#include "core/season/cp1252.h"
#include "core/season/standings.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/progress.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/support/qt_settings_store.h"
#include "integration/processes.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

// The date used as "today" by the fixed clock and by every refresh context, so the standings and
// requests do not depend on the day the tests run.
constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

// Each test gets a fresh temporary folder for the settings file and a freshly started server
// process, so no test sees another test's stored data or versions.
class RefreshTest : public ::testing::Test {
protected:
    // The order matters: the folder and server must be up before the store and fetcher are built
    // from the folder's path and the server's URL. The state must exist before the fetcher, which
    // is handed its options and identification; the proxy test later changes those options and
    // expects the fetcher to follow.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.Started());
        state = std::make_unique<ProgramState>();
        state->Identification = {"00-1A-2B-3C-4D-5E", "rechner", 18};
        settings = std::make_unique<QtSettingsStore>(&messages, folder.filePath("VRK1920.ini"));
        fetcher = std::make_unique<QtPageFetcher>(state->Options, state->Identification, clock,
                                                  QUrl(server.Url()));
    }
    // Bundles the fixture's fetcher, store, messages, progress, matches, standings and options
    // into the context the refresh functions take, with the fixed date as today.
    RefreshContext Context() {
        return RefreshContext{*fetcher,       *settings,        messages,       progress,
                              state->Matches, state->Standings, state->Options, AfterTheSeason};
    }

    QTemporaryDir folder;
    test::DataServerProcess server;
    test::FixedClock clock{AfterTheSeason};
    test::RecordingMessages messages;
    NullProgress progress;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<QtSettingsStore> settings;
    std::unique_ptr<QtPageFetcher> fetcher;
};

// Every league is fetched into an empty store. Each refresh must succeed and set a positive
// version, and that same version must be written to the settings under the league's key.
TEST_F(RefreshTest, AllLeaguesFromAnEmptyStore) {
    auto context = Context();
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        // With -1 as the known version, the answer is expected to carry full data; the test below
        // passes the version it already has and gets the no-new-data marker.
        EXPECT_TRUE(RefreshLeague(context, liga, false, -1)) << liga;
        EXPECT_GT(state->Options.DataVersion[static_cast<std::size_t>(liga)], 0);
        EXPECT_EQ(settings->ReadSetting(SectionData, LeagueKey("19u", liga)),
                  std::to_string(state->Options.DataVersion[static_cast<std::size_t>(liga)]));
    }
    EXPECT_TRUE(messages.Shown.empty());

    // Standings of league 0 up to day 34. Each row's rank indexes the expected list, and names are
    // compared after conversion to the single-byte coding the store uses.
    std::int16_t day = 34;
    ComputeStandings(state->Standings, state->Matches, 0, day, AfterTheSeason);
    const char* const finalOrder[] = {
        "Bayern München",      "Borussia Dortmund", "RB Leipzig",         "Bor. Mönchengladbach",
        "Bayer Leverkusen",    "1899 Hoffenheim",   "VfL Wolfsburg",      "SC Freiburg",
        "Eintracht Frankfurt", "Hertha BSC",        "1. FC Union Berlin", "FC Schalke 04",
        "1. FSV Mainz 05",     "1. FC Köln",        "FC Augsburg",        "Werder Bremen",
        "Fortuna Düsseldorf",  "SC Paderborn 07"};
    for (int k = 0; k < 18; ++k) {
        const StandingRow& row = state->Standings(0, k);
        // The rank is used as an index below, so a rank under 1 must stop the test before the
        // array is read.
        ASSERT_GE(row.Rank, 1);
        EXPECT_EQ(row.Name, Utf8ToCp1252(finalOrder[row.Rank - 1]));
    }

    // The settings file holds every league scrambled; a new run loads it without a request.
    const std::string scrambled = settings->ReadSetting(SectionData, "197");
    // The stored value of key "197", passed through ScrambleText, must begin with "Falsc".
    EXPECT_EQ(ScrambleText(scrambled).substr(0, 5), "Falsc");
    auto again = std::make_unique<ProgramState>();
    // Nothing is expected to answer on port 1, so a successful refresh through this fetcher can
    // only have come from the settings file.
    QtPageFetcher offline(again->Options, again->Identification, clock,
                          QUrl(QStringLiteral("http://127.0.0.1:1")));
    RefreshContext stored{offline,        *settings,        messages,       progress,
                          again->Matches, again->Standings, again->Options, AfterTheSeason};
    EXPECT_TRUE(RefreshLeague(stored, 0, false, -1));
    EXPECT_EQ(again->Matches(0, 0, 0).HomeTeam, state->Matches(0, 0, 0).HomeTeam);
    EXPECT_TRUE(messages.Shown.empty());
}

// A locally changed result, saved to the store, must survive a refresh when the server reports no
// newer data for the held version.
TEST_F(RefreshTest, NothingNewKeepsTheStoredCopy) {
    auto context = Context();
    ASSERT_TRUE(RefreshLeague(context, 1, true, -1));
    const std::int32_t version = state->Options.DataVersion[1];
    // 42 is an arbitrary marker; if it is still 42 after the refresh, no downloaded data replaced
    // it.
    state->Matches(0, 1, 0).HomeGoals = 42; // as if typed, applied and stored
    ASSERT_TRUE(SaveLeagueData(*settings, state->Matches, 1));

    EXPECT_EQ(RequestLeagueData(context, 1, version), NoNewDataMarker);
    EXPECT_TRUE(RefreshLeague(context, 1, true, version));
    EXPECT_EQ(state->Matches(0, 1, 0).HomeGoals, 42);
    EXPECT_TRUE(messages.Shown.empty());
}

// With the server stopped, a refresh fails and shows exactly one connection message. The stored
// text stays unchanged, and the cleared matches are filled again from it.
TEST_F(RefreshTest, AnUnreachableServerLeavesTheStoredCopy) {
    auto context = Context();
    ASSERT_TRUE(RefreshLeague(context, 0, true, -1));
    const std::string stored = settings->ReadSetting(SectionData, "190");
    server.Stop();
    // Emptying the matches means a non-empty team name afterwards can only come from loading the
    // store.
    state->Matches = MatchStore{};
    EXPECT_FALSE(RefreshLeague(context, 0, true, -1));
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, ConnectionMessage());
    EXPECT_EQ(settings->ReadSetting(SectionData, "190"), stored);
    EXPECT_FALSE(state->Matches(0, 0, 0).HomeTeam.empty()) << "the stored copy was loaded";
}

// With the proxy enabled, the right credentials let the version request and a download through. A
// wrong password yields the fallback, and turning the proxy off reaches the server directly again.
// All changes are made to the options after the fetcher was built.
TEST_F(RefreshTest, ThroughAProxyWithBasicAuthentication) {
    test::ProxyProcess proxy(QStringLiteral("BasicAuth vrkuser geheim"));
    ASSERT_TRUE(proxy.Started());
    OptionValues& options = state->Options;
    options.ProxyEnabled = true;
    options.ProxyServer = "127.0.0.1";
    options.ProxyPort = static_cast<std::uint16_t>(proxy.Port());
    options.ProxyUser = "vrkuser";

    options.ProxyPassword = "geheim";
    EXPECT_EQ(GetLatestVersion(*fetcher), "2.5.0");
    auto context = Context();
    EXPECT_EQ(DownloadLeague(context, 2, -1), DownloadResult::Parsed);

    options.ProxyPassword = "falsch";
    EXPECT_EQ(GetLatestVersion(*fetcher), ConnectionFallback);

    options.ProxyEnabled = false; // directly again
    EXPECT_EQ(GetLatestVersion(*fetcher), "2.5.0");
}

TEST_F(RefreshTest, AnAnonymisingProxyGetsTheAnonymiserMessage) {
    // The proxy passes only these headers on: the agent text is stripped.
    test::ProxyProcess proxy(QStringLiteral("Anonymous \"Host\"\nAnonymous \"Connection\""));
    ASSERT_TRUE(proxy.Started());
    state->Options.ProxyEnabled = true;
    state->Options.ProxyServer = "127.0.0.1";
    state->Options.ProxyPort = static_cast<std::uint16_t>(proxy.Port());
    auto context = Context();
    // The download fails and shows only the anonymiser message, not the generic connection one.
    EXPECT_EQ(DownloadLeague(context, 0, -1), DownloadResult::Failed);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, AnonymiserMessage());
}

} // namespace
} // namespace vrk
