// The whole start-up of the main window against the real data server.

#include "core/net/data_refresh.h"
#include "core/net/identification.h"
#include "core/net/protocol.h"
#include "core/program_state.h"
#include "core/season/cp1252.h"
#include "core/season/text_coding.h"
#include "core/support/product.h"
#include "core/support/settings.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/net/update_window.h"
#include "desktop/support/qt_settings_store.h"
#include "desktop/support/qt_text.h"
#include "integration/processes.h"
#include "support/test_support.h"
#include "support/window_stand_ins.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vrk {
namespace {

// Passes every request on and keeps its path; answers chosen paths itself.
class RecordingFetcher final : public PageFetcher {
public:
    explicit RecordingFetcher(PageFetcher& inner) : inner_(inner) {}
    std::string FetchPage(std::string_view path, bool firstLineOnly,
                          std::string_view fallback) override {
        Paths.emplace_back(path);
        if (const auto scripted = Scripted.find(std::string(path)); scripted != Scripted.end()) {
            return FinishFetchedText(scripted->second, false, firstLineOnly, fallback);
        }
        return inner_.FetchPage(path, firstLineOnly, fallback);
    }
    bool IsOnline() override { return inner_.IsOnline(); }

    std::vector<std::string> Paths;
    std::map<std::string, std::string> Scripted;

private:
    PageFetcher& inner_;
};

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.Started());
        settings = std::make_unique<QtSettingsStore>(&messages, folder.filePath("VRK1920.ini"));
    }

    frmMain& Start() {
        window.reset();
        state = std::make_unique<ProgramState>();
        http = std::make_unique<QtPageFetcher>(state->Options, state->Identification, clock,
                                               QUrl(server.Url()));
        fetcher = std::make_unique<RecordingFetcher>(*http);
        window = std::make_unique<frmMain>(
            *state,
            MainWindowServices{*settings, messages, clock, *fetcher, identification, dialogs});
        window->Form_Load();
        return *window;
    }

    std::vector<std::string> LeagueRequests() const {
        std::vector<std::string> leagues;
        for (const std::string& path : fetcher->Paths) {
            if (path.starts_with(SeasonDataPath)) {
                leagues.push_back(path);
            }
        }
        return leagues;
    }

    QTemporaryDir folder;
    test::DataServerProcess server;
    test::FixedClock clock{test::MakeDate(2020, 8, 1)};
    test::RecordingMessages messages;
    test::FixedIdentification identification;
    test::NoDialogs dialogs;
    std::unique_ptr<QtSettingsStore> settings;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<QtPageFetcher> http;
    std::unique_ptr<RecordingFetcher> fetcher;
    std::unique_ptr<frmMain> window;
};

TEST_F(StartupTest, FirstStartOnAnEmptyStore) {
    frmMain& w = Start();
    EXPECT_TRUE(messages.Shown.empty()) << messages.Shown.front().Text;
    EXPECT_EQ(state->CurrentLeague, 0);
    EXPECT_FALSE(state->OfflineMode);
    // News and version first, then the eight leagues with their stored versions (none).
    ASSERT_GE(fetcher->Paths.size(), 10u);
    EXPECT_EQ(fetcher->Paths[0], NewsPath);
    EXPECT_EQ(fetcher->Paths[1], LatestVersionPath);
    const auto leagues = LeagueRequests();
    ASSERT_EQ(leagues.size(), 8u) << "the stored copies serve the second round";
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        EXPECT_EQ(leagues[static_cast<std::size_t>(liga)], SeasonDataRequestPath(liga, -1));
    }
    EXPECT_EQ(FromQString(w.lblNewsLine->text()),
              Utf8ToCp1252("Saison 2019/2020 komplett: alle Ergebnisse der 1. und 2. Bundesliga "
                           "und der 3. Liga"));
    EXPECT_EQ(w.lblTeam[0]->text(), QStringLiteral("Bayern München"));
    EXPECT_EQ(w.lblTPoints[0]->text(), QStringLiteral("82"));

    // Identification and the nine option keys were written.
    EXPECT_EQ(ReadIdentification(*settings).ComputerName, "testrechner");
    for (const auto& [section, key] : {std::pair{SectionStart, "autodl"},
                                       {SectionStart, "autoup"},
                                       {SectionStart, "id"},
                                       {SectionProxy, "en"},
                                       {SectionProxy, "Address"},
                                       {SectionProxy, "Port"},
                                       {SectionProxy, "User"},
                                       {SectionProxy, "Pass"},
                                       {SectionServer, "Timeout"}}) {
        EXPECT_NE(settings->ReadSetting(section, key, "missing"), "missing") << key;
    }
    EXPECT_EQ(settings->ReadSetting(SectionServer, "Timeout"), "5");

    // The second start sends the versions it holds and gets nothing new.
    Start();
    const auto again = LeagueRequests();
    ASSERT_EQ(again.size(), 8u);
    EXPECT_EQ(again[0], SeasonDataRequestPath(0, state->Options.DataVersion[0]));
    EXPECT_NE(state->Options.DataVersion[0], -1);
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(StartupTest, WithoutUpdateCheckOnlyTheLeaguesAreRequested) {
    settings->WriteSetting(SectionStart, "autoup", "0");
    frmMain& w = Start();
    const auto leagues = LeagueRequests();
    EXPECT_EQ(fetcher->Paths.size(), 8u);
    EXPECT_EQ(leagues.size(), 8u);
    EXPECT_EQ(FromQString(w.lblNewsLine->text()), ProductTitleLine());

    settings->WriteSetting(SectionStart, "autodl", "0");
    Start();
    EXPECT_TRUE(fetcher->Paths.empty()) << "every league comes from its stored copy";
}

