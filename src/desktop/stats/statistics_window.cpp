/*
 * Runs the statistics window: a chart of one team's placements, lists for league and team, and an
 * option for exact placement rows. The constructor lays out the controls disabled and starts a
 * one-millisecond timer. The timer's single tick builds the rank history while letting events run.
 * It then selects the league, which refills the team list, selects the stored favourite and draws
 * the chart. With the exact option on, the ordinary chart appears at once while an ExactRowsTask
 * runs in the background. Its result is cached per league and team and replaces the chart when it
 * arrives. A generation counter, raised by every cancel and every start, makes late results from
 * superseded tasks get ignored.
 */
#include "desktop/stats/statistics_window.h"

#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/support/clock.h"
#include "core/support/numbers.h"
#include "core/support/progress.h"
#include "core/support/settings.h"
#include "desktop/stats/chart_picture.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHideEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <string>
#include <vector>

namespace vrk {
namespace {

// The rank history lets the window repaint while it is built.
class WindowEvents final : public ProgressDisplay {
public:
    // Only event processing is used; text and progress values are dropped.
    void SetText(const std::string&) override {}
    void SetMaxProgress(int) override {}
    void SetCurProgress(int) override {}
    void LetEventsRun() override { QCoreApplication::processEvents(); }
};

} // namespace

frmStats::frmStats(QWidget* owner, ProgramState& state, SettingsStore& settings, const Clock& clock)
    : SecondaryWindow(owner, "Statistiken", 9015, 4500), state_(state), settings_(settings),
      clock_(clock) {
    setObjectName(QStringLiteral("frmStats"));

    Picture1 = new ChartPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(120, 120, ChartWidth, ChartHeight));

    // Inside the picture, across its whole width.
    lblLoadData = new QLabel(QStringLiteral("Lade Daten..."), Picture1);
    lblLoadData->setObjectName(QStringLiteral("lblLoadData"));
    lblLoadData->setGeometry(TwipsRect(0, 1680, ChartWidth, 255));
    lblLoadData->setAlignment(Qt::AlignCenter);
    lblLoadData->setFont(ChartFont(8));

    cmbLiga = new QComboBox(this);
    cmbLiga->setObjectName(QStringLiteral("cmbLiga"));
    cmbLiga->setGeometry(TwipsRect(840, 4080, 1815, 315));
    cmbTeam = new QComboBox(this);
    cmbTeam->setObjectName(QStringLiteral("cmbTeam"));
    cmbTeam->setGeometry(TwipsRect(2760, 4080, 2535, 315));
    // The lists keep their narrow places; in the chart's face and size the longest league
    // and team names show in full.
    for (QComboBox* list : {cmbLiga, cmbTeam}) {
        list->setFont(ChartFont(ChartFontPoints));
    }

    // In the free space right of the team list, in the lists' face.
    chkExact = new QCheckBox(QStringLiteral("rechnerisch exakt"), this);
    chkExact->setObjectName(QStringLiteral("chkExact"));
    chkExact->setGeometry(TwipsRect(5400, 4080, 1815, 315));
    chkExact->setAccessibleName(QStringLiteral("rechnerisch exakt"));
    chkExact->setAccessibleDescription(
        QStringLiteral("Nur Plätze, die ein Ausgang der offenen Spiele wirklich ergibt"));
    lblComputing = new QLabel(QStringLiteral("Berechnung läuft …"), this);
    lblComputing->setObjectName(QStringLiteral("lblComputing"));
    lblComputing->setGeometry(TwipsRect(7320, 4080, 1575, 315));
    lblComputing->hide();
    for (QWidget* control :
         {static_cast<QWidget*>(chkExact), static_cast<QWidget*>(lblComputing)}) {
        control->setFont(ChartFont(ChartFontPoints));
    }
    setTabOrder(cmbLiga, cmbTeam);
    setTabOrder(cmbTeam, chkExact);

    // No list event may run before the data are ready.
    cmbLiga->setEnabled(false);
    cmbTeam->setEnabled(false);
    chkExact->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A one-millisecond interval defers building the rank history to the event loop, after the
    // constructor has returned.
    Timer1->setInterval(1);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // Index -1, from clearing a list or from SelectEntry's reset, is ignored.
    connect(cmbLiga, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            cmbLiga_Click();
        }
    });
    connect(cmbTeam, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            cmbTeam_Click();
        }
    });
    connect(chkExact, &QCheckBox::toggled, this, [this] { chkExact_Click(); });

    Form_Load();
}

