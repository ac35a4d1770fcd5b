// The desktop paths a user waits for, on the shipped season, offscreen: switching the
// league and the matchday, a tick of the matchday panel, applying one typed result,
// opening the statistics window, and refreshing all eight leagues from the data server
// on loopback.

#include "core/net/data_refresh.h"
#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/program_state.h"
#include "core/season/season_text.h"
#include "core/season/stored_season.h"
#include "core/support/progress.h"
#include "core/support/settings.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/stats/chart_picture.h"
#include "desktop/stats/statistics_window.h"
#include "desktop/support/application_setup.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_settings_store.h"
#include "integration/processes.h"
#include "support/season_cut.h"
#include "support/test_support.h"
#include "support/window_stand_ins.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <memory>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

// A settings file of its own and a store in memory, each holding the shipped season of
// all eight leagues. The memory store separates the settings file's share of a figure.
struct SeededSettings {
    explicit SeededSettings(bool inFile) : file(&messages, folder.path() + "/VRK1920.ini") {
        SettingsStore& chosen = inFile ? static_cast<SettingsStore&>(file) : memory;
        auto seeded = std::make_unique<ProgramState>();
        NullProgress progress;
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            ParseSeasonText(seeded->Standings, seeded->Matches, test::ShippedSeasonText(liga + 1),
                            progress, liga);
            SaveLeagueData(chosen, seeded->Matches, liga);
        }
        store = &chosen;
    }
    QTemporaryDir folder;
    test::RecordingMessages messages;
    QtSettingsStore file;
    MemorySettingsStore memory;
    SettingsStore* store = nullptr;
};

// Argument 1: the settings file, as the program keeps it; 0: a store in memory.
void StoreArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("file")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}

// One typed result applied with the button: the table and the matchday recomputed and
// redrawn, the league saved to the settings file.
void BM_ApplyResult(benchmark::State& state) {
    SeededSettings settings(state.range(0) != 0);
    test::FixedClock clock{AfterTheSeason};
    test::OfflineFetcher fetcher;
    test::FixedIdentification identification;
    test::NoDialogs dialogs;
    auto program = std::make_unique<ProgramState>();
    frmMain window(*program,
                   {settings.file, settings.messages, clock, fetcher, identification, dialogs});
    window.Form_Load();
    window.cmbDays[1]->setCurrentIndex(0);
    window.ToggleDayPanel();
    for (int tick = 0; tick < 200 && window.tmrOpenDay->isActive(); ++tick) {
        window.tmrOpenDay_Timer();
    }
    QApplication::processEvents();
    if (!window.cmdUpdateTable->isEnabled()) {
        state.SkipWithError("the apply button stays disabled");
        return;
    }
    int goals = 0;
    for (auto _ : state) {
        // A different result each time, so every apply changes the table.
        goals = (goals + 1) % 10;
        window.txtResults[0]->setText(QString::number(goals));
        window.cmdUpdateTable->click();
        QApplication::processEvents(); // paints what changed
    }
    if (!settings.messages.Shown.empty()) {
        state.SkipWithError("a message was shown");
    }
}
BENCHMARK(BM_ApplyResult)->ArgName("file")->Arg(1)->Unit(benchmark::kMillisecond);

// A main window on the shipped season of all eight leagues, as after the start.
struct StartedWindow {
    StartedWindow() : settings(true) {
        window = std::make_unique<frmMain>(
            *program, MainWindowServices{settings.file, settings.messages, clock, fetcher,
                                         identification, dialogs});
        window->Form_Load();
        QApplication::processEvents();
    }
    // One key pressed on a control, as the user presses it.
    static void Press(QWidget* control, Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &release);
    }
    // Runs the panel's motion to its end; false when it does not end.
    bool RunPanel() {
        for (int tick = 0; tick < 200; ++tick) {
            if (!window->tmrOpenDay->isActive()) {
                return true;
            }
            window->tmrOpenDay_Timer();
        }
        return !window->tmrOpenDay->isActive();
    }

    SeededSettings settings;
    test::FixedClock clock{AfterTheSeason};
    test::OfflineFetcher fetcher;
    test::FixedIdentification identification;
    test::NoDialogs dialogs;
    std::unique_ptr<ProgramState> program = std::make_unique<ProgramState>();
    std::unique_ptr<frmMain> window;
};

