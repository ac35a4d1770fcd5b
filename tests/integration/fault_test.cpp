// Faults from outside: a killed program, a settings file that cannot be written, a data
// server that breaks off its answer.

#include "core/net/data_refresh.h"
#include "core/program_state.h"
#include "core/season/season_text.h"
#include "core/season/stored_season.h"
#include "core/support/progress.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/support/qt_settings_store.h"
#include "integration/scripted_server.h"
#include "support/process_waits.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

// ASSERT_TRUE here returns only from this helper; the calling test carries on after a failure.
void SeedBundesliga(SettingsStore& settings) {
    auto state = std::make_unique<ProgramState>();
    NullProgress progress;
    ASSERT_TRUE(
        ParseSeasonText(state->Standings, state->Matches, test::ShippedSeasonText(1), progress, 0)
            .Ok());
    ASSERT_TRUE(SaveLeagueData(settings, state->Matches, 0));
}

TEST(Faults, AResultAppliedBeforeAKillIsThereAtTheNextStart) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath("VRK1920.ini");
    test::RecordingMessages messages;
    {
        // The block closes this store before the helper program opens the same file.
        QtSettingsStore settings(&messages, file);
        SeedBundesliga(settings);
        settings.WriteSetting(SectionStart, "autodl", "0");
        settings.WriteSetting(SectionStart, "autoup", "0");
    }
    QProcess program;
    // The helper program prints "applied" once it has stored a result and then waits, so it can be
    // killed at that point.
    program.start(QStringLiteral(VRK_APPLY_AND_WAIT), {file});
    ASSERT_TRUE(test::Started(program));
    ASSERT_TRUE(test::LineReady(program));
    EXPECT_EQ(program.readLine().trimmed(), "applied");
    program.kill(); // no chance to save anything more
    ASSERT_TRUE(test::Finished(program));

    // A fresh store reads only what the killed program left on disk; the 9:8 result comes from
    // that program.
    QtSettingsStore settings(&messages, file);
    auto state = std::make_unique<ProgramState>();
    NullProgress progress;
    ASSERT_TRUE(LoadLeagueData(settings, state->Matches, state->Standings, progress, messages, 0,
                               AfterTheSeason));
    EXPECT_TRUE(messages.Shown.empty()) << "no damaged-data message";
    EXPECT_EQ(state->Matches(0, 0, 0).HomeGoals, 9);
    EXPECT_EQ(state->Matches(0, 0, 0).AwayGoals, 8);
}

TEST(Faults, AnAnswerBrokenOffLeavesTheStoredCopy) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    test::RecordingMessages messages;
    QtSettingsStore settings(&messages, folder.filePath("VRK1920.ini"));
    SeedBundesliga(settings);
    // The copy seeded above, compared after each broken answer.
    const std::string stored = settings.ReadSetting(SectionData, "190");

    const std::string season = test::ShippedSeasonText(1);
    const struct {
        const char* Name;
        test::ScriptedServer::Script Script;
    } cases[] = {
        {"killed in the middle",
         {{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(season.size()) + "\r\n\r\n" +
               season.substr(0, season.size() / 2),
           std::chrono::milliseconds{0}}}},
        {"closed at once", {}},
        // Silent until the client has given up, however late its timer fires.
        {"slower than the time-out", {{"", test::EventDeadline}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared for each case, so exactly one message is expected per case.
        messages.Shown.clear();
        test::ScriptedServer server(c.Script);
        auto state = std::make_unique<ProgramState>();
        // A one-second time-out lets the silent case end long before the server's pause, which
        // lasts the tests' full deadline.
        state->Options.ServerTimeoutMs = 1000;
        test::FixedClock clock(AfterTheSeason);
        QtPageFetcher fetcher(state->Options, state->Identification, clock,
                              QUrl(QString::fromStdString(server.Url())));
        NullProgress progress;
        RefreshContext context{fetcher,        settings,         messages,       progress,
                               state->Matches, state->Standings, state->Options, AfterTheSeason};
        // Every case fails the refresh, shows the connection message once, and keeps both the
        // stored setting and the matches loaded from it.
        EXPECT_FALSE(RefreshLeague(context, 0, true, -1));
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Text, ConnectionMessage());
        EXPECT_EQ(settings.ReadSetting(SectionData, "190"), stored);
        EXPECT_FALSE(state->Matches(0, 0, 0).HomeTeam.empty()) << "the stored copy is shown";
    }
}

} // namespace
} // namespace vrk
