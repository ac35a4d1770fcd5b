#pragma once

#include "core/support/option_settings.h"
#include "desktop/support/secondary_window.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vrk {

class SettingsStore;
struct IdentificationValues;
struct OptionValues;

// The options: start behaviour, server time-out and proxy. Loading the window reads the
// stored options, applies them to the program-wide values and writes them back, so the
// program loads it once at start without showing it.
class frmOptions final : public SecondaryWindow {
    Q_OBJECT

public:
    frmOptions(QWidget* owner, SettingsStore& settings, OptionValues& options,
               IdentificationValues& identification);

    void ApplyOptions();
    void chkUsingProxy_Click();
    void Command1_Click(); // OK
    void Command2_Click(); // Abbrechen

    // The controls' state.
    OptionControls Controls() const;

    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QCheckBox* chkAutoDownload = nullptr;
    QCheckBox* chkAutoUpdate = nullptr;
    QLabel* lblTimeout = nullptr;
    QComboBox* cmbServerTimeout = nullptr;
    QCheckBox* chkUsingProxy = nullptr;
    std::array<QLabel*, 4> Label1{};
    QLineEdit* txtProxyServer = nullptr;
    QLineEdit* txtProxyPort = nullptr;
    QLineEdit* txtProxyUser = nullptr;
    QLineEdit* txtProxyPassword = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();

    SettingsStore& settings_;
    OptionValues& options_;
    IdentificationValues& identification_;
};

} // namespace vrk
