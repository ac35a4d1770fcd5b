// The main window driven through its controls, on the shipped season in a settings file
// of its own.

#include "core/mainwindow/table_rows.h"
#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/stored_season.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/match_line.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/qt_settings_store.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/status_progress_bar.h"
#include "desktop/support/twips.h"
#include "support/opened_addresses.h"
#include "support/shipped_leagues.h"
#include "support/test_support.h"
#include "support/window_stand_ins.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

// Counts the writes that reach the real store.
class CountingStore final : public SettingsStore {
public:
    explicit CountingStore(SettingsStore& store) : store_(store) {}
    std::string ReadSetting(SettingsSection section, std::string_view key,
                            std::string_view defaultValue) override {
        return store_.ReadSetting(section, key, defaultValue);
    }
    bool WriteSetting(SettingsSection section, std::string_view key,
                      std::string_view value) override {
        ++Writes;
        return store_.WriteSetting(section, key, value);
    }
    int Writes = 0;

private:
    SettingsStore& store_;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = std::make_unique<QtSettingsStore>(&messages, dir.path() + "/VRK1920.ini");
        store = std::make_unique<CountingStore>(*file);
    }

    // Stores the shipped season of the given leagues, as a download would.
    void Seed(int leagues = LeagueCapacity) {
        auto seeded = std::make_unique<ProgramState>();
        for (eLiga liga = 0; liga < leagues; ++liga) {
            ASSERT_TRUE(test::ParseShippedLeague(seeded->Standings, seeded->Matches, liga));
            ASSERT_TRUE(SaveLeagueData(*file, seeded->Matches, liga));
        }
    }

    frmMain& Start() {
        state = std::make_unique<ProgramState>();
        window = std::make_unique<frmMain>(
            *state, MainWindowServices{*store, messages, clock, fetcher, identification, dialogs});
        window->Form_Load();
        store->Writes = 0;
        startMessages = messages.Shown.size();
        messages.Shown.clear();
        return *window;
    }

    int VisibleRows() const {
        int rows = 0;
        for (QLabel* team : window->lblTeam) {
            rows += team->isHidden() ? 0 : 1;
        }
        return rows;
    }

    int RowOf(const char* team) const {
        for (int r = 0; r < TeamCapacity; ++r) {
            if (window->lblTeam[static_cast<std::size_t>(r)]->text() == QString::fromUtf8(team)) {
                return r;
            }
        }
        return -1;
    }

    // Runs the panel's timer ticks until the motion ends; returns the number of ticks.
    int RunPanel() {
        int ticks = 0;
        while (window->tmrOpenDay->isActive() && ticks < 200) {
            window->tmrOpenDay_Timer();
            ++ticks;
        }
        return ticks;
    }

    void OpenPanel() {
        window->ToggleDayPanel();
        RunPanel();
        ASSERT_TRUE(window->DayPanelOpen());
    }

    static void Click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
    }

    QTemporaryDir dir;
    test::RecordingMessages messages;
    std::size_t startMessages = 0;
    test::FixedClock clock{AfterTheSeason};
    test::OfflineFetcher fetcher;
    test::FixedIdentification identification;
    test::NoDialogs dialogs;
    std::unique_ptr<QtSettingsStore> file;
    std::unique_ptr<CountingStore> store;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<frmMain> window;
};

TEST_F(MainWindowTest, StartsWithTheStoredLeagueAndTheLastMatchday) {
    Seed();
    ASSERT_TRUE(file->WriteSetting(SectionStart, "liga", "2"));
    frmMain& w = Start();
    EXPECT_EQ(state->CurrentLeague, 2);
    EXPECT_EQ(w.cmbLiga[0]->count(), 8);
    EXPECT_EQ(w.cmbLiga[1]->currentText(), QStringLiteral("3. Liga"));
    EXPECT_EQ(w.cmbLiga[0]->currentIndex(), 2);
    EXPECT_EQ(w.cmbDays[1]->currentText(), QStringLiteral("38. Spieltag"));
    EXPECT_EQ(w.lblCurDay->text(), QStringLiteral("<-  38. Spieltag  "));
    EXPECT_EQ(w.ctrStatusProgress->Text(), "Fertig");
    EXPECT_TRUE(w.lblWait->isHidden());
    EXPECT_EQ(w.lblSaison->text(), QStringLiteral("2019 / 2020"));
    EXPECT_EQ(VisibleRows(), 20);
    EXPECT_EQ(startMessages, 0u);
    EXPECT_TRUE(fetcher.Paths.empty()) << "every league came from its stored copy";
    // The identification was determined and stored coded.
    EXPECT_EQ(state->Identification.ComputerName, "testrechner");
    EXPECT_EQ(ReadIdentification(*file).AdapterAddress, "00-1A-2B-3C-4D-5E");
}

