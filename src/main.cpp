#include "core/program_state.h"
#include "core/support/product.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/net/system_identification.h"
#include "desktop/support/message_box.h"
#include "desktop/support/qt_settings_store.h"
#include "desktop/support/system_clock.h"

#include <QApplication>
#include <QFont>
#include <QNetworkProxyFactory>
#include <memory>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VRK1920"));
    // The window's geometry is laid out for an 8-point sans-serif face.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(8);
    QApplication::setFont(font);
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
    return QApplication::exec();
}
