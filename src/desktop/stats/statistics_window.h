#pragma once

#include "core/season/league.h"
#include "core/stats/statistics_chart.h"
#include "desktop/stats/exact_rows_task.h"
#include "desktop/support/secondary_window.h"

#include <QFutureWatcher>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QTimer;

namespace vrk {

class ChartPicture;
class Clock;
class MatchStore;
class SettingsStore;
struct ProgramState;

// One team's season as a chart: its rank after every matchday, the separator after the
// matchdays begun, and the placements still within reach. The rank history is rebuilt
// each time the window opens, once it is on screen, so results typed in the main window
// show at once. The last team chosen in each league is remembered.
//
// With "rechnerisch exakt" ticked the boxes show the rows some outcome of the open matches
// really gives. Those are computed on a worker thread while the points-only boxes stay on
// screen; another choice, unticking or closing cancels the computation in flight.
class frmStats final : public SecondaryWindow {
    Q_OBJECT

public:
    frmStats(QWidget* owner, ProgramState& state, SettingsStore& settings, const Clock& clock);
    ~frmStats() override;

    // The one-time preparation after the window has appeared.
    void Timer1_Timer();
    // Fills the team list of the chosen league and selects its favourite.
    void cmbLiga_Click();
    // Draws the chart of the chosen team and remembers it as the league's favourite.
    void cmbTeam_Click();
    // Switches the boxes between the points-only and the exact rows and remembers it.
    void chkExact_Click();

    // The chart as last drawn.
    const StatisticsChart& Chart() const { return chart_; }

    ChartPicture* Picture1 = nullptr;
    QLabel* lblLoadData = nullptr;
    QComboBox* cmbLiga = nullptr;
    QComboBox* cmbTeam = nullptr;
    QCheckBox* chkExact = nullptr;
    // Shown while the exact rows are computed.
    QLabel* lblComputing = nullptr;
    QTimer* Timer1 = nullptr;

    // The time each exact instance may take before its rows are shown as not proven.
    void SetExactTimeLimit(std::chrono::milliseconds limit) { exactTimeLimit_ = limit; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void Form_Load();
    // The chosen team's chart with the points-only boxes, then the exact ones when asked
    // for: at once when known, otherwise once computed.
    void DrawChosenTeam();
    void ShowChart(eLiga liga, int team, const ExactColumns* exact);
    void StartExact(eLiga liga, int team);
    void ExactFinished(unsigned generation, eLiga liga, int team);
    // Drops the computation in flight: its flag is set and its late result ignored.
    void CancelExact();
    void FillTeamList(eLiga liga);
    // Selects a list entry the way a user would, so its click handler runs exactly once.
    static void SelectEntry(QComboBox* list, int index);

    ProgramState& state_;
    SettingsStore& settings_;
    const Clock& clock_;
    StatisticsChart chart_;
    // The season as the window opened, for the worker: the main window cannot change it
    // while this modal window is open, and the worker may outlive the window.
    std::shared_ptr<const MatchStore> season_;
    std::map<std::pair<eLiga, int>, ExactColumns> exactRows_;
    std::optional<ExactRowsTask> task_;
    std::chrono::milliseconds exactTimeLimit_ = ExactPlacementLimits{}.TimeLimit;
    QFutureWatcher<ExactColumns>* watcher_ = nullptr;
    // Counts the computations started; a result of an earlier one is stale.
    unsigned generation_ = 0;
    // Set while the league's stored "no favourite" is to survive the automatic choice.
    bool keepStoredFavourite_ = false;
};

} // namespace vrk