TEST_F(MainWindowTest, WebLinksOpenThePagesOfTheDataServerAsked) {
    Seed(1);
    frmMain& w = Start();
    test::OpenedAddresses opened;
    for (const char* server : {"http://192.0.2.9:8019", "https://liga.example.net/vrk/"}) {
        SCOPED_TRACE(server);
        qputenv("VRK_DATA_SERVER", server);
        const QString homepage =
            QString::fromLatin1(server).remove(QRegularExpression("/$")) + QStringLiteral("/");
        opened.Addresses.clear();
        Click(w.cmdReportBug);
        Click(w.lblInfoURL);
        EXPECT_EQ(opened.Addresses,
                  (QStringList{homepage + QStringLiteral("?s=report"), homepage}));
    }
    qunsetenv("VRK_DATA_SERVER");
}

TEST_F(MainWindowTest, FrameGeometryFollowsTheFirstTableRow) {
    Seed(1);
    frmMain& w = Start();
    // Row 0 at 915 twips; the column steps down from there.
    EXPECT_EQ(w.lblLineBack[0]->y(), TwipsToPixels(915));
    EXPECT_EQ(w.Label1[0]->y(), TwipsToPixels(915));
    EXPECT_EQ(w.cmdInfo->y(), TwipsToPixels(915 + 360 + 360 + 420 + 420));
    EXPECT_EQ(w.cmdStatistics->y(),
              TwipsToPixels(915 + 360 + 360 + 420 + 420 + 360 + 480 + 360 + 360 + 360 + 360 + 480 +
                            360 + 480 + 360 + 540 + 360));
    EXPECT_EQ(w.cmdStatistics->x(), TwipsToPixels(6840));
    EXPECT_EQ(w.lblTeam[19]->y(), TwipsToPixels(915 + 360 * 19));
    EXPECT_EQ(w.imgDiff[3]->y(), TwipsToPixels(960 + 360 * 3));
    EXPECT_EQ(w.Shape1->y(), TwipsToPixels(900));
    EXPECT_EQ(w.picDays->y(), TwipsToPixels(8120));
    EXPECT_EQ(w.picHideDay->y(), TwipsToPixels(8375));
    EXPECT_EQ(w.cmdDownloadDays[0]->toolTip(),
              QStringLiteral("Aktuellste Bundesliga-Daten der ausgewählten Liga herunterladen"));
    EXPECT_TRUE(w.windowTitle().startsWith(QStringLiteral("VRK 19/20 v2.5.0  ")));
}

TEST_F(MainWindowTest, SwitchingLeagueShowsItsRows) {
    Seed();
    frmMain& w = Start();
    const struct {
        int Liga;
        int Rows;
    } cases[] = {{5, 19}, {2, 20}, {0, 18}, {7, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Liga);
        w.cmbLiga[1]->setCurrentIndex(c.Liga);
        EXPECT_EQ(state->CurrentLeague, c.Liga);
        EXPECT_EQ(w.cmbLiga[0]->currentIndex(), c.Liga) << "the twin list follows";
        EXPECT_EQ(VisibleRows(), c.Rows);
        EXPECT_EQ(file->ReadSetting(SectionStart, "liga"), std::to_string(c.Liga));
    }
    store->Writes = 0;
    EXPECT_FALSE(w.SelectLeague(7));
    EXPECT_EQ(store->Writes, 0) << "the league already shown writes nothing";
}

