// Starts the main window on a settings file, applies one typed result and says so, then
// waits to be killed: the fault test checks the result survived the kill.
//   vrk_apply_and_wait SETTINGS_FILE

#include "core/program_state.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/qt_settings_store.h"
#include "support/test_support.h"
#include "support/window_stand_ins.h"

#include <QApplication>
#include <QComboBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    vrk::test::RecordingMessages messages;
    vrk::QtSettingsStore settings(&messages, QString::fromLocal8Bit(argv[1]));
    vrk::test::FixedClock clock(vrk::test::MakeDate(2020, 8, 1));
    vrk::test::OfflineFetcher fetcher;
    vrk::test::FixedIdentification identification;
    vrk::test::NoDialogs dialogs;
    auto state = std::make_unique<vrk::ProgramState>();
    vrk::frmMain window(*state, {settings, messages, clock, fetcher, identification, dialogs});
    window.Form_Load();
    window.cmbDays[1]->setCurrentIndex(0);
    window.ToggleDayPanel();
    while (window.tmrOpenDay->isActive()) {
        window.tmrOpenDay_Timer();
    }
    window.txtResults[0]->setText(QStringLiteral("9"));
    window.txtResults[1]->setText(QStringLiteral("8"));
    window.cmdUpdateTable_Click();
    std::puts("applied");
    std::fflush(stdout);
    while (true) {
        QThread::sleep(1);
    }
}