frmStats::~frmStats() {
    // A running computation is only told to stop; it owns its inputs, so nothing here waits for
    // it.
    CancelExact();
}

void frmStats::hideEvent(QHideEvent* event) {
    // Closed, not minimised: nobody waits for the rows any more.
    if (!event->spontaneous()) {
        CancelExact();
    }
    SecondaryWindow::hideEvent(event);
}

void frmStats::Form_Load() {
    Timer1->start();
    {
        const QSignalBlocker blocker(cmbLiga);
        cmbLiga->clear();
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            cmbLiga->addItem(ToQString(LeagueName(liga, false)));
        }
        // Left unselected until the data are ready.
        cmbLiga->setCurrentIndex(-1);
    }
    // Filled with nothing selected and signals blocked, so no chart is drawn before the rank
    // history exists.
    FillTeamList(state_.CurrentLeague);
    {
        const QSignalBlocker blocker(chkExact);
        // Blocked so that restoring the stored flag neither writes it back nor draws.
        chkExact->setChecked(ReadFlagValue(
            settings_.ReadSetting(SectionHTML, SettingKey::ExactRows, SettingDefault::ExactRows)));
    }
    Picture1->Clear();
}

void frmStats::Timer1_Timer() {
    Timer1->stop();
    WindowEvents events;
    // Events run during the build, but the lists are still disabled, so no handler can start
    // halfway through.
    BuildRankHistory(state_.RankHistory, state_.Matches, clock_.Today(), events);
    // Falls back to league 0 when the current league is not valid.
    SelectEntry(cmbLiga, IsLeague(state_.CurrentLeague) ? state_.CurrentLeague : 0);
    cmbLiga->setEnabled(true);
    cmbTeam->setEnabled(true);
    chkExact->setEnabled(true);
    lblLoadData->hide();
}

void frmStats::cmbLiga_Click() {
    const int liga = cmbLiga->currentIndex();
    if (!IsLeague(liga)) {
        return;
    }
    FillTeamList(static_cast<eLiga>(liga));
    const std::string stored = settings_.ReadSetting(
        SectionHTML, LeagueKey(SettingKey::Favourite, static_cast<eLiga>(liga)),
        SettingDefault::Favourite);
    // Text that cannot be read as a number yields nothing here and, like an out-of-range number,
    // selects the first team.
    const std::optional<std::int16_t> position = ReadInt16(stored);
    // An edited value the list does not hold selects the first team. The key is shared
    // with the HTML export, whose "no favourite" (-1) survives until a team is chosen
    // here by hand.
    const bool listed = position && *position >= 0 && *position < cmbTeam->count();
    keepStoredFavourite_ = position && *position == -1;
    SelectEntry(cmbTeam, listed ? *position : 0);
    // Reset straight after, so later selections made by hand are stored again.
    keepStoredFavourite_ = false;
}

void frmStats::cmbTeam_Click() {
    const int liga = cmbLiga->currentIndex();
    const int position = cmbTeam->currentIndex();
    if (!IsLeague(liga) || position < 0) {
        return;
    }
    DrawChosenTeam();
    // Skipped only during cmbLiga_Click's automatic selection that keeps a stored -1.
    if (!keepStoredFavourite_) {
        settings_.WriteSetting(SectionHTML,
                               LeagueKey(SettingKey::Favourite, static_cast<eLiga>(liga)),
                               std::to_string(position));
    }
}

void frmStats::chkExact_Click() {
    settings_.WriteSetting(SectionHTML, SettingKey::ExactRows,
                           chkExact->isChecked() ? FlagOn : FlagOff);
    DrawChosenTeam();
}