TEST_F(MainWindowTest, ArrowsOnTheFirstAndSecondMatchday) {
    Seed(1);
    frmMain& w = Start();
    w.cmbDays[1]->setCurrentIndex(0);
    for (int r = 0; r < 18; ++r) {
        EXPECT_EQ(w.imgDiff[static_cast<std::size_t>(r)]->property("arrow").toInt(),
                  static_cast<int>(RankArrow::Same));
    }
    // Ranks after matchday 1, as the window showed them.
    std::map<QString, int> before;
    for (int r = 0; r < 18; ++r) {
        before[w.lblTeam[static_cast<std::size_t>(r)]->text()] = r;
    }
    w.cmbDays[1]->setCurrentIndex(1);
    int up = 0;
    int down = 0;
    for (int r = 0; r < 18; ++r) {
        const int was = before.at(w.lblTeam[static_cast<std::size_t>(r)]->text());
        const auto arrow = static_cast<RankArrow>(
            w.imgDiff[static_cast<std::size_t>(r)]->property("arrow").toInt());
        EXPECT_EQ(arrow, was > r ? RankArrow::Up : was < r ? RankArrow::Down : RankArrow::Same);
        up += arrow == RankArrow::Up;
        down += arrow == RankArrow::Down;
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
}

TEST_F(MainWindowTest, MatchdayListsStayInStep) {
    Seed(1);
    frmMain& w = Start();
    w.cmbDays[1]->setCurrentIndex(6);
    EXPECT_EQ(w.cmbDays[0]->currentIndex(), 6);
    EXPECT_EQ(w.lblCurDay->text(), QStringLiteral("<-  7. Spieltag  "));
    EXPECT_EQ(w.lblTDays[0]->text(), QStringLiteral("7")) << "the table after matchday 7";
    EXPECT_EQ(w.cmbDays[0]->itemText(0), QStringLiteral("1. Spieltag (16.08.19 bis 18.08.19)"));
    EXPECT_TRUE(w.txtDays[0]->text().contains(QStringLiteral("\t  ")));
    EXPECT_FALSE(w.txtResults[2 * 8]->isHidden());
    EXPECT_TRUE(w.txtResults[2 * 9]->isHidden()) << "nine matches in an 18-team league";
    EXPECT_TRUE(w.txtDays[9]->text().isEmpty());

    w.cmdShowCurTable->click();
    EXPECT_EQ(w.cmbDays[1]->currentIndex(), 33);
}

// A list the program sets follows quietly: only the user's choice is reported, so one
// choice draws the table once.
TEST_F(MainWindowTest, ListsSetByTheProgramReportNoChoice) {
    Seed();
    frmMain& w = Start();
    QSignalSpy dayColumn(w.cmbDays[1], &QComboBox::currentIndexChanged);
    QSignalSpy dayPanel(w.cmbDays[0], &QComboBox::currentIndexChanged);
    QSignalSpy leagueColumn(w.cmbLiga[1], &QComboBox::currentIndexChanged);
    QSignalSpy leaguePanel(w.cmbLiga[0], &QComboBox::currentIndexChanged);

    w.cmbDays[1]->setCurrentIndex(6); // the user's choice
    EXPECT_EQ(w.cmbDays[0]->currentIndex(), 6);
    w.cmdShowCurTable->click(); // the program selects today's matchday in both lists
    EXPECT_EQ(w.cmbDays[0]->currentIndex(), 33);
    EXPECT_EQ(w.cmbDays[1]->currentIndex(), 33);
    EXPECT_EQ(w.lblCurDay->text(), QStringLiteral("<-  34. Spieltag  "));
    w.cmbLiga[1]->setCurrentIndex(2); // the user's choice; refills and selects the days
    EXPECT_EQ(w.cmbLiga[0]->currentIndex(), 2);
    EXPECT_EQ(w.cmbDays[0]->currentIndex(), 37);
    EXPECT_EQ(w.cmbDays[1]->currentIndex(), 37);

    EXPECT_EQ(dayColumn.count(), 1);
    EXPECT_EQ(dayPanel.count(), 0);
    EXPECT_EQ(leagueColumn.count(), 1);
    EXPECT_EQ(leaguePanel.count(), 0);
}

// Nobody sees the match lines before the panel opens: they are made then, showing the
// matchday chosen meanwhile, and filling them is no entry of the user's.
TEST_F(MainWindowTest, TheMatchLinesAreMadeWhenThePanelFirstOpens) {
    Seed();
    frmMain& w = Start();
    EXPECT_TRUE(w.fraDays->findChildren<QLineEdit*>().isEmpty());
    w.cmbLiga[1]->setCurrentIndex(2); // 3. Liga: ten matches a matchday
    w.cmbDays[1]->setCurrentIndex(0);
    EXPECT_TRUE(w.fraDays->findChildren<QLineEdit*>().isEmpty());

    OpenPanel();
    EXPECT_EQ(w.fraDays->findChildren<QLineEdit*>().size(), 20);
    const MatchRecord& first = state->Matches(0, 2, 0);
    ASSERT_TRUE(first.HasResult);
    EXPECT_EQ(w.txtResults[0]->text(), QString::number(first.HomeGoals));
    EXPECT_EQ(w.txtResults[1]->text(), QString::number(first.AwayGoals));
    EXPECT_TRUE(w.txtDays[0]->text().contains(ToQString(first.HomeTeam)));
    EXPECT_FALSE(w.txtResults[19]->isHidden());
    EXPECT_FALSE(w.Label4[9]->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), w.txtResults[0]);
    EXPECT_FALSE(w.cmdUpdateTable->FaceColour().isValid()) << "nothing typed yet";
}

