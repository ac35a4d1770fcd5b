// Starts the main window on a settings file, applies one typed result and says so, then
// waits to be killed: the fault test checks the result survived the kill.
//   vrk_apply_and_wait SETTINGS_FILE

#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/program_state.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_settings_store.h"
#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

class Offline final : public vrk::PageFetcher {
public:
    std::string FetchPage(std::string_view, bool, std::string_view fallback) override {
        return std::string(fallback);
    }
    bool IsOnline() override { return false; }
};

class Identification final : public vrk::IdentificationSource {
public:
    std::string GetAdapterAddress() override { return "00-00-00-00-00-00"; }
    std::string GetComputerNameText() override { return "test"; }
    std::int16_t GetSystemCode() override { return 18; }
};

class NoDialogs final : public vrk::DialogPresenter {
public:
    vrk::FileDialogAnswer AskForFile(const vrk::FileDialogRequest&) override { return {}; }
    vrk::PrinterDialogAnswer AskForPrinter(int, int, int, int, int) override { return {}; }
};

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        return 2;
    }
    vrk::test::RecordingMessages messages;
    vrk::QtSettingsStore settings(&messages, QString::fromLocal8Bit(argv[1]));
    vrk::test::FixedClock clock(vrk::test::MakeDate(2020, 8, 1));
    Offline fetcher;
    Identification identification;
    NoDialogs dialogs;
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
