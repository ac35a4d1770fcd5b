// Moving the data to another computer: a settings file filled from the real data
// server is exported through the data file window and imported into a second, empty
// settings file.

#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/output/data_file.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/standings.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/settings.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/output/data_file_window.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_settings_store.h"
#include "desktop/support/qt_text.h"
#include "integration/processes.h"
#include "support/test_support.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

// The fixed date given to every clock, refresh and standings computation below, so the results do
// not depend on the day the test runs.
constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

// Passes every request on and keeps its path.
class RecordingFetcher final : public PageFetcher {
public:
    // Holds only a reference: the wrapped fetcher must outlive this one, which Computer ensures by
    // declaring network before fetcher.
    explicit RecordingFetcher(PageFetcher& inner) : inner_(inner) {}
    std::string FetchPage(std::string_view path, bool firstLineOnly,
                          std::string_view fallback) override {
        // The path is recorded before the call is passed on, so a request that fails still shows
        // up in Paths.
        Paths.emplace_back(path);
        return inner_.FetchPage(path, firstLineOnly, fallback);
    }
    bool IsOnline() override { return inner_.IsOnline(); }
    std::vector<std::string> Paths;

private:
    PageFetcher& inner_;
};

// One computer: its program state, settings file and connection to the server.
struct Computer {
    // Members are built in declaration order (clock, state, settings, network, fetcher), so
    // network can use the clock and state->Options and fetcher can wrap network. The
    // identification is assigned in the body, after network was built.
    Computer(const QString& folder, const QString& server, Messages& messages)
        : state(std::make_unique<ProgramState>()),
          settings(&messages, folder + QStringLiteral("/VRK1920.ini")),
          network(state->Options, state->Identification, clock, QUrl(server)), fetcher(network) {
        state->Identification = {"00-1A-2B-3C-4D-5E", "rechner", 18};
    }
    test::FixedClock clock{AfterTheSeason};
    std::unique_ptr<ProgramState> state;
    QtSettingsStore settings;
    QtPageFetcher network;
    RecordingFetcher fetcher;
    test::RecordingProgress progress;
    QtDialogPresenter dialogs;
    // Counts calls of the callback handed to the window; after the import exactly one is expected.
    int redraws = 0;

    // The callback captures this, so the Computer must outlive the window it returns. Every window
    // works on this computer's state, settings and recording fetcher.
    std::unique_ptr<frmExport> Window(Messages& messages) {
        return std::make_unique<frmExport>(nullptr, *state, settings, messages, dialogs, fetcher,
                                           progress, clock, [this] { ++redraws; });
    }
};