TEST_F(MainWindowTest, ResultBoxesTakeDigitsOnly) {
    Seed(1);
    frmMain& w = Start();
    OpenPanel();
    ResultBox* box = w.txtResults[0];
    box->setFocus();
    const QString before = box->text();
    ASSERT_FALSE(before.isEmpty());
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("a-+ ,"));
    EXPECT_EQ(box->text(), before) << "letters change nothing";
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString());
    QTest::keyClicks(box, QStringLiteral("12"));
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    EXPECT_EQ(w.cmdUpdateTable->FaceColour(), QColor(0xFF, 0xE0, 0xC0)) << "unapplied: orange";
}

TEST_F(MainWindowTest, AppliedResultsCountAndSurviveARestart) {
    Seed(1);
    frmMain& w = Start();
    w.cmbDays[1]->setCurrentIndex(0);
    OpenPanel();
    // Matchday 1 opened with Bayern München - Hertha BSC 2:2.
    const int bayern = RowOf("Bayern München");
    ASSERT_GE(bayern, 0);
    EXPECT_EQ(w.lblTDays[static_cast<std::size_t>(bayern)]->text(), QStringLiteral("1"));

    w.txtResults[1]->clear();                      // one box empty: the match loses its result
    w.txtResults[2]->setText(QStringLiteral("7")); // slot 1 becomes 7:1
    w.txtResults[3]->setText(QStringLiteral("1"));
    w.txtResults[0]->setFocus();
    QTest::keyClick(w.txtResults[0], Qt::Key_Return);

    EXPECT_FALSE(state->Matches(0, 0, 0).HasResult);
    EXPECT_EQ(state->Matches(1, 0, 0).HomeGoals, 7);
    EXPECT_EQ(w.lblTDays[static_cast<std::size_t>(RowOf("Bayern München"))]->text(),
              QStringLiteral("0"));
    EXPECT_EQ(w.lblTeam[0]->text(), ToQString(state->Matches(1, 0, 0).HomeTeam));
    EXPECT_FALSE(w.cmdUpdateTable->FaceColour().isValid()) << "applied: normal face again";
    EXPECT_TRUE(messages.Shown.empty());

    // A new window on the same settings file shows the typed results.
    window.reset();
    Start();
    EXPECT_FALSE(state->Matches(0, 0, 0).HasResult);
    EXPECT_EQ(state->Matches(1, 0, 0).HomeGoals, 7);
    EXPECT_EQ(state->Matches(1, 0, 0).AwayGoals, 1);
}

TEST_F(MainWindowTest, AGoalCountBeyondSixteenBitsIsRefused) {
    Seed(1);
    frmMain& w = Start();
    w.cmbDays[1]->setCurrentIndex(0);
    OpenPanel();
    const MatchRecord before = state->Matches(0, 0, 0);
    w.txtResults[0]->setText(QStringLiteral("99999"));
    w.txtResults[2]->setText(QStringLiteral("4"));
    w.cmdUpdateTable->click();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_NE(messages.Shown[0].Text.find("32767"), std::string::npos);
    EXPECT_EQ(state->Matches(0, 0, 0).HomeGoals, before.HomeGoals);
    EXPECT_TRUE(state->Matches(0, 0, 0).HasResult);
    EXPECT_EQ(state->Matches(1, 0, 0).HomeGoals, 4) << "the other matches are applied";
    EXPECT_EQ(w.txtResults[0]->text(), QString::number(before.HomeGoals));
}

