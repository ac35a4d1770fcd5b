#include "core/program_state.h"
#include "core/support/deployment.h"
#include "core/support/product.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/net/system_identification.h"
#include "desktop/support/application_setup.h"
#include "desktop/support/deferred_icon.h"
#include "desktop/support/message_box.h"
#include "desktop/support/qt_settings_store.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/system_clock.h"

#include <QApplication>
#include <QNetworkProxyFactory>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VRK1920"));
    // Ties the window to the installed desktop entry and its icon (Wayland, docks).
    QGuiApplication::setDesktopFileName(vrk::ToQString(vrk::BuiltAppId()));
    QApplication::setWindowIcon(vrk::ProgramIcon());
    vrk::UseProgramFont();
    vrk::UseGermanQtTexts(&app);
    QNetworkProxyFactory::setUseSystemConfiguration(true);

    auto state = std::make_unique<vrk::ProgramState>();
    vrk::MessageBoxMessages messages{std::string(vrk::ApplicationTitle)};
    vrk::QtSettingsStore settings(&messages);
    vrk::SystemClock clock;

    vrk::QtPageFetcher fetcher(state->Options, state->Identification, clock);
    vrk::SystemIdentification identification;
    vrk::QtDialogPresenter dialogs;
    vrk::frmMain window(*state, {settings, messages, clock, fetcher, identification, dialogs});
    messages.SetParent(&window);
    window.Form_Load();
    if (qgetenv("VRK_EXIT_AFTER_STARTUP") == "1") {
        // What Form_Load changed is painted next: the table.
        new vrk::QuitAfterFirstPaint(&window);
    }
    return QApplication::exec();
}
