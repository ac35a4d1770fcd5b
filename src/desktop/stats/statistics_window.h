#pragma once

#include "core/season/league.h"
#include "core/stats/statistics_chart.h"
#include "desktop/support/secondary_window.h"

class QComboBox;
class QLabel;
class QTimer;

namespace vrk {

class ChartPicture;
class Clock;
class SettingsStore;
struct ProgramState;

// One team's season as a chart: its rank after every matchday, the separator after the
// matchdays begun, and the placements still within reach. The rank history is rebuilt
// each time the window opens, once it is on screen, so results typed in the main window
// show at once. The last team chosen in each league is remembered.
class frmStats final : public SecondaryWindow {
    Q_OBJECT

public:
    frmStats(QWidget* owner, ProgramState& state, SettingsStore& settings, const Clock& clock);

    // The one-time preparation after the window has appeared.
    void Timer1_Timer();
    // Fills the team list of the chosen league and selects its favourite.
    void cmbLiga_Click();
    // Draws the chart of the chosen team and remembers it as the league's favourite.
    void cmbTeam_Click();

    // The chart as last drawn.
    const StatisticsChart& Chart() const { return chart_; }

    ChartPicture* Picture1 = nullptr;
    QLabel* lblLoadData = nullptr;
    QComboBox* cmbLiga = nullptr;
    QComboBox* cmbTeam = nullptr;
    QTimer* Timer1 = nullptr;

private:
    void Form_Load();
    void FillTeamList(eLiga liga);
    // Selects a list entry the way a user would, so its click handler runs exactly once.
    static void SelectEntry(QComboBox* list, int index);

    ProgramState& state_;
    SettingsStore& settings_;
    const Clock& clock_;
    StatisticsChart chart_;
    // Set while the league's stored "no favourite" is to survive the automatic choice.
    bool keepStoredFavourite_ = false;
};

} // namespace vrk
