#pragma once

// The HTML export: the table and/or the matches of one matchday of one league as an
// HTML fragment in a file, with an optional favourite team highlighted. The favourite is
// remembered per league once an export has been written.

#include "core/season/league.h"
#include "desktop/support/secondary_window.h"

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace vrk {

class Clock;
class DialogPresenter;
class Messages;
class SettingsStore;
struct ProgramState;

class frmHTML final : public SecondaryWindow {
    Q_OBJECT

public:
    // mainWindowDay: the position selected in the main window's matchday list, which the
    // matchday list takes over; -1 (or a position the list lacks) keeps today's matchday.
    frmHTML(QWidget* owner, ProgramState& state, SettingsStore& settings, Messages& messages,
            DialogPresenter& dialogs, const Clock& clock, int mainWindowDay = -1);

    // The team list and matchday list of the chosen league.
    void cmbLiga_Click();
    void chkExportTable_Click();
    void chkExportDay_Click();
    // Builds the fragment(s), asks for a file name, writes the file, reports, remembers
    // the favourite and closes.
    void cmdGenerate_Click();
    void cmdCancel_Click();

    // "1. Spieltag" ... up to the first matchday without a known fixture.
    void FillMatchdayList(eLiga liga);

    QGroupBox* Frame1 = nullptr; // "Einstellungen"
    QComboBox* cmbDay = nullptr;
    QComboBox* cmbLiga = nullptr;
    QCheckBox* chkExportTable = nullptr;
    QCheckBox* chkExportDay = nullptr;
    QLabel* Label1 = nullptr; // "Favorisierte Mannschaft:"
    QComboBox* cmbTeams = nullptr;
    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void Form_Load(int mainWindowDay);
    void UpdateGenerateButton();
    // The text as UTF-8, replacing the file only once it is complete.
    static bool WriteExportFile(const std::string& fileName, const std::string& text);

    ProgramState& state_;
    SettingsStore& settings_;
    Messages& messages_;
    DialogPresenter& dialogs_;
    const Clock& clock_;
};

} // namespace vrk