TEST(DataFileMove, SameTablesOnTheSecondComputer) {
    test::DataServerProcess server;
    ASSERT_TRUE(server.Started());
    QTemporaryDir firstFolder;
    QTemporaryDir secondFolder;
    QTemporaryDir files;
    ASSERT_TRUE(firstFolder.isValid() && secondFolder.isValid() && files.isValid());
    test::RecordingMessages messages;

    Computer first(firstFolder.path(), server.Url(), messages);
    // The refresh goes through first.fetcher, so its requests are recorded too.
    RefreshContext context{first.fetcher,        first.settings,       messages,
                           first.progress,       first.state->Matches, first.state->Standings,
                           first.state->Options, AfterTheSeason};
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        // Fills first.settings with every league's data from the server before anything is changed
        // or exported.
        ASSERT_TRUE(RefreshLeague(context, liga, true, -1)) << liga;
    }
    // A corrected result travels with the file, though the server does not know it.
    first.state->Matches(0, 0, 0).HomeGoals = 9;
    // Only league 0 is saved again, which stores the changed goal count in the settings that are
    // exported.
    ASSERT_TRUE(SaveLeagueData(first.settings, first.state->Matches, 0));
    // A league without stored data is downloaded on the other side.
    const std::string bayern = first.settings.ReadSetting(SectionData, "197");
    first.settings.WriteSetting(SectionData, "197", "");
    first.settings.WriteSetting(SectionStart, "autodl", "1");
    first.settings.WriteSetting(SectionStart, "autoup", "0");
    first.settings.WriteSetting(SectionProxy, "Address", "proxy.example");
    first.settings.WriteSetting(SectionProxy, "Port", "3128");
    first.settings.WriteSetting(SectionProxy, "User", "ich");
    first.settings.WriteSetting(SectionProxy, "Pass", ScrambleText("gehe\xEFm"));
    // Nothing has been shown yet, so the two messages counted later come only from the export and
    // the import.
    ASSERT_TRUE(messages.Shown.empty());

    const QString path = files.filePath(QStringLiteral("umzug.vrk"));
    auto exporting = first.Window(messages);
    // txtFile[1] names the export target and txtFile[0] the import source; both windows use the
    // same file.
    exporting->txtFile[1]->setText(path);
    exporting->show();
    QTest::mouseClick(exporting->cmdExportFile, Qt::LeftButton);

    // Both computers share one message recorder, so Shown holds the export message first and then
    // the import message.
    Computer second(secondFolder.path(), server.Url(), messages);
    auto importing = second.Window(messages);
    importing->txtFile[0]->setText(path);
    // A click on a disabled button would do nothing, so the button's state is checked first.
    ASSERT_TRUE(importing->cmdImportFile->isEnabled());
    importing->show();
    QTest::mouseClick(importing->cmdImportFile, Qt::LeftButton);

    ASSERT_EQ(messages.Shown.size(), 2u);
    EXPECT_EQ(messages.Shown[0].Text, "Die Daten wurden erfolgreich exportiert.");
    EXPECT_EQ(messages.Shown[1].Text, "Daten wurden erfolgreich importiert.");
    // A single request, for the league whose data was cleared before the export.
    EXPECT_EQ(second.fetcher.Paths, std::vector<std::string>{"/vrk/ud/gd1920.php?l=8&ui=-1"});
    EXPECT_EQ(second.redraws, 1);
    EXPECT_EQ(second.state->Options.ProxyPassword, "gehe\xEFm");
    EXPECT_EQ(second.state->Options.ProxyPort, 3128);

    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(LeagueName(liga, false));
        std::int16_t day = DayCount(liga);
        ComputeStandings(first.state->Standings, first.state->Matches, liga, day, AfterTheSeason);
        // The day is reset from DayCount, so the second computation starts from the same matchday
        // as the first, whatever the first call left in it.
        day = DayCount(liga);
        ComputeStandings(second.state->Standings, second.state->Matches, liga, day, AfterTheSeason);
        // Rows are compared by position, so equal names also show that both tables list the teams
        // in the same order.
        for (int k = 0; k < TeamCount(liga); ++k) {
            const StandingRow& a = first.state->Standings(liga, k);
            const StandingRow& b = second.state->Standings(liga, k);
            EXPECT_EQ(b.Name, a.Name);
            EXPECT_EQ(b.Rank, a.Rank) << a.Name;
            EXPECT_EQ(b.Points, a.Points) << a.Name;
            EXPECT_EQ(b.Played, a.Played) << a.Name;
            EXPECT_EQ(b.GoalsFor, a.GoalsFor) << a.Name;
            EXPECT_EQ(b.GoalsAgainst, a.GoalsAgainst) << a.Name;
        }
    }
    EXPECT_EQ(second.state->Matches(0, 0, 0).HomeGoals, 9);
    // Guards against a comparison that passes only because both tables are empty.
    EXPECT_GT(first.state->Standings(0, 0).Played, 0) << "a league with results was compared";

    // The second settings file holds the same values, read back from disk.
    QtSettingsStore reopened(nullptr, second.settings.FilePath());
    ExportFields expected = ReadExportFields(first.settings);
    // Field 7 is empty in the first file because key 197 was cleared; the second computer
    // downloaded it again, so the saved value is expected.
    expected[7] = bayern;
    EXPECT_EQ(ReadExportFields(reopened), expected);
}

} // namespace
} // namespace vrk
