// The HTML export window driven through its controls on the shipped season, with the save
// dialog answered by a script and the files written into a folder of the test's own.

#include "core/output/html_export.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/support/product.h"
#include "core/support/settings.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/output/html_window.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"
#include "support/shipped_leagues.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

// 2 November 2019: the 1. Bundesliga plays its 10th matchday.
constexpr Date MatchdayTen = test::MakeDate(2019, 11, 2);

// Answers the save dialogs in turn, cancelling once the answers run out.
class ScriptedDialogs final : public DialogPresenter {
public:
    std::deque<FileDialogAnswer> Answers;
    std::vector<FileDialogRequest> Requests;

    FileDialogAnswer AskForFile(const FileDialogRequest& request) override {
        Requests.push_back(request);
        if (Answers.empty()) {
            return {};
        }
        const FileDialogAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    // The export never needs a printer, so any call marks the test failed; ADD_FAILURE lets the
    // test run on, and the empty answer returned is never used.
    PrinterDialogAnswer AskForPrinter(QPrinter&, int, int, int, int, int) override {
        ADD_FAILURE() << "the HTML export asks for no printer";
        return {};
    }
};

class HtmlWindowTest : public ::testing::Test {
protected:
    // SetUp parses only these three leagues, so league 3 keeps an empty fixture list;
    // ExportNeedsSomethingToExportAndAKnownMatchday relies on that for its empty matchday list.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Leagues 0, 2 and 5 have their season; the Regionalliga Nord (3) has none.
        for (const eLiga liga : {eLiga{0}, eLiga{2}, eLiga{5}}) {
            ASSERT_TRUE(test::ParseShippedLeague(state.Standings, state.Matches, liga));
        }
    }

    // Each call replaces the previous window, destroying it, so loops get a fresh window per case
    // and an earlier reference must not be used afterwards. A mainWindowDay of -1, or a position
    // the league's list lacks, makes the window fall back to today's matchday: index 9 under the
    // fixed clock.
    frmHTML& Open(int mainWindowDay = -1) {
        window = std::make_unique<frmHTML>(nullptr, state, settings, messages, dialogs, clock,
                                           mainWindowDay);
        window->show();
        return *window;
    }

    // The user types this name in the folder and confirms with the filter entry chosen.
    void WillSave(const QString& typed, int filterIndex = 1) {
        // The path points into the test's own temporary folder. In
        // ChosenNamesAreRepairedBeforeWriting, index 1 goes with the HTML filter and 3 with "Alle
        // Dateien", matching the first and third entries of request.Filters.
        dialogs.Answers.push_back({true, dir.filePath(typed), filterIndex, 0});
    }

    // Only files are listed, so an empty list proves that no export file was written into the
    // folder.
    QStringList FilesWritten() const { return QDir(dir.path()).entryList(QDir::Files); }

    // An unopenable file yields an empty array, so a missing export makes the comparison fail
    // instead of stopping the test.
    static QByteArray Contents(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ProgramState state;
    MemorySettingsStore settings;
    test::RecordingMessages messages;
    ScriptedDialogs dialogs;
    // With this date, league 0's current matchday is the 10th, which is index 9 in the matchday
    // list.
    test::FixedClock clock{MatchdayTen};
    QTemporaryDir dir;
    // Declared last, so it is destroyed first, before the state, settings, messages, dialogs and
    // clock it was given.
    std::unique_ptr<frmHTML> window;
};

TEST_F(HtmlWindowTest, OpensOnTheMainWindowsLeagueWithItsLists) {
    // League 5 is Regionalliga West, expected as the selected league below.
    state.CurrentLeague = 5;
    frmHTML& w = Open(12);

    EXPECT_EQ(w.windowTitle(), ToQString("HTML-Export  -  " + ProductCaption()));
    ASSERT_EQ(w.cmbLiga->count(), 8);
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        EXPECT_EQ(w.cmbLiga->itemText(liga), ToQString(LeagueName(liga, false)));
    }
    EXPECT_EQ(w.cmbLiga->currentText(), QStringLiteral("Regionalliga West"));