TEST_F(MainWindowTest, PanelTogglesAndKeepsItsDirection) {
    Seed(1);
    frmMain& w = Start();
    EXPECT_FALSE(w.DayPanelOpen());

    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.tmrOpenDay->isActive());
    for (int i = 0; i < 5; ++i) {
        w.tmrOpenDay_Timer();
    }
    w.ToggleDayPanel(); // a second toggle during the motion does not reverse it
    EXPECT_GE(RunPanel() + 5, 38);
    EXPECT_TRUE(w.DayPanelOpen());
    EXPECT_EQ(w.picDays->y(), TwipsToPixels(5035));
    EXPECT_FALSE(w.cmdStatistics->isEnabled());
    EXPECT_TRUE(w.cmbDays[0]->isEnabled());
    EXPECT_FALSE(w.cmbDays[1]->isEnabled());
    EXPECT_FALSE(w.cmbLiga[1]->isEnabled());
    EXPECT_EQ(w.cmdInfo->focusPolicy(), Qt::NoFocus);

    Click(w.Label20); // the close bar
    RunPanel();
    EXPECT_FALSE(w.DayPanelOpen());
    EXPECT_EQ(w.picDays->y(), TwipsToPixels(8120));
    EXPECT_TRUE(w.cmdStatistics->isEnabled());
    EXPECT_TRUE(w.cmbDays[1]->isEnabled());

    Click(w.lblDayMenu); // the header
    RunPanel();
    EXPECT_TRUE(w.DayPanelOpen());
    Click(w.imgOpenDay[1]); // the close picture
    RunPanel();
    EXPECT_FALSE(w.DayPanelOpen());
    Click(w.imgOpenDay[0]); // the open picture
    RunPanel();
    EXPECT_TRUE(w.DayPanelOpen());
}

TEST_F(MainWindowTest, EnterRunsTheDefaultButton) {
    Seed(1);
    frmMain& w = Start();
    QSignalSpy showCurrent(w.cmdShowCurTable, &QPushButton::clicked);
    QSignalSpy apply(w.cmdUpdateTable, &QPushButton::clicked);

    w.cmbDays[1]->setCurrentIndex(2);
    w.cmbDays[1]->setFocus();
    QTest::keyClick(w.cmbDays[1], Qt::Key_Return);
    EXPECT_EQ(showCurrent.count(), 1) << "closed: Aktuelle Tabelle";
    EXPECT_EQ(w.cmbDays[1]->currentIndex(), 33);

    OpenPanel();
    w.cmbDays[0]->setFocus();
    QTest::keyClick(w.cmbDays[0], Qt::Key_Return);
    EXPECT_EQ(apply.count(), 1) << "open: Änderungen übernehmen";
    EXPECT_EQ(showCurrent.count(), 1);
}

TEST_F(MainWindowTest, ALeagueWithoutMatchdays) {
    Seed(1); // the other leagues have nothing stored
    ASSERT_TRUE(file->WriteSetting(SectionStart, "liga", "4"));
    frmMain& w = Start();
    // Each was requested once, in order, and each failure was reported.
    ASSERT_EQ(fetcher.Paths.size(), 7u);
    EXPECT_EQ(fetcher.Paths[0], "/vrk/ud/gd1920.php?l=2&ui=-1");
    EXPECT_EQ(startMessages, 7u);
    EXPECT_EQ(w.cmbDays[0]->count(), 0);
    EXPECT_FALSE(w.fraPlaydaysNotAvailable->isHidden());
    EXPECT_EQ(w.lblPlaydaysNotAvailable->text(), QStringLiteral("Spieltage noch nicht verfügbar!"));
    QSignalSpy download(w.cmdDownloadDays[1], &QPushButton::clicked);
    OpenPanel();
    EXPECT_FALSE(w.cmdUpdateTable->isEnabled());
    EXPECT_FALSE(w.cmdPrintDay->isEnabled());
    EXPECT_FALSE(w.cmdPrintTableDay->isEnabled());
    w.cmbLiga[0]->setFocus();
    QTest::keyClick(w.cmbLiga[0], Qt::Key_Return);
    EXPECT_EQ(download.count(), 1);
}

// The accessible tree as a screen reader walks it: what is not shown is skipped.
struct Spoken {
    QString Name;
    QAccessible::Role Role;
    QString Object;
};

void WalkAccessible(QAccessibleInterface* node, std::vector<Spoken>& out) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (child == nullptr || child->state().invisible) {
            continue;
        }
        out.push_back({child->text(QAccessible::Name), child->role(),
                       child->object() ? child->object()->objectName() : QString()});
        WalkAccessible(child, out);
    }
}

