#include "desktop/stats/statistics_window.h"

#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/standings.h"
#include "core/support/clock.h"
#include "core/support/numbers.h"
#include "core/support/progress.h"
#include "core/support/settings.h"
#include "desktop/stats/chart_picture.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <string>

namespace vrk {
namespace {

// The rank history lets the window repaint while it is built.
class WindowEvents final : public ProgressDisplay {
public:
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
    // No list event may run before the data are ready.
    cmbLiga->setEnabled(false);
    cmbTeam->setEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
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

    Form_Load();
}

void frmStats::Form_Load() {
    Timer1->start();
    {
        const QSignalBlocker blocker(cmbLiga);
        cmbLiga->clear();
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            cmbLiga->addItem(ToQString(LeagueName(liga, false)));
        }
        cmbLiga->setCurrentIndex(-1);
    }
    FillTeamList(state_.CurrentLeague);
    Picture1->Clear();
}

void frmStats::Timer1_Timer() {
    Timer1->stop();
    WindowEvents events;
    BuildRankHistory(state_.RankHistory, state_.Matches, clock_.Today(), events);
    SelectEntry(cmbLiga, IsLeague(state_.CurrentLeague) ? state_.CurrentLeague : 0);
    cmbLiga->setEnabled(true);
    cmbTeam->setEnabled(true);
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
    const std::optional<std::int16_t> position = ReadInt16(stored);
    // An edited value the list does not hold selects the first team. The key is shared
    // with the HTML export, whose "no favourite" (-1) survives until a team is chosen
    // here by hand.
    const bool listed = position && *position >= 0 && *position < cmbTeam->count();
    keepStoredFavourite_ = position && *position == -1;
    SelectEntry(cmbTeam, listed ? *position : 0);
    keepStoredFavourite_ = false;
}

void frmStats::cmbTeam_Click() {
    const int liga = cmbLiga->currentIndex();
    const int position = cmbTeam->currentIndex();
    if (!IsLeague(liga) || position < 0) {
        return;
    }
    const auto league = static_cast<eLiga>(liga);
    const int team = cmbTeam->itemData(position).toInt();
    chart_ = DrawStatisticsChart(league, team, state_.Matches, state_.RankHistory, clock_.Today(),
                                 [this](std::string_view text, int fontSize) {
                                     return Picture1->TextWidthTwips(text, fontSize);
                                 });
    Picture1->SetPrimitives(chart_.Primitives);
    if (!keepStoredFavourite_) {
        settings_.WriteSetting(SectionHTML, LeagueKey(SettingKey::Favourite, league),
                               std::to_string(position));
    }
}

void frmStats::FillTeamList(eLiga liga) {
    const QSignalBlocker blocker(cmbTeam);
    cmbTeam->clear();
    for (int position = 0; position < TeamCount(liga); ++position) {
        const std::string& name = TeamName(liga, position);
        if (!name.empty()) {
            cmbTeam->addItem(ToQString(name), position);
        }
    }
    cmbTeam->setCurrentIndex(-1);
}

void frmStats::SelectEntry(QComboBox* list, int index) {
    {
        const QSignalBlocker blocker(list);
        list->setCurrentIndex(-1);
    }
    list->setCurrentIndex(index);
}

} // namespace vrk
