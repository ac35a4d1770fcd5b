#pragma once

// The main window: the table of the chosen league on the left, the right-hand column
// with the buttons and lists, and the sliding matchday panel along the bottom.
// Its parts live in their own files: the frame and start-up (main_window.cpp), the
// table (table_view.cpp), the matchday view with result entry (matchday_view.cpp) and
// the panel (matchday_panel.cpp).

#include "core/mainwindow/panel_motion.h"
#include "core/season/league.h"
#include "desktop/mainwindow/made_on_first_use.h"
#include "desktop/support/common_dialog.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QTimer;

namespace vrk {

class CaptionButton;
class DialogPresenter;
class IdentificationSource;
class PageFetcher;
struct RefreshContext;
class MatchLine;
class Clock;
class Messages;
class PaintedPicture;
class ResultBox;
class SettingsStore;
class ctrStatusProgressBar;
struct ProgramState;

// What the main window works with besides the program state.
struct MainWindowServices {
    SettingsStore& Settings;
    Messages& Notices;
    const Clock& Time;
    PageFetcher& Fetcher;
    IdentificationSource& Identification;
    DialogPresenter& Dialogs;
};

class frmMain final : public QWidget {
    Q_OBJECT

public:
    frmMain(ProgramState& state, const MainWindowServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up sequence.
    void Form_Load();

    // Downloads the league; the stored copy stands in when nothing new or nothing
    // arrives. Redraws it when asked and the data are usable.
    bool UpdateLeagueFromServer(eLiga liga, bool redisplay, std::int32_t& version);
    void cmdDownloadDays_Click(int index);
    void cmdPreferences_Click();
    void cmdUpdateProgram_Click();
    void cmdInfo_Click();
    void cmdHTMLExport_Click();
    void cmdExport_Click();
    void cmdStatistics_Click();
    // Prints the table and/or the matchday shown in the panel's matchday list.
    void PrintShown(bool table, bool matchday);

    // Table view.
    bool UpdateData(eLiga liga);
    void ShowLeagueDay(eLiga liga, std::int16_t& day);
    bool SelectLeague(eLiga liga);
    void HighlightRow(int row);
    void lblMinusPoints_Click(int position);

    // Matchday view and result entry.
    void FillDayLists(eLiga liga);
    void cmbLiga_Click(int index);
    void cmbDays_Click(int index);
    void cmdUpdateTable_Click();
    void cmdShowCurTable_Click();

    // Matchday panel.
    void ToggleDayPanel();
    void tmrOpenDay_Timer();
    bool DayPanelOpen() const;
    double DayPanelTop() const { return motion_.Top; }
    CaptionButton* DefaultButton() const { return defaultButton_; }

    // Frame.
    QLabel* lblNewsLine = nullptr;
    QLabel* lblInfoURL = nullptr;
    PaintedPicture* imgTeamLogo = nullptr;
    std::array<QLabel*, 3> Label1{};
    QLabel* lblSaison = nullptr;
    QLabel* lblWait = nullptr;
    ctrStatusProgressBar* ctrStatusProgress = nullptr;
    CaptionButton* cmdInfo = nullptr;
    CaptionButton* cmdReportBug = nullptr;
    CaptionButton* cmdPreferences = nullptr;
    CaptionButton* cmdExport = nullptr;
    CaptionButton* cmdUpdateProgram = nullptr;
    CaptionButton* cmdHTMLExport = nullptr;
    CaptionButton* cmdShowCurTable = nullptr;
    CaptionButton* cmdPrintTable = nullptr;
    CaptionButton* cmdStatistics = nullptr;
    std::array<CaptionButton*, 2> cmdDownloadDays{}; // 0: right-hand column, 1: panel
    std::array<QComboBox*, 2> cmbLiga{};             // 0: panel, 1: right-hand column
    std::array<QComboBox*, 2> cmbDays{};
    QWidget* shpBackgroundTop = nullptr;
    QWidget* shpBackgroundRight = nullptr;

    // Table.
    QLabel* lblTopLineBack = nullptr;
    std::array<QLabel*, 9> Label6{};
    QLabel* lblCurDay = nullptr;
    std::array<QLabel*, TeamCapacity> lblLineBack{};
    std::array<QLabel*, TeamCapacity> lblTRank{};
    std::array<QLabel*, TeamCapacity> lblTeam{};
    std::array<QLabel*, TeamCapacity> lblTDays{};
    std::array<QLabel*, TeamCapacity> lblTWon{};
    std::array<QLabel*, TeamCapacity> lblTDraw{};
    std::array<QLabel*, TeamCapacity> lblTLost{};
    std::array<QLabel*, TeamCapacity> lblTGoalPlus{};
    std::array<QLabel*, TeamCapacity> Label14{};
    std::array<QLabel*, TeamCapacity> lblTGoalMinus{};
    std::array<QLabel*, TeamCapacity> lblTGoalDiff{};
    std::array<QLabel*, TeamCapacity> lblTPoints{};
    std::array<QLabel*, TeamCapacity> lblMinusPoints{}; // by catalogue position
    std::array<PaintedPicture*, TeamCapacity> imgDiff{};
    std::array<PaintedPicture*, TeamCapacity> imgTeam{}; // logo of the team in each row
    QWidget* Shape1 = nullptr;

    // Matchday panel.
    QWidget* picDays = nullptr;
    QWidget* picHideDay = nullptr;
    QLabel* lblDayMenu = nullptr;
    std::array<PaintedPicture*, 2> imgOpenDay{};
    QLabel* Label20 = nullptr;
    QFrame* Line1 = nullptr;
    QGroupBox* fraDays = nullptr;
    QFrame* fraPlaydaysNotAvailable = nullptr;
    QLabel* lblPlaydaysNotAvailable = nullptr;
    QLabel* Label21 = nullptr;
    // The match lines and result boxes are made when the panel first opens (or when
    // asked for); until then ShowMatchday keeps what they would show.
    MadeOnFirstUse<MatchLine, SlotCapacity> txtDays{[this] { MakeMatchdayLines(); }};
    MadeOnFirstUse<ResultBox, 2 * SlotCapacity> txtResults{[this] { MakeMatchdayLines(); }};
    MadeOnFirstUse<QLabel, SlotCapacity> Label4{[this] { MakeMatchdayLines(); }};
    CaptionButton* cmdUpdateTable = nullptr;
    CaptionButton* cmdPrintDay = nullptr;
    CaptionButton* cmdPrintTableDay = nullptr;
    QTimer* tmrOpenDay = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void CreateFrame();
    void CreateTable();
    void CreatePanel();
    void LayOutColumn();
    void SetTabOrder(); // tab_order.cpp
    void SetDefaultButton(CaptionButton* button);
    bool Refresh(eLiga liga, bool preferDownload, std::int32_t version);
    void CheckForNewVersion();
    void OpenUpdateWindow(bool modal);
    bool HandleKeyPreview(QKeyEvent* event);

    void ShowTable(eLiga liga, std::int16_t day);
    void ShowMatchday(eLiga liga, std::int16_t day);
    void MakeMatchdayLines();                // matchday_panel.cpp
    void ShowMatchdaySlot(std::size_t slot); // from shownSlots_ into the made controls
    void SyncDayLists(std::int16_t day);
    void MarkUnappliedEntries(bool unapplied);
    int RowOfWidget(QObject* widget) const;

    void FinishOpening();
    void FinishClosing();
    void SetHeaderHover(bool hover);
    bool LeagueHasMatchdays() const;

    ProgramState& state_;
    SettingsStore& settings_;
    Messages& messages_;
    const Clock& clock_;
    PageFetcher& fetcher_;
    IdentificationSource& identification_;
    DialogPresenter& dialogs_;
    ProgramPrinter printer_;
    CaptionButton* defaultButton_ = nullptr;
    PanelMotion motion_;
    bool opening_ = true; // direction of the running or next motion

    // What each match line of the matchday view shows, kept while its controls are not
    // made yet; a new control starts as a made one would (empty, visible).
    struct ShownSlot {
        QString Line; // keeps its text when a kick-off has no readable date
        QString HomeGoals;
        QString AwayGoals;
        QString HomeName; // what a screen reader says for the result boxes
        QString AwayName;
        bool Visible = true;
    };
    std::array<ShownSlot, SlotCapacity> shownSlots_{};
    bool matchdayLinesMade_ = false;
};

} // namespace vrk