TEST_F(MainWindowTest, ScreenReadersHearEachRowAndMatchOnceAndNoFragments) {
    Seed(1);
    frmMain& w = Start();
    // The matches are made and heard once the panel opens.
    OpenPanel();
    std::vector<Spoken> spoken;
    WalkAccessible(QAccessible::queryAccessibleInterface(&w), spoken);

    const auto count = [&spoken](const QString& name) {
        return std::count_if(spoken.begin(), spoken.end(),
                             [&name](const Spoken& s) { return s.Name == name; });
    };
    EXPECT_EQ(count(QStringLiteral("Platz 1: Bayern München, 34 Spiele, 82 Punkte, Tordifferenz "
                                   "68, 26 Siege, 4 Unentschieden, 4 Niederlagen, 100 zu 32 Tore")),
              1);
    EXPECT_EQ(count(QAccessible::queryAccessibleInterface(w.txtDays[0])->text(QAccessible::Name)),
              1);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(w.txtDays[0])
                    ->text(QAccessible::Name)
                    .contains(QStringLiteral("VfL Wolfsburg  -  Bayern München")));
    EXPECT_EQ(count(QStringLiteral("Tore VfL Wolfsburg (Heim)")), 1);
    EXPECT_EQ(count(QStringLiteral("Tore Bayern München (Gast)")), 1);
    EXPECT_EQ(count(QStringLiteral("Tabelle drucken...")), 1);
    EXPECT_EQ(count(QStringLiteral("Statistiken...")), 1);
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(w.cmdStatistics)->text(QAccessible::Description),
        QStringLiteral("Statistiken zu Spieltag und Mannschaften aufrufen"));

    const auto rows = std::count_if(spoken.begin(), spoken.end(), [](const Spoken& s) {
        return s.Name.startsWith(QStringLiteral("Platz "));
    });
    EXPECT_EQ(rows, 18) << "the 1. Bundesliga's rows, each once";
    // No numbers read again on their own, no punctuation, nothing nameless to stumble on.
    const QRegularExpression fragment(QStringLiteral("^\\s*(-?\\d+|[:*-])?\\s*$"));
    for (const Spoken& s : spoken) {
        const bool container = s.Role == QAccessible::Client || s.Role == QAccessible::Grouping;
        EXPECT_TRUE(container || !fragment.match(s.Name).hasMatch())
            << "read aloud: \"" << s.Name.toStdString() << "\" (" << s.Object.toStdString() << ")";
    }
}

TEST_F(MainWindowTest, ScreenReadersHearAPointsDeductionInItsRow) {
    Seed(1);
    frmMain& w = Start();
    state->Standings(0, 3).PointDeduction = 3;
    w.UpdateData(0);
    std::vector<Spoken> spoken;
    WalkAccessible(QAccessible::queryAccessibleInterface(&w), spoken);
    const auto noted = std::count_if(spoken.begin(), spoken.end(), [](const Spoken& s) {
        return s.Name.startsWith(QStringLiteral("Platz ")) &&
               s.Name.endsWith(QStringLiteral(", 3 Punkte Abzug"));
    });
    EXPECT_EQ(noted, 1);
    const auto star = std::count_if(spoken.begin(), spoken.end(),
                                    [](const Spoken& s) { return s.Name == QStringLiteral("*"); });
    EXPECT_EQ(star, 0);
}

TEST_F(MainWindowTest, AnUnwritableSettingsFileIsReportedOnceAndTheStartGoesOn) {
    // A regular file where the folder should be: nothing can be written, not even by root.
    QFile blocker(dir.filePath("kein-ordner"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QtSettingsStore unwritable(&messages, dir.filePath("kein-ordner/VRK1920.ini"));
    state = std::make_unique<ProgramState>();
    window = std::make_unique<frmMain>(
        *state, MainWindowServices{unwritable, messages, clock, fetcher, identification, dialogs});
    window->Form_Load();
    int reports = 0;
    for (const auto& shown : messages.Shown) {
        reports += shown.Text == "Die Einstellungen konnten nicht gespeichert werden." ? 1 : 0;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(window->ctrStatusProgress->Text(), "Fertig");
    EXPECT_EQ(state->Options.ServerTimeoutMs, 30000) << "the options are in force all the same";
}

TEST_F(MainWindowTest, TheHighlightFollowsThePointerRowByRow) {
    Seed(1);
    frmMain& w = Start();
    QTest::mouseMove(w.lblTeam[5], QPoint(5, 5));
    EXPECT_EQ(w.Shape1->y(), TwipsToPixels(900 + 360 * 5));
    QTest::mouseMove(w.imgDiff[7], QPoint(2, 2));
    EXPECT_EQ(w.Shape1->y(), TwipsToPixels(900 + 360 * 7));
    QTest::mouseMove(w.lblTPoints[2], QPoint(2, 2));
    EXPECT_EQ(w.Shape1->y(), TwipsToPixels(900 + 360 * 2));
}

} // namespace
} // namespace vrk