// The user's most frequent actions, each from the key press to the painted window: one
// 60 Hz frame is 16 ms.

// Another league chosen in the right-hand column's list with the arrow keys: table,
// matchday lists and the setting written, the window painted.
void BM_SwitchLeague(benchmark::State& state) {
    StartedWindow started;
    frmMain& window = *started.window;
    QComboBox* list = window.cmbLiga[1];
    list->setFocus();
    bool down = true;
    for (auto _ : state) {
        StartedWindow::Press(list, down ? Qt::Key_Down : Qt::Key_Up);
        QApplication::processEvents();
        down = !down;
    }
    if (list->currentIndex() > 1 || !started.settings.messages.Shown.empty()) {
        state.SkipWithError("the league list did not follow the keys");
    }
}
BENCHMARK(BM_SwitchLeague)->Unit(benchmark::kMillisecond);

// Another matchday chosen in the right-hand column's list with the arrow keys.
void BM_SwitchMatchday(benchmark::State& state) {
    StartedWindow started;
    frmMain& window = *started.window;
    QComboBox* list = window.cmbDays[1];
    list->setFocus();
    bool up = true; // the last matchday is shown after the season
    for (auto _ : state) {
        StartedWindow::Press(list, up ? Qt::Key_Up : Qt::Key_Down);
        QApplication::processEvents();
        up = !up;
    }
    if (window.cmbDays[0]->currentIndex() != list->currentIndex()) {
        state.SkipWithError("the matchday lists are not in step");
    }
}
BENCHMARK(BM_SwitchMatchday)->Unit(benchmark::kMillisecond);

// One tick of the matchday panel's motion and its paint, opening and closing in turn.
void BM_PanelTick(benchmark::State& state) {
    StartedWindow started;
    frmMain& window = *started.window;
    window.ToggleDayPanel();
    if (!started.RunPanel()) { // the first opening made the match lines
        state.SkipWithError("the panel did not open");
        return;
    }
    for (auto _ : state) {
        if (!window.tmrOpenDay->isActive()) {
            window.ToggleDayPanel();
        }
        window.tmrOpenDay_Timer();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PanelTick)->Unit(benchmark::kMillisecond);

// The first tick after the first Esc: the match lines and result boxes are made then.
void BM_FirstPanelTick(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto started = std::make_unique<StartedWindow>();
        state.ResumeTiming();
        StartedWindow::Press(started->window.get(), Qt::Key_Escape);
        started->window->tmrOpenDay_Timer();
        QApplication::processEvents();
        state.PauseTiming();
        started.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPanelTick)->Unit(benchmark::kMillisecond)->Iterations(30);

// The statistics window opened on the shipped season: its preparation and the first
// chart painted.
void BM_OpenStatisticsWindow(benchmark::State& state) {
    SeededSettings settings(true);
    test::FixedClock clock{AfterTheSeason};
    auto program = std::make_unique<ProgramState>();
    NullProgress progress;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        ParseSeasonText(program->Standings, program->Matches, test::ShippedSeasonText(liga + 1),
                        progress, liga);
    }
    for (auto _ : state) {
        frmStats window(nullptr, *program, *settings.store, clock);
        window.Timer1_Timer();
        const QPixmap drawn = window.Picture1->grab();
        benchmark::DoNotOptimize(drawn.cacheKey());
    }
}
BENCHMARK(BM_OpenStatisticsWindow)->Unit(benchmark::kMillisecond);

// The statistics window on the 3. Liga after its 28th matchday, its first team chosen;
// with "rechnerisch exakt" stored as ticked, that team's exact rows on screen.
struct ExactStatistics {
    explicit ExactStatistics(bool ticked = true) {
        NullProgress progress;
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            ParseSeasonText(program->Standings, program->Matches, test::ShippedSeasonText(liga + 1),
                            progress, liga);
        }
        clock.Set(test::CutAfterMatchday(program->Matches, 2, 28).value_or(clock.Today()));
        program->CurrentLeague = 2;
        settings.WriteSetting(SectionHTML, "exakt", ticked ? "1" : "0");
        window = std::make_unique<frmStats>(nullptr, *program, settings, clock);
        window->show();
        window->Timer1_Timer();
        QApplication::processEvents();
        Settle();
    }
    ~ExactStatistics() {
        window.reset();
        Settle();
    }
    // Until no computation runs and what the last one sent has arrived; false when the
    // window still shows its note.
    bool Settle() const {
        QThreadPool::globalInstance()->waitForDone();
        QApplication::processEvents();
        return !window || window->lblComputing->isHidden();
    }

    MemorySettingsStore settings;
    test::FixedClock clock{AfterTheSeason};
    std::unique_ptr<ProgramState> program = std::make_unique<ProgramState>();
    std::unique_ptr<frmStats> window;
};

