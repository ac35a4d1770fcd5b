// The main window driven by keyboard alone: Tab walks the right-hand column top to
// bottom, Esc opens the matchday panel, and Tab walks the panel's controls in order.

#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/program_state.h"
#include "core/season/season_text.h"
#include "core/season/stored_season.h"
#include "core/support/progress.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/qt_settings_store.h"
#include "support/test_support.h"
#include "support/waits.h"
#include "support/window_stand_ins.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vrk {
namespace {

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store = std::make_unique<QtSettingsStore>(&messages, dir.path() + "/VRK1920.ini");
        // The 1. Bundesliga stored, so the panel has matches to type results into.
        auto seeded = std::make_unique<ProgramState>();
        NullProgress progress;
        ASSERT_TRUE(ParseSeasonText(seeded->Standings, seeded->Matches, test::ShippedSeasonText(1),
                                    progress, 0)
                        .Ok());
        ASSERT_TRUE(SaveLeagueData(*store, seeded->Matches, 0));
        state = std::make_unique<ProgramState>();
        window = std::make_unique<frmMain>(
            *state, MainWindowServices{*store, messages, clock, fetcher, identification, dialogs});
        window->Form_Load();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), test::EventDeadlineMs));
    }

    // The controls Tab visits from the focused one until it comes back to it.
    static std::vector<QWidget*> TabRound() {
        QWidget* const first = QApplication::focusWidget();
        std::vector<QWidget*> visited{first};
        for (int k = 0; k < 100; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* const focus = QApplication::focusWidget();
            if (focus == first || focus == nullptr) {
                break;
            }
            visited.push_back(focus);
        }
        return visited;
    }

    static QString Names(const std::vector<QWidget*>& widgets) {
        QString names;
        for (const QWidget* widget : widgets) {
            names += widget->objectName() + QLatin1Char(' ');
        }
        return names;
    }

    QTemporaryDir dir;
    test::RecordingMessages messages;
    test::FixedClock clock{test::MakeDate(2020, 8, 1)};
    test::OfflineFetcher fetcher;
    test::FixedIdentification identification;
    test::NoDialogs dialogs;
    std::unique_ptr<QtSettingsStore> store;
    std::unique_ptr<ProgramState> state;
    std::unique_ptr<frmMain> window;
};

TEST_F(KeyboardTest, TabWalksTheRightHandColumnTopToBottom) {
    frmMain& w = *window;
    w.cmdInfo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.cmdInfo);
    const std::vector<QWidget*> expected = {
        w.cmdInfo,          w.cmdReportBug,       w.cmdPreferences, w.cmdExport,
        w.cmdUpdateProgram, w.cmdHTMLExport,      w.cmbLiga[1],     w.cmbDays[1],
        w.cmdShowCurTable,  w.cmdDownloadDays[0], w.cmdPrintTable,  w.cmdStatistics,
    };
    for (QWidget* control : expected) {
        ASSERT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    // Nothing of the closed panel comes in between, and Tab comes back round to the top.
    const std::vector<QWidget*> visited = TabRound();
    EXPECT_EQ(visited, expected) << Names(visited).toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdReportBug);
}

TEST_F(KeyboardTest, EscOpensThePanelAndTabWalksItsControlsInOrder) {
    frmMain& w = *window;
    w.cmdShowCurTable->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    for (int tick = 0; w.tmrOpenDay->isActive() && tick < 200; ++tick) {
        w.tmrOpenDay_Timer();
    }
    ASSERT_TRUE(w.DayPanelOpen());
    ASSERT_EQ(QApplication::focusWidget(), w.txtResults[0]);

    const std::vector<QWidget*> visited = TabRound();
    // The result boxes of the nine matches, home then away, then the panel's own lists
    // and buttons top to bottom; the right-hand column's twins are disabled meanwhile.
    std::vector<QWidget*> expected(w.txtResults.begin(), w.txtResults.begin() + 18);
    expected.insert(expected.end(), {w.cmbLiga[0], w.cmbDays[0], w.cmdDownloadDays[1],
                                     w.cmdUpdateTable, w.cmdPrintDay, w.cmdPrintTableDay});
    ASSERT_GE(visited.size(), expected.size()) << Names(visited).toStdString();
    EXPECT_EQ(std::vector<QWidget*>(visited.begin(), visited.begin() + 24), expected)
        << Names(visited).toStdString();
    for (QWidget* twin : {static_cast<QWidget*>(w.cmbLiga[1]), static_cast<QWidget*>(w.cmbDays[1]),
                          static_cast<QWidget*>(w.cmdShowCurTable)}) {
        EXPECT_EQ(std::count(visited.begin(), visited.end(), twin), 0);
    }

    // Esc again closes the panel; the column takes the keyboard back.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    for (int tick = 0; w.tmrOpenDay->isActive() && tick < 200; ++tick) {
        w.tmrOpenDay_Timer();
    }
    EXPECT_FALSE(w.DayPanelOpen());
    EXPECT_EQ(QApplication::focusWidget(), w.cmdShowCurTable);
}

} // namespace
} // namespace vrk