TEST_F(StartupTest, TheDownloadLoopStopsAtTheFirstFailure) {
    Start(); // fills the store
    messages.Shown.clear();
    ASSERT_TRUE(QFile::remove(server.DataFolder() + "/liga4.txt"));
    ASSERT_TRUE(server.Restart()); // withdrawn: the league answers 404

    frmMain& w = Start();
    EXPECT_TRUE(state->OfflineMode);
    const auto leagues = LeagueRequests();
    ASSERT_EQ(leagues.size(), 4u) << "leagues after the failing one are not requested";
    EXPECT_EQ(leagues[3], SeasonDataRequestPath(3, state->Options.DataVersion[3]));
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, ConnectionMessage());
    w.cmbLiga[1]->setCurrentIndex(3);
    EXPECT_FALSE(w.lblTeam[0]->text().isEmpty()) << "the stored copy is shown";
}

TEST_F(StartupTest, VersionReplies) {
    const struct {
        const char* Reply;
        bool Announced;
    } cases[] = {{"2.5.0", false}, {"2.5.1", true},   {"2.6", true},
                 {"2.5", false},   {"2.10.0", false}, {"3.", false}};
    settings->WriteSetting(SectionStart, "autodl", "0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reply);
        messages.Shown.clear();
        window.reset();
        state = std::make_unique<ProgramState>();
        http = std::make_unique<QtPageFetcher>(state->Options, state->Identification, clock,
                                               QUrl(server.Url()));
        fetcher = std::make_unique<RecordingFetcher>(*http);
        fetcher->Scripted[std::string(LatestVersionPath)] = c.Reply;
        window = std::make_unique<frmMain>(
            *state,
            MainWindowServices{*settings, messages, clock, *fetcher, identification, dialogs});
        window->Form_Load();
        const auto updates = window->findChildren<frmUpdate*>();
        if (c.Announced) {
            ASSERT_GE(messages.Shown.size(), 1u);
            EXPECT_EQ(messages.Shown[0].Text,
                      Utf8ToCp1252("Eine neue Version des Programms ist verfügbar."));
            EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Information);
            ASSERT_EQ(updates.size(), 1u);
            EXPECT_FALSE(updates[0]->isModal()) << "start-up goes on behind it";
        } else {
            EXPECT_TRUE(messages.Shown.empty());
            EXPECT_TRUE(updates.empty());
        }
    }
}

TEST_F(StartupTest, AnUnreachableServerAtStart) {
    server.Stop();
    settings->WriteSetting(SectionStart, "autodl", "0");
    Start();
    ASSERT_GE(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text,
              Utf8ToCp1252("Konnte keine Verbindung zum Internet herstellen, um die aktuellste "
                           "Version zu prüfen."));
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Warning);
}

} // namespace
} // namespace vrk