void frmStats::DrawChosenTeam() {
    const int liga = cmbLiga->currentIndex();
    const int position = cmbTeam->currentIndex();
    // Any running computation is dropped first, because its result belongs to the previous choice.
    CancelExact();
    if (!IsLeague(liga) || position < 0) {
        return;
    }
    const auto league = static_cast<eLiga>(liga);
    // The item data holds the catalogue position, which is the key for both the cache and the
    // computation.
    const int team = cmbTeam->itemData(position).toInt();
    if (chkExact->isChecked()) {
        // A cached result for this league and team is shown directly, without starting a new task.
        if (const auto known = exactRows_.find({league, team}); known != exactRows_.end()) {
            ShowChart(league, team, &known->second);
            return;
        }
    }
    // Otherwise the ordinary chart appears at once, and the exact rows replace it when they
    // arrive.
    ShowChart(league, team, nullptr);
    if (chkExact->isChecked()) {
        StartExact(league, team);
    }
}

void frmStats::ShowChart(eLiga liga, int team, const ExactColumns* exact) {
    const auto measure = [this](std::string_view text, int fontSize) {
        return Picture1->TextWidthTwips(text, fontSize);
    };
    const Date today = clock_.Today();
    if (exact) {
        // A column cut short by the time limit holds the rows its search could not rule
        // out, never fewer than are reachable.
        std::vector<PlacementRange> rows;
        rows.reserve(exact->size());
        for (const ExactPlacementRange& column : *exact) {
            rows.push_back(column.Rows);
        }
        // Only each column's Rows are passed to the chart.
        chart_ = DrawStatisticsChart(liga, team, state_.Matches, state_.RankHistory, today, measure,
                                     rows);
    } else {
        chart_ =
            DrawStatisticsChart(liga, team, state_.Matches, state_.RankHistory, today, measure);
    }
    Picture1->SetPrimitives(chart_.Primitives);
}

void frmStats::StartExact(eLiga liga, int team) {
    // The season is copied on the first start and shared by every later task, so tasks read that
    // copy even if state_.Matches changes afterwards.
    if (!season_) {
        season_ = std::make_shared<const MatchStore>(state_.Matches);
    }
    // Replaces any previous task, which DrawChosenTeam has already cancelled.
    task_.emplace(liga, team, season_, clock_.Today(), exactTimeLimit_);
    // The finished handler captures this generation; any later cancel or start makes it stale.
    const unsigned generation = ++generation_;
    watcher_ = new QFutureWatcher<ExactColumns>(this);
    connect(watcher_, &QFutureWatcher<ExactColumns>::finished, this,
            [this, generation, liga, team] { ExactFinished(generation, liga, team); });
    watcher_->setFuture(task_->Future());
    lblComputing->show();
}

void frmStats::ExactFinished(unsigned generation, eLiga liga, int team) {
    // Stale runs, and runs whose watcher was already released, are ignored.
    if (generation != generation_ || !watcher_) {
        return;
    }
    const QFuture<ExactColumns> future = watcher_->future();
    watcher_->deleteLater();
    watcher_ = nullptr;
    task_.reset();
    lblComputing->hide();
    // Without a result there is nothing to show, and the ordinary chart stays.
    if (future.resultCount() == 0) {
        return;
    }
    // Stored under league and team, replacing any earlier entry, and then drawn.
    const auto stored = exactRows_.insert_or_assign({liga, team}, future.result()).first;
    ShowChart(liga, team, &stored->second);
}

void frmStats::CancelExact() {
    // Raising the generation makes any pending finished signal stale, including one already
    // queued.
    ++generation_;
    if (task_) {
        task_->Cancel();
        task_.reset();
    }
    if (watcher_) {
        // Disconnecting stops the handler from reaching this window, and deleteLater frees the
        // watcher once pending events have run.
        watcher_->disconnect(this);
        watcher_->deleteLater();
        watcher_ = nullptr;
    }
    lblComputing->hide();
}

void frmStats::FillTeamList(eLiga liga) {
    const QSignalBlocker blocker(cmbTeam);
    cmbTeam->clear();
    // Empty names are skipped, while the item data keeps the catalogue position.
    for (int position = 0; position < TeamCount(liga); ++position) {
        const std::string& name = TeamName(liga, position);
        if (!name.empty()) {
            cmbTeam->addItem(ToQString(name), position);
        }
    }
    // Left unselected so that the next SelectEntry always counts as a change.
    cmbTeam->setCurrentIndex(-1);
}

void frmStats::SelectEntry(QComboBox* list, int index) {
    {
        const QSignalBlocker blocker(list);
        // Resetting to -1 with signals blocked makes the following setCurrentIndex emit even when
        // the index stays the same, so the handler always runs once.
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(index);
}

} // namespace vrk