    // "< Keine >" and the league's 19 teams in catalogue order; the first team preselected.
    ASSERT_EQ(w.cmbTeams->count(), 20);
    EXPECT_EQ(w.cmbTeams->itemText(0), QStringLiteral("< Keine >"));
    EXPECT_EQ(w.cmbTeams->itemText(1), QStringLiteral("1. FC Köln II"));
    EXPECT_EQ(w.cmbTeams->itemText(19), QStringLiteral("Wuppertaler SV"));
    // No favourite is stored in the empty settings, so the first real team is chosen rather than
    // "< Keine >".
    EXPECT_EQ(w.cmbTeams->currentIndex(), 1);

    // The value passed to Open is a list index: 12 selects "13. Spieltag".
    ASSERT_EQ(w.cmbDay->count(), 38);
    EXPECT_EQ(w.cmbDay->itemText(0), QStringLiteral("1. Spieltag"));
    EXPECT_EQ(w.cmbDay->itemText(37), QStringLiteral("38. Spieltag"));
    EXPECT_EQ(w.cmbDay->currentIndex(), 12) << "the main window's matchday";

    EXPECT_EQ(w.chkExportTable->text(), QStringLiteral("Tabelle exportieren"));
    EXPECT_EQ(w.chkExportDay->text(), QStringLiteral("Spieltag exportieren"));
    EXPECT_TRUE(w.chkExportTable->isChecked());
    EXPECT_TRUE(w.chkExportDay->isChecked());
    EXPECT_EQ(w.Label1->text(), QStringLiteral("Favorisierte Mannschaft:"));
    EXPECT_EQ(w.Frame1->title(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(w.cmdGenerate->text(), QStringLiteral("Exportieren"));
    EXPECT_EQ(w.cmdCancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_TRUE(w.cmdGenerate->isEnabled());
    // Being the default button is what lets the Return key in
    // CancelledDialogWritesNothingAndKeepsTheWindow trigger the export.
    EXPECT_TRUE(w.cmdGenerate->isDefault());
}

// The league stays at 0, whose list has 34 matchdays (indices 0 to 33). So 33 is still valid,
// while 34 is out of range and falls back to today's index 9.
TEST_F(HtmlWindowTest, MatchdayFollowsTheMainWindowOrToday) {
    const struct {
        int MainWindowDay;
        int Selected;
    } cases[] = {
        {3, 3},
        {33, 33},
        {-1, 9}, // no selection there: today's matchday
        {34, 9}, // a position this league's list lacks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.MainWindowDay);
        const frmHTML& w = Open(c.MainWindowDay);
        EXPECT_EQ(w.cmbDay->count(), 34);
        EXPECT_EQ(w.cmbDay->currentIndex(), c.Selected);
    }
}

// fav<league> holds a zero-based team position, and the list position is one higher because "<
// Keine >" sits at 0. For example, "7" selects position 8 (Borussia Dortmund), "-1" selects "<
// Keine >", and an out-of-range "25" falls back to the first team.
TEST_F(HtmlWindowTest, LeagueChangeChoosesTheStoredFavouriteAndTodaysMatchday) {
    settings.WriteSetting(SectionHTML, "fav0", "7");
    settings.WriteSetting(SectionHTML, "fav5", "-1");
    settings.WriteSetting(SectionHTML, "fav2", "25"); // no team of the league
    frmHTML& w = Open(20);

    const struct {
        int League;
        int TeamPosition;
        const char* Team;
    } cases[] = {
        {5, 0, "< Keine >"},
        {2, 1, "1. FC Kaiserslautern"},
        {0, 8, "Borussia Dortmund"},
        {3, 1, "Altona 93"}, // nothing stored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.League);
        w.cmbLiga->setCurrentIndex(c.League);
        // The list holds every team of the league plus the leading "< Keine >".
        EXPECT_EQ(w.cmbTeams->count(), 1 + TeamCount(static_cast<eLiga>(c.League)));
        EXPECT_EQ(w.cmbTeams->currentIndex(), c.TeamPosition);
        EXPECT_EQ(w.cmbTeams->currentText(), QString::fromUtf8(c.Team));
    }
    // The last case left league 3 selected, so this is a real change. It resets the matchday from
    // the 20 given at opening to today's index 9.
    w.cmbLiga->setCurrentIndex(0);
    EXPECT_EQ(w.cmbDay->currentIndex(), 9) << "a league change chooses today's matchday";
    // Three writes are exactly the ones this test made above, so switching leagues wrote nothing.
    EXPECT_EQ(settings.WriteCount(), 3) << "choosing stores nothing";
}

// Exportieren is enabled only while at least one box is ticked and the matchday list is non-empty.
TEST_F(HtmlWindowTest, ExportNeedsSomethingToExportAndAKnownMatchday) {
    frmHTML& w = Open();
    const struct {
        bool Table;
        bool Day;
        bool Enabled;
    } boxes[] = {
        {true, true, true}, {false, true, true}, {false, false, false}, {true, false, true}};
    for (const auto& b : boxes) {
        w.chkExportTable->setChecked(b.Table);
        w.chkExportDay->setChecked(b.Day);
        EXPECT_EQ(w.cmdGenerate->isEnabled(), b.Enabled) << b.Table << b.Day;
    }
    // After the last case only the table box is ticked, so this click leaves both unticked.
    QTest::mouseClick(w.chkExportTable, Qt::LeftButton);
    EXPECT_FALSE(w.chkExportTable->isChecked());
    EXPECT_FALSE(w.cmdGenerate->isEnabled()) << "a click counts as well";

    // A league without known fixtures has no matchday to name.
    w.chkExportTable->setChecked(true);
    // League 3 was never parsed, so its matchday list comes out empty.
    w.cmbLiga->setCurrentIndex(3);
    EXPECT_EQ(w.cmbDay->count(), 0);
    EXPECT_FALSE(w.cmdGenerate->isEnabled());
    // Calling the slot directly bypasses the disabled button, showing the slot itself refuses to
    // open the dialog.
    w.cmdGenerate_Click();
    EXPECT_TRUE(dialogs.Requests.empty());
    w.cmbLiga->setCurrentIndex(0);
    EXPECT_TRUE(w.cmdGenerate->isEnabled());
}

// Open(33) selects the last matchday of league 0. The stored favourite is the list position minus
// one: 6 becomes "5", 0 becomes "-1", and 18 becomes "17".
TEST_F(HtmlWindowTest, ExportWritesTheChosenFragmentsInUtf8AndRemembersTheFavourite) {
    const struct {
        bool Table;
        bool Day;
        int TeamPosition; // in the team list
        const char* Stored;
    } cases[] = {
        {true, true, 6, "5"},
        {true, false, 0, "-1"},
        {false, true, 18, "17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        messages.Shown.clear();
        frmHTML& w = Open(33);
        w.chkExportTable->setChecked(c.Table);
        w.chkExportDay->setChecked(c.Day);
        w.cmbTeams->setCurrentIndex(c.TeamPosition);
        // Each case writes its own file, so tabelle5.html from the first case is still there to
        // inspect after the loop.
        const QString name = QStringLiteral("tabelle%1.html").arg(c.Stored);
        WillSave(name);
        QTest::mouseClick(w.cmdGenerate, Qt::LeftButton);

        // Subtracting the "< Keine >" entry gives -1 when no team is chosen.
        const int favourite = c.TeamPosition - 1;
        std::string expected;
        if (c.Table) {
            // The expected text comes from the same builders, for league 0, matchday index 33 and
            // the fixed date. The table fragment precedes the matchday fragment.
            expected += BuildTableHtml(state.Matches, 0, 33, favourite, MatchdayTen,
                                       QtPageFetcher::ConfiguredServerAddress());
        }
        if (c.Day) {
            expected += BuildMatchdayHtml(state.Matches, 0, 33, favourite,
                                          QtPageFetcher::ConfiguredServerAddress());
        }
        const QByteArray written = Contents(dir.filePath(name));
        // The builders produce Windows-1252 text; the file must hold it converted to UTF-8,
        // followed by a trailing CRLF.
        EXPECT_EQ(written.toStdString(), Cp1252ToUtf8(expected + "\r\n"));
        EXPECT_TRUE(written.contains("Bayern M\xC3\xBCnchen")) << "UTF-8, not Windows-1252";
        EXPECT_EQ(written.contains("<!-- Tabelle START -->"), c.Table);
        EXPECT_EQ(written.contains("<!-- Spieltag START -->"), c.Day);
        // The blue highlight appears only when a favourite team was chosen.
        EXPECT_EQ(written.contains("<span style=\"color:blue;\">"), favourite >= 0);

        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Text,
                  "Daten erfolgreich nach \"" + FromQString(dir.filePath(name)) + "\" exportiert.");
        EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Information);
        // A successful export stores the chosen favourite for league 0.
        EXPECT_EQ(settings.ReadSetting(SectionHTML, "fav0", "unset"), c.Stored);
        // After writing, the window closes as accepted.
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    // Both fragments: the table comes first.
    const QByteArray both = Contents(dir.filePath(QStringLiteral("tabelle5.html")));
    EXPECT_LT(both.indexOf("<!-- Tabelle ENDE -->"), both.indexOf("<!-- Spieltag START -->"));

    ASSERT_FALSE(dialogs.Requests.empty());
    const FileDialogRequest& request = dialogs.Requests.front();
    EXPECT_TRUE(request.Save);
    // The three filters are in the order that filter indices 1 to 3 refer to.
    ASSERT_EQ(request.Filters.size(), 3);
    EXPECT_TRUE(request.Filters[0].startsWith(QStringLiteral("HTML-Dateien (*.html)")));
    EXPECT_TRUE(request.Filters[1].startsWith(QStringLiteral("Textdateien (*.txt)")));
    EXPECT_TRUE(request.Filters[2].startsWith(QStringLiteral("Alle Dateien (*.*)")));
}

TEST_F(HtmlWindowTest, ChosenNamesAreRepairedBeforeWriting) {
    const struct {
        const char* Typed;
        int FilterIndex;
        const char* Written;
    } cases[] = {
        {"a.html", 1, "a.html"}, // the dialog made it a.html.html
        {"b.htm", 1, "b.htm"},   {"c", 1, "c.html"},      {"d.txt", 2, "d.txt"},
        {"e.HTML", 1, "e.HTML"}, {"f.html", 3, "f.html"}, // "Alle Dateien" appended ".*"
        {"g", 3, "g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        messages.Shown.clear();
        Open();
        WillSave(QString::fromUtf8(c.Typed), c.FilterIndex);
        // Every case confirms the dialog, so exactly one file and one success message are
        // expected.
        window->cmdGenerate_Click();
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromUtf8(c.Written))));
        ASSERT_EQ(messages.Shown.size(), 1u);
        EXPECT_EQ(messages.Shown[0].Text,
                  ExportDoneMessage(FromQString(dir.filePath(QString::fromUtf8(c.Written)))));
        // Removing the expected file and then finding the folder empty proves no second name, such
        // as a.html.html, was written.
        QFile::remove(dir.filePath(QString::fromUtf8(c.Written)));
        EXPECT_TRUE(FilesWritten().isEmpty()) << FilesWritten().join(' ').toStdString();
    }
}

TEST_F(HtmlWindowTest, CancelledDialogWritesNothingAndKeepsTheWindow) {
    frmHTML& w = Open();
    w.cmbTeams->setCurrentIndex(4);
    // No answer is queued, so the scripted dialog returns its default answer, which counts as a
    // cancel.
    QTest::keyClick(&w, Qt::Key_Return); // the default button
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_TRUE(FilesWritten().isEmpty());
    EXPECT_TRUE(messages.Shown.empty());
    // A cancelled export stores no favourite, not even the team chosen at 295.
    EXPECT_EQ(settings.WriteCount(), 0);
    EXPECT_TRUE(w.isVisible());

    // The next try goes through.
    WillSave(QStringLiteral("tabelle.html"));
    w.cmdGenerate_Click();
    EXPECT_EQ(FilesWritten(), QStringList{QStringLiteral("tabelle.html")});
    // List position 4 is stored as favourite "3".
    EXPECT_EQ(settings.ReadSetting(SectionHTML, "fav0"), "3");
}

TEST_F(HtmlWindowTest, UnwritableTargetIsReportedAndNothingIsRemembered) {
    frmHTML& w = Open();
    // The subfolder does not exist in the temporary folder, so the file cannot be created there.
    WillSave(QStringLiteral("fehlt/tabelle.html"));
    w.cmdGenerate_Click();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, ExportTargetNotFoundMessage);
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Warning);
    // A failed write stores no favourite and leaves the window open for another try.
    EXPECT_EQ(settings.WriteCount(), 0);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(HtmlWindowTest, AbbrechenAndEscCloseWithoutWriting) {
    const std::function<void(frmHTML&)> closers[] = {
        [](frmHTML& w) { QTest::mouseClick(w.cmdCancel, Qt::LeftButton); },
        [](frmHTML& w) { QTest::keyClick(&w, Qt::Key_Escape); },
    };
    for (const auto& close : closers) {
        frmHTML& w = Open();
        // Changing the team before closing must still store nothing, as checked after the loop.
        w.cmbTeams->setCurrentIndex(0);
        close(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_TRUE(dialogs.Requests.empty());
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(settings.WriteCount(), 0);
    EXPECT_TRUE(FilesWritten().isEmpty());
}

TEST_F(HtmlWindowTest, ControlsSitAtTheirPlacesInTabOrder) {
    const frmHTML& w = Open();
    // Sizes are given in twips and converted to pixels, as the window itself does.
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(4575), TwipsToPixels(3555)));
    const struct {
        const QWidget* Control;
        QRect Place;
    } places[] = {
        {w.Frame1, TwipsRect(120, 120, 4305, 2775)},
        {w.cmbDay, TwipsRect(240, 360, 1935, 315)},
        {w.cmbLiga, TwipsRect(2280, 360, 1695, 315)},
        {w.chkExportTable, TwipsRect(240, 960, 3735, 255)},
        {w.chkExportDay, TwipsRect(240, 1320, 3735, 255)},
        {w.Label1, TwipsRect(240, 1920, 3735, 240)},
        {w.cmbTeams, TwipsRect(240, 2160, 3735, 315)},
        {w.cmdGenerate, TwipsRect(1440, 3120, 1455, 315)},
        {w.cmdCancel, TwipsRect(3000, 3120, 1455, 315)},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.Control->geometry(), p.Place) << p.Control->objectName().toStdString();
        // The control's origin is mapped into window coordinates, so the containment check holds
        // whichever parent the control has.
        const QRect inWindow(p.Control->mapTo(&w, QPoint(0, 0)), p.Control->size());
        EXPECT_TRUE(w.rect().contains(inWindow)) << p.Control->objectName().toStdString();
    }

    // cmbDay is repeated at the end to check that the chain wraps around. The frame and label are
    // absent because they take no Tab focus.
    const QWidget* const order[] = {w.cmbDay,   w.cmbLiga,     w.chkExportTable, w.chkExportDay,
                                    w.cmbTeams, w.cmdGenerate, w.cmdCancel,      w.cmbDay};
    QWidget* focus = w.cmbDay;
    for (const QWidget* next : order) {
        EXPECT_EQ(focus, next) << focus->objectName().toStdString();
        // This skips widgets without Tab focus, the same way the Tab key passes over them.
        do {
            focus = focus->nextInFocusChain();
        } while (!(focus->focusPolicy() & Qt::TabFocus));
    }
}

} // namespace
} // namespace vrk
