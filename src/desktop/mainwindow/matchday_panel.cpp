// The matchday panel: it lies along the bottom edge with only its header showing and
// slides up over the table when opened. Opening and closing swap which twin of the
// league list, matchday list and download button is active.

#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/main_window_geometry.h"
#include "desktop/mainwindow/match_line.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/mainwindow/pictures.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/screen_reader.h"
#include "desktop/support/status_progress_bar.h"
#include "desktop/support/twips.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

namespace vrk {

using namespace geometry;

namespace {

const QColor HeaderGrey(0xE0, 0xE0, 0xE0);   // &H00E0E0E0
const QColor HeaderOrange(0xFF, 0xC0, 0x80); // &H0080C0FF
const QColor CoverGrey(0xD4, 0xD0, 0xC8);    // &H00C8D0D4

// A tick every 15 ms: the pace the motion was designed for.
constexpr int TickMilliseconds = 15;

// Sets the Window colour of the widget's palette and turns on auto-fill. Without auto-fill a plain
// QWidget or QLabel does not paint its background in that colour.
void Fill(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

// Makes a bold, coloured bar with a hand cursor, owned by parent. Mouse tracking lets the bar
// receive move events even when no button is pressed.
QLabel* ClickableBar(QWidget* parent, const QString& caption, const QString& tooltip,
                     const QColor& colour) {
    auto* bar = new QLabel(caption, parent);
    bar->setToolTip(tooltip);
    bar->setCursor(Qt::PointingHandCursor);
    bar->setMouseTracking(true);
    Fill(bar, colour);
    QFont bold = bar->font();
    bold.setBold(true);
    bar->setFont(bold);
    return bar;
}

} // namespace

// Builds the panel in its closed position at PanelClosedTop. It reparents cmbLiga[0], cmbDays[0]
// and cmdDownloadDays[1] and raises ctrStatusProgress, so these must already exist. FinishClosing
// also touches the column buttons, so those must exist too.
void frmMain::CreatePanel() {
    picDays = new QWidget(this);
    picDays->setObjectName(QStringLiteral("picDays"));
    Fill(picDays, CoverGrey);
    picDays->setGeometry(TwipsRect(0, static_cast<int>(PanelClosedTop), PanelWidth, PanelHeight));

    const QString openTip = QStringLiteral("Hier klicken, um das Spieltag-Menü zu öffnen");
    const QString closeTip = QStringLiteral("Hier klicken, um das Spieltag-Menü zu schließen");

    // Made before fraDays and the cover frame, so both stack above it wherever they overlap.
    Label21 = new QLabel(QStringLiteral("Berechne Daten..."), picDays);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label21->setGeometry(TwipsRect(120, 1320, 6495, 255));
    Label21->setAlignment(Qt::AlignCenter);
    QPalette darkRed = Label21->palette();
    darkRed.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    Label21->setPalette(darkRed);

    fraDays = new QGroupBox(picDays);
    fraDays->setObjectName(QStringLiteral("fraDays"));
    fraDays->setGeometry(TwipsRect(120, 240, 6660, 2690));
    // Its ":" labels, made with the match lines, are decorations.
    PrepareForHiddenChildren(fraDays);

    // Covers the match-line area when shown. LeagueHasMatchdays reads whether it is hidden, so
    // showing or hiding it decides which buttons FinishOpening enables.
    fraPlaydaysNotAvailable = new QFrame(picDays);
    fraPlaydaysNotAvailable->setObjectName(QStringLiteral("fraPlaydaysNotAvailable"));
    fraPlaydaysNotAvailable->setFrameShape(QFrame::Box);
    fraPlaydaysNotAvailable->setGeometry(TwipsRect(150, 540, 6600, 2340));
    Fill(fraPlaydaysNotAvailable, CoverGrey);
    lblPlaydaysNotAvailable =
        new QLabel(QStringLiteral("Spieltage noch nicht verfügbar!"), fraPlaydaysNotAvailable);
    lblPlaydaysNotAvailable->setObjectName(QStringLiteral("lblPlaydaysNotAvailable"));
    lblPlaydaysNotAvailable->setAlignment(Qt::AlignCenter);
    // Sized to the frame's rect at creation; it does not follow later resizes of the frame.
    lblPlaydaysNotAvailable->setGeometry(fraPlaydaysNotAvailable->rect());
    QFont large = lblPlaydaysNotAvailable->font();
    large.setPointSize(12);
    large.setBold(true);
    lblPlaydaysNotAvailable->setFont(large);
    // Starts hidden, so until it is shown the league counts as having matchdays.
    fraPlaydaysNotAvailable->hide();

    // The panel twins of the right-hand column's lists and download button, and the
    // result-entry buttons.
    cmbLiga[0]->setParent(picDays);
    // The panel twins take the right-hand column's left edge and width.
    cmbLiga[0]->setGeometry(TwipsRect(ColumnLeft, 240, ColumnWidth, 315));
    cmbDays[0]->setParent(picDays);
    cmbDays[0]->setGeometry(TwipsRect(ColumnLeft, 600, ColumnWidth, 315));
    cmdDownloadDays[1]->setParent(picDays);
    cmdDownloadDays[1]->setGeometry(TwipsRect(ColumnLeft, 960, ColumnWidth, 495));
    cmdUpdateTable = new CaptionButton(QStringLiteral("Änderungen übernehmen"), picDays);
    cmdUpdateTable->setObjectName(QStringLiteral("cmdUpdateTable"));
    cmdUpdateTable->setGeometry(TwipsRect(ColumnLeft, 1530, ColumnWidth, 450));
    cmdPrintDay = new CaptionButton(QStringLiteral("Spieltag drucken..."), picDays);
    cmdPrintDay->setObjectName(QStringLiteral("cmdPrintDay"));
    cmdPrintDay->setGeometry(TwipsRect(ColumnLeft, 2070, ColumnWidth, 330));
    cmdPrintTableDay =
        new CaptionButton(QStringLiteral("Tabelle mit Spieltag drucken..."), picDays);
    cmdPrintTableDay->setObjectName(QStringLiteral("cmdPrintTableDay"));
    cmdPrintTableDay->setGeometry(TwipsRect(ColumnLeft, 2490, ColumnWidth, 450));
    // Entries are applied through cmdUpdateTable_Click. The print buttons print either the
    // matchday alone or the table together with it, chosen by PrintShown's flags.
    connect(cmdUpdateTable, &QPushButton::clicked, this, [this] { cmdUpdateTable_Click(); });
    connect(cmdPrintDay, &QPushButton::clicked, this, [this] { PrintShown(false, true); });
    connect(cmdPrintTableDay, &QPushButton::clicked, this, [this] { PrintShown(true, true); });

    // A divider 10 twips above the close bar, which starts at 3045.
    Line1 = new QFrame(picDays);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(TwipsRect(0, 3035, 8760, 15));

    // The open bar sits on the panel's top row and the close bar on its bottom row (3045 + 315 =
    // 3360). Each bar is 8805 wide, a little wider than the 8765 panel, so it reaches the panel's
    // edge.
    lblDayMenu = ClickableBar(picDays, QStringLiteral("   Spieltag-Menü >>"), openTip, HeaderGrey);
    lblDayMenu->setObjectName(QStringLiteral("lblDayMenu"));
    lblDayMenu->setGeometry(TwipsRect(0, 0, 8805, 315));
    Label20 = ClickableBar(picDays, QStringLiteral("   Schließen >>"), closeTip, HeaderOrange);
    Label20->setObjectName(QStringLiteral("Label20"));
    Label20->setGeometry(TwipsRect(0, 3045, 8805, 315));

    // Index 0 draws the open symbol on the top row and index 1 the close symbol on the bottom row.
    // Both toggle the panel; tmrOpenDay_Timer works out the direction itself.
    for (std::size_t i = 0; i < imgOpenDay.size(); ++i) {
        imgOpenDay[i] = new PaintedPicture(picDays);
        imgOpenDay[i]->setObjectName(QStringLiteral("imgOpenDay"));
        const bool closeSymbol = i == 1;
        imgOpenDay[i]->SetPainter(
            [closeSymbol](QPainter& painter, const QRectF& target) {
                PaintOpenDaySymbol(painter, target, closeSymbol);
            },
            closeSymbol ? QStringLiteral("close-day") : QStringLiteral("open-day"));
        imgOpenDay[i]->SetHandCursor(true);
        imgOpenDay[i]->setToolTip(closeSymbol ? closeTip : openTip);
        imgOpenDay[i]->setGeometry(TwipsRect(6600, closeSymbol ? 3045 : 0, 2100, 255));
        connect(imgOpenDay[i], &PaintedPicture::clicked, this, [this] { ToggleDayPanel(); });
    }
    // Only the open symbol turns the top bar orange on hover; frmMain::mouseMoveEvent sets it back
    // to grey.
    connect(imgOpenDay[0], &PaintedPicture::hovered, this, [this] { SetHeaderHover(true); });
    // A hidden close symbol stands for the closed panel: DayPanelOpen and tmrOpenDay_Timer both
    // read this visibility as the panel's state.
    imgOpenDay[1]->hide();
    // The bars beside the symbols say "Spieltag-Menü" and "Schließen" in words.
    HideFromScreenReaders({imgOpenDay[0], imgOpenDay[1], Line1});

    // A cover in the panel's colour, placed just below the header of the closed panel and raised
    // above picDays. Its mouse moves go unhandled, so they pass to the window's mouseMoveEvent.
    picHideDay = new QWidget(this);
    picHideDay->setObjectName(QStringLiteral("picHideDay"));
    Fill(picHideDay, CoverGrey);
    picHideDay->setMouseTracking(true);
    picHideDay->setGeometry(TwipsRect(0, static_cast<int>(PanelClosedTop) + PanelHeaderHeight,
                                      PanelWidth, CoverHeight));
    picHideDay->raise();
    HideFromScreenReaders({picHideDay});
    // Raised after the cover, so the status bar stays above both the cover and the panel.
    ctrStatusProgress->raise();

    // Each timeout is one step of the motion. FinishOpening and FinishClosing stop the timer when
    // the panel arrives.
    tmrOpenDay = new QTimer(this);
    tmrOpenDay->setObjectName(QStringLiteral("tmrOpenDay"));
    tmrOpenDay->setInterval(TickMilliseconds);
    connect(tmrOpenDay, &QTimer::timeout, this, [this] { tmrOpenDay_Timer(); });

    // Puts every twin, button and symbol into the closed state.
    FinishClosing();
}

// The match lines with their result boxes: nobody sees them before the panel opens, so
// they are made then, showing what ShowMatchday has kept for them.
void frmMain::MakeMatchdayLines() {
    // Runs only once, although the three MadeOnFirstUse members and every ToggleDayPanel call it.
    if (matchdayLinesMade_) {
        return;
    }
    matchdayLinesMade_ = true;
    for (int s = 0; s < SlotCapacity; ++s) {
        const auto slot = static_cast<std::size_t>(s);
        // Rows are 252 twips apart, starting 120 twips down fraDays; for example, slot 2 sits at
        // 120 + 504 = 624.
        const int top = 120 + 252 * s;
        MatchLine* line = new MatchLine(fraDays);
        txtDays.Made()[slot] = line;
        line->setObjectName(QStringLiteral("txtDays"));
        line->setAutoFillBackground(true);
        QPalette white = line->palette();
        white.setColor(QPalette::Window, Qt::white);
        line->setPalette(white);
        line->setGeometry(TwipsRect(90, top, 5235, 240));
        line->show();
        for (int side = 0; side < 2; ++side) {
            ResultBox* box = new ResultBox(fraDays);
            // Boxes are stored in pairs: slot s keeps its home box at 2s (left 5400) and its away
            // box at 2s + 1 (left 5940). For example, slot 3 uses boxes 6 and 7.
            txtResults.Made()[2 * slot + static_cast<std::size_t>(side)] = box;
            box->setObjectName(QStringLiteral("txtResults"));
            box->setGeometry(TwipsRect(side == 0 ? 5400 : 5940, top, 420, 240));
        }
        QLabel* colon = new QLabel(QStringLiteral(":"), fraDays);
        Label4.Made()[slot] = colon;
        colon->setObjectName(QStringLiteral("Label4"));
        colon->setAlignment(Qt::AlignCenter);
        colon->setGeometry(TwipsRect(5820, top, 120, 240));
        // Between the two result boxes, which are named "Tore ... (Heim)" and "(Gast)".
        HideFromScreenReaders({colon});
        // Fills the new controls from shownSlots_ before the textChanged connections below exist.
        ShowMatchdaySlot(slot);
    }
    // Connected once filled: filling is no entry of the user's.
    for (ResultBox* box : txtResults.Made()) {
        // Any edit marks the entries as unapplied, and Enter in a box applies them just as the
        // button does.
        connect(box, &QLineEdit::textChanged, this, [this] { MarkUnappliedEntries(true); });
        connect(box, &ResultBox::enterPressed, this, [this] { cmdUpdateTable_Click(); });
    }
    // Sets the tab order again now that the lines and boxes exist.
    SetTabOrder();
}

bool frmMain::DayPanelOpen() const {
    // The close symbol is shown only at the end of FinishOpening and hidden in FinishClosing. So
    // this reports closed throughout the opening slide and open throughout the closing one.
    return !imgOpenDay[1]->isHidden();
}

bool frmMain::LeagueHasMatchdays() const {
    // The league counts as having matchdays whenever the not-available frame is hidden.
    return fraPlaydaysNotAvailable->isHidden();
}

void frmMain::ToggleDayPanel() {
    // The lines are made before the slide, so the panel carries them up. A click while the panel
    // is moving only restarts the timer and keeps the direction.
    MakeMatchdayLines();
    tmrOpenDay->start();
}

void frmMain::tmrOpenDay_Timer() {
    // A hidden close symbol means the panel is not open yet, so this tick moves it up; the header
    // bar and open symbol disappear on the first opening tick.
    if (imgOpenDay[1]->isHidden()) {
        imgOpenDay[0]->hide();
        lblDayMenu->hide();
        const bool arrived = PanelOpeningTick(motion_);
        // motion_.Top is in twips as a double; it is rounded to the nearest twip, then converted
        // to pixels, with x kept at 0.
        picDays->move(0, TwipsToPixels(static_cast<int>(std::lround(motion_.Top))));
        if (arrived) {
            FinishOpening();
        }
    } else {
        const bool arrived = PanelClosingTick(motion_);
        picDays->move(0, TwipsToPixels(static_cast<int>(std::lround(motion_.Top))));
        if (arrived) {
            FinishClosing();
            // The panel's lists and result frame are now disabled, so focus moves to a button in
            // the column.
            cmdShowCurTable->setFocus();
        }
    }
}

void frmMain::FinishOpening() {
    tmrOpenDay->stop();
    // Read once; it decides the entry and print buttons and which button Enter presses.
    const bool hasMatchdays = LeagueHasMatchdays();
    fraDays->setEnabled(true);
    // Only one twin of each pair is enabled at a time: the panel twins while open, the column
    // twins while closed.
    cmbDays[0]->setEnabled(true);
    cmbDays[1]->setEnabled(false);
    cmbLiga[0]->setEnabled(true);
    cmbLiga[1]->setEnabled(false);
    cmdUpdateTable->setEnabled(hasMatchdays);
    cmdPrintDay->setEnabled(hasMatchdays);
    cmdPrintTableDay->setEnabled(hasMatchdays);
    cmdDownloadDays[0]->setEnabled(false);
    cmdDownloadDays[1]->setEnabled(true);
    SetDefaultButton(hasMatchdays ? cmdUpdateTable : cmdDownloadDays[1]);
    cmdShowCurTable->setEnabled(false);
    cmdPrintTable->setEnabled(false);
    // Focus goes to the first home result box.
    txtResults[0]->setFocus();
    imgOpenDay[1]->show();
    // These column buttons leave the tab chain while the panel is up; FinishClosing gives them
    // StrongFocus again.
    for (CaptionButton* button : {cmdInfo, cmdPreferences, cmdUpdateProgram}) {
        button->setFocusPolicy(Qt::NoFocus);
    }
    cmdStatistics->setEnabled(false);
}

// The closed state; also the state the window starts in.
void frmMain::FinishClosing() {
    // Stopping also holds for the start-up call, where the timer never ran.
    tmrOpenDay->stop();
    cmbDays[0]->setEnabled(false);
    cmbDays[1]->setEnabled(true);
    cmbLiga[0]->setEnabled(false);
    cmbLiga[1]->setEnabled(true);
    fraDays->setEnabled(false);
    cmdDownloadDays[0]->setEnabled(true);
    cmdDownloadDays[1]->setEnabled(false);
    // The table buttons come back; result entry and the panel's print buttons are disabled.
    cmdPrintTable->setEnabled(true);
    cmdUpdateTable->setEnabled(false);
    cmdShowCurTable->setEnabled(true);
    SetDefaultButton(cmdShowCurTable);
    lblDayMenu->show();
    cmdPrintDay->setEnabled(false);
    cmdPrintTableDay->setEnabled(false);
    imgOpenDay[0]->show();
    imgOpenDay[1]->hide();
    for (CaptionButton* button : {cmdInfo, cmdPreferences, cmdUpdateProgram}) {
        button->setFocusPolicy(Qt::StrongFocus);
    }
    cmdStatistics->setEnabled(true);
}

// Changes only the colour; the bar already auto-fills because ClickableBar set that up.
void frmMain::SetHeaderHover(bool hover) {
    QPalette colours = lblDayMenu->palette();
    colours.setColor(QPalette::Window, hover ? HeaderOrange : HeaderGrey);
    lblDayMenu->setPalette(colours);
}

void frmMain::mouseMoveEvent(QMouseEvent* event) {
    // Any move that reaches the window resets the top bar to grey; the open symbol's hovered
    // signal turns it orange again.
    SetHeaderHover(false);
    QWidget::mouseMoveEvent(event);
}

} // namespace vrk