// The exact rows stay off the user-interface thread: each of these runs from the key
// press (or the result's arrival) to the painted window inside one 60 Hz frame. A fresh
// window each time, so no rows are known yet.

// Another team chosen with the arrow key: the points-only chart painted, the exact
// computation started.
void BM_StatisticsTeamWhileExact(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ExactStatistics>();
        shown->window->cmbTeam->setFocus();
        state.ResumeTiming();
        StartedWindow::Press(shown->window->cmbTeam, Qt::Key_Down);
        QApplication::processEvents();
        state.PauseTiming();
        if (shown->window->lblComputing->isHidden()) {
            state.SkipWithError("no computation started");
        }
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatisticsTeamWhileExact)->Unit(benchmark::kMillisecond)->Iterations(30);

// The box ticked with the space bar: the note shown, the window's copy of the season
// made, the computation started.
void BM_StatisticsTickExact(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ExactStatistics>(false);
        state.ResumeTiming();
        StartedWindow::Press(shown->window->chkExact, Qt::Key_Space);
        QApplication::processEvents();
        state.PauseTiming();
        if (!shown->window->chkExact->isChecked() || shown->window->lblComputing->isHidden()) {
            state.SkipWithError("the box did not start a computation");
        }
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatisticsTickExact)->Unit(benchmark::kMillisecond)->Iterations(30);

// The computed rows arriving: the exact chart drawn and painted, the note hidden.
void BM_StatisticsExactArrives(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto shown = std::make_unique<ExactStatistics>();
        shown->window->cmbTeam->setCurrentIndex(1);
        QThreadPool::globalInstance()->waitForDone();
        state.ResumeTiming();
        QApplication::processEvents(); // the result, then the paint it asks for
        QApplication::processEvents();
        state.PauseTiming();
        if (!shown->window->lblComputing->isHidden()) {
            state.SkipWithError("the rows did not arrive");
        }
        shown.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StatisticsExactArrives)->Unit(benchmark::kMillisecond)->Iterations(30);

// All eight leagues downloaded from vrk-dataserver on loopback, parsed and stored into
// an empty store, as on the first start: every league is new and written.
void BM_RefreshAllLeagues(benchmark::State& state) {
    test::DataServerProcess server;
    if (!server.Started()) {
        state.SkipWithError("vrk-dataserver did not start");
        return;
    }
    test::RecordingMessages messages;
    test::FixedClock clock{AfterTheSeason};
    NullProgress progress;
    auto program = std::make_unique<ProgramState>();
    program->Identification = {"00-1A-2B-3C-4D-5E", "benchrechner", 18};
    QtPageFetcher fetcher(program->Options, program->Identification, clock, QUrl(server.Url()));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        std::unique_ptr<SettingsStore> settings;
        if (state.range(0) != 0) {
            settings = std::make_unique<QtSettingsStore>(&messages, folder.path() + "/VRK1920.ini");
        } else {
            settings = std::make_unique<MemorySettingsStore>();
        }
        RefreshContext context{fetcher,          *settings,        messages,
                               progress,         program->Matches, program->Standings,
                               program->Options, AfterTheSeason};
        state.ResumeTiming();
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            if (!RefreshLeague(context, liga, true, -1)) {
                state.SkipWithError("a league failed to download");
                return;
            }
        }
        state.PauseTiming();
        settings.reset();
        state.ResumeTiming();
    }
    if (!messages.Shown.empty()) {
        state.SkipWithError("a message was shown");
    }
}
BENCHMARK(BM_RefreshAllLeagues)->Apply(StoreArguments);

} // namespace
} // namespace vrk

// Offscreen, with a configuration folder of its own.
int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    if (!config.isValid()) {
        return 2;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VRK1920"));
    vrk::UseProgramFont();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
