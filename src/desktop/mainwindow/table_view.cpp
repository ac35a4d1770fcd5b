// The table half of the main window: twenty rows with logo, trend picture and colours.

#include "core/mainwindow/table_rows.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/standings.h"
#include "core/support/clock.h"
#include "core/support/settings.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/main_window_geometry.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/mainwindow/pictures.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/screen_reader.h"
#include "desktop/support/shell.h"
#include "desktop/support/status_progress_bar.h"
#include "desktop/support/twips.h"

#include <QLabel>
#include <QPainter>
#include <cmath>

namespace vrk {

using namespace geometry;

namespace {

const QColor HighlightColour(0xFF, 0x80, 0x00); // &H000080FF

struct Column {
    std::array<QLabel*, TeamCapacity> frmMain::*Labels;
    int Left;
    int Width;
    Qt::Alignment Align;
    bool Bold;
};

// The row highlight: an orange frame that lets the mouse through.
class HighlightFrame final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(HighlightColour, 1));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

void SetTextColour(QWidget* widget, const QColor& colour) {
    if (widget->palette().color(QPalette::WindowText) == colour) {
        return; // a new palette is costly and every redraw sets the same colours again
    }
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

void SetRowColour(QLabel* background, std::uint32_t value) {
    const QColor colour = ColourFromValue(value);
    if (background->palette().color(QPalette::Window) == colour) {
        return;
    }
    QPalette colours = background->palette();
    colours.setColor(QPalette::Window, colour);
    background->setPalette(colours);
}

} // namespace

void frmMain::CreateTable() {
    lblTopLineBack = new QLabel(this);
    lblTopLineBack->setObjectName(QStringLiteral("lblTopLineBack"));
    lblTopLineBack->setAutoFillBackground(true);
    QPalette black = lblTopLineBack->palette();
    black.setColor(QPalette::Window, Qt::black);
    lblTopLineBack->setPalette(black);

    struct Heading {
        const char* Caption;
        int Left;
        int Width;
        const char* Tooltip;
    };
    const Heading headings[] = {
        {" PLATZ", 120, 660, nullptr},     {"MANNSCHAFT", 960, 1275, nullptr},
        {"SP", 3360, 255, "Spiele"},       {"S", 3870, 135, "Siege"},
        {"U", 4170, 150, "Unentschieden"}, {"N", 4470, 150, "Niederlagen"},
        {"TORE", 4920, 525, nullptr},      {"DIFF", 5640, 420, "Tordifferenz"},
        {"PKT", 6180, 375, "Punkte"},
    };
    QFont headingFont = font();
    headingFont.setPointSize(7);
    headingFont.setBold(true);
    for (std::size_t i = 0; i < Label6.size(); ++i) {
        const Heading& h = headings[i];
        Label6[i] = new QLabel(QString::fromUtf8(h.Caption), this);
        Label6[i]->setObjectName(QStringLiteral("Label6"));
        Label6[i]->setFont(headingFont);
        SetTextColour(Label6[i], Qt::white);
        Label6[i]->setGeometry(TwipsRect(h.Left, HeadingTop, h.Width, 195));
        if (h.Tooltip != nullptr) {
            Label6[i]->setToolTip(QString::fromUtf8(h.Tooltip));
        }
    }
    lblCurDay = new QLabel(this);
    lblCurDay->setObjectName(QStringLiteral("lblCurDay"));
    lblCurDay->setFont(headingFont);
    lblCurDay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetTextColour(lblCurDay, QColor(0x00, 0xFF, 0x00));

    const Column columns[] = {
        {&frmMain::lblTRank, 300, 240, Qt::AlignRight, true},
        {&frmMain::lblTeam, 1080, 2220, Qt::AlignLeft, true},
        {&frmMain::lblTDays, 3240, 375, Qt::AlignRight, false},
        {&frmMain::lblTWon, 3840, 240, Qt::AlignRight, false},
        {&frmMain::lblTDraw, 4140, 255, Qt::AlignRight, false},
        {&frmMain::lblTLost, 4440, 255, Qt::AlignRight, false},
        {&frmMain::lblTGoalPlus, 4800, 360, Qt::AlignRight, false},
        {&frmMain::Label14, 5160, 45, Qt::AlignHCenter, false},
        {&frmMain::lblTGoalMinus, 5205, 360, Qt::AlignLeft, false},
        {&frmMain::lblTGoalDiff, 5520, 495, Qt::AlignRight, false},
        {&frmMain::lblTPoints, 6000, 495, Qt::AlignRight, true},
    };
    QFont bold = font();
    bold.setBold(true);
    for (int r = 0; r < TeamCapacity; ++r) {
        const auto row = static_cast<std::size_t>(r);
        const int top = RowLabelTop(r);
        lblLineBack[row] = new QLabel(this);
        lblLineBack[row]->setObjectName(QStringLiteral("lblLineBack"));
        lblLineBack[row]->setAutoFillBackground(true);
        lblLineBack[row]->setGeometry(TwipsRect(300, top, 6315, RowHeight));
        lblLineBack[row]->setMouseTracking(true);

        imgDiff[row] = new PaintedPicture(this);
        imgDiff[row]->setObjectName(QStringLiteral("imgDiff"));
        imgDiff[row]->setGeometry(TwipsRect(120, ArrowTop + RowPitch * r, 150, 150));

        imgTeam[row] = new PaintedPicture(this);
        imgTeam[row]->setObjectName(QStringLiteral("imgTeam"));
        imgTeam[row]->setGeometry(TwipsRect(600, LogoTop + RowPitch * r, 300, 300));

        for (const Column& column : columns) {
            QLabel* label = new QLabel(this);
            label->setObjectName(QStringLiteral("rowLabel"));
            label->setGeometry(TwipsRect(column.Left, top, column.Width, RowHeight));
            label->setAlignment(column.Align | Qt::AlignVCenter);
            if (column.Bold) {
                label->setFont(bold);
            }
            label->setMouseTracking(true);
            (this->*column.Labels)[row] = label;
        }
        Label14[row]->setText(QStringLiteral(":"));

        lblMinusPoints[row] = new QLabel(QStringLiteral("*"), this);
        lblMinusPoints[row]->setObjectName(QStringLiteral("lblMinusPoints"));
        lblMinusPoints[row]->setGeometry(TwipsRect(6480, top - 75, 135, RowHeight));
        SetTextColour(lblMinusPoints[row], Qt::red);
        lblMinusPoints[row]->setCursor(Qt::PointingHandCursor);
        lblMinusPoints[row]->hide();

        // The row's background carries its whole sentence; its parts would only repeat it.
        HideFromScreenReaders({imgDiff[row], imgTeam[row], lblTRank[row], lblTeam[row],
                               lblTDays[row], lblTWon[row], lblTDraw[row], lblTLost[row],
                               lblTGoalPlus[row], Label14[row], lblTGoalMinus[row],
                               lblTGoalDiff[row], lblTPoints[row], lblMinusPoints[row]});
    }
    // The column headings name what the sentences already say; the black bar is a picture.
    HideFromScreenReaders({lblTopLineBack});
    for (QLabel* heading : Label6) {
        HideFromScreenReaders({heading});
    }

    Shape1 = new HighlightFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape1->setGeometry(TwipsRect(45, HighlightTop, 6585, 285));
    HideFromScreenReaders({Shape1});
}

void frmMain::lblMinusPoints_Click(int position) {
    OpenAddress(state_.Standings(state_.CurrentLeague, position).DeductionNote, messages_);
}

int frmMain::RowOfWidget(QObject* widget) const {
    const auto* w = qobject_cast<const QWidget*>(widget);
    if (w == nullptr || w->parent() != this) {
        return -1;
    }
    for (int r = 0; r < TeamCapacity; ++r) {
        const auto row = static_cast<std::size_t>(r);
        if (w == lblLineBack[row] || w == lblTRank[row] || w == lblTeam[row] ||
            w == lblTDays[row] || w == lblTWon[row] || w == lblTDraw[row] || w == lblTLost[row] ||
            w == lblTGoalPlus[row] || w == lblTGoalMinus[row] || w == lblTGoalDiff[row] ||
            w == lblTPoints[row] || w == imgTeam[row]) {
            return r;
        }
        if (w == imgDiff[row]) {
            // The row the trend picture stands in, from its position.
            const double top = w->y() * 15.0;
            return static_cast<int>(std::lround((top - 480 - 420) / RowPitch));
        }
    }
    return -1;
}

bool frmMain::UpdateData(eLiga liga) {
    std::int16_t day = -1;
    ComputeStandings(state_.Standings, state_.Matches, liga, day, clock_.Today());
    FillDayLists(liga);
    for (int r = 0; r < TeamCapacity; ++r) {
        const auto row = static_cast<std::size_t>(r);
        const bool used = r < TeamCount(liga);
        SetRowColour(lblLineBack[row], RowColours[static_cast<std::size_t>(liga)][row]);
        for (QWidget* w : std::initializer_list<QWidget*>{
                 lblLineBack[row], lblTDays[row], lblTDraw[row], lblTeam[row], lblTGoalDiff[row],
                 lblTGoalMinus[row], lblTGoalPlus[row], lblTLost[row], lblTPoints[row],
                 lblTRank[row], lblTWon[row], Label14[row], imgDiff[row], imgTeam[row]}) {
            w->setVisible(used);
        }
    }
    day = -1;
    ShowLeagueDay(liga, day);
    return true;
}

void frmMain::ShowTable(eLiga liga, std::int16_t day) {
    const TableView view =
        BuildTableView(state_.Standings, state_.Matches, liga, day, clock_.Today());
    ctrStatusProgress->SetText("Zeige Daten...");
    std::array<QString, TeamCapacity> spokenRows;
    for (int r = 0; r < TeamCapacity; ++r) {
        const auto row = static_cast<std::size_t>(r);
        const DeductionMarker& marker = view.Markers[row];
        lblMinusPoints[row]->setVisible(marker.Visible);
        lblMinusPoints[row]->setToolTip(ToQString(marker.Tooltip));
        if (marker.Row >= 0) {
            lblMinusPoints[row]->move(lblMinusPoints[row]->x(),
                                      TwipsToPixels(LogoTop + RowPitch * marker.Row));
        }

        const TableRowView& shown = view.Rows[row];
        if (shown.Position < 0) {
            continue;
        }
        lblTeam[row]->setText(ToQString(shown.Team));
        lblTDays[row]->setText(ToQString(shown.Played));
        lblTDraw[row]->setText(ToQString(shown.Drawn));
        lblTGoalDiff[row]->setText(ToQString(shown.GoalDiff));
        lblTGoalMinus[row]->setText(ToQString(shown.GoalsAgainst));
        lblTGoalPlus[row]->setText(ToQString(shown.GoalsFor));
        lblTLost[row]->setText(ToQString(shown.Lost));
        lblTPoints[row]->setText(ToQString(shown.Points));
        lblTRank[row]->setText(ToQString(shown.Rank));
        lblTWon[row]->setText(ToQString(shown.Won));
        // What a screen reader says for the row: everything the row shows, once.
        QString spoken =
            QStringLiteral("Platz %1: %2, %3 Spiele, %4 Punkte, Tordifferenz %5, %6 Siege, "
                           "%7 Unentschieden, %8 Niederlagen, %9 zu %10 Tore")
                .arg(ToQString(shown.Rank), ToQString(shown.Team), ToQString(shown.Played),
                     ToQString(shown.Points), ToQString(shown.GoalDiff), ToQString(shown.Won),
                     ToQString(shown.Drawn), ToQString(shown.Lost), ToQString(shown.GoalsFor))
                .arg(ToQString(shown.GoalsAgainst));
        spokenRows[row] = spoken;

        const int position = shown.Position;
        imgTeam[row]->SetPainter(
            [liga, position](QPainter& painter, const QRectF& target) {
                PaintTeamCrest(painter, target, liga, position);
            },
            QStringLiteral("crest/%1/%2").arg(liga).arg(position));
        imgTeam[row]->setToolTip(ToQString(shown.Team));
        const RankArrow arrow = shown.Arrow;
        imgDiff[row]->SetPainter(
            [arrow](QPainter& painter, const QRectF& target) {
                PaintRankArrow(painter, target, arrow);
            },
            QStringLiteral("arrow/%1").arg(static_cast<int>(arrow)));
        imgDiff[row]->setProperty("arrow", static_cast<int>(arrow));

        SetRowColour(lblLineBack[row], shown.Colour);
        for (QLabel* label : {lblTDays[row], lblTDraw[row], lblTeam[row], lblTGoalDiff[row],
                              lblTGoalMinus[row], lblTGoalPlus[row], lblTLost[row], lblTPoints[row],
                              lblTRank[row], lblTWon[row], Label14[row]}) {
            SetTextColour(label, Qt::black);
        }
    }
    // A deduction marker is a red "*" with its note as tooltip; the row says it in words.
    for (const DeductionMarker& marker : view.Markers) {
        if (marker.Visible && marker.Row >= 0 && marker.Row < TeamCapacity) {
            spokenRows[static_cast<std::size_t>(marker.Row)] +=
                QStringLiteral(", ") + ToQString(marker.Tooltip);
        }
    }
    for (std::size_t row = 0; row < spokenRows.size(); ++row) {
        if (!spokenRows[row].isEmpty()) {
            lblLineBack[row]->setAccessibleName(spokenRows[row]);
        }
    }
    ctrStatusProgress->SetText("Fertig");
    ctrStatusProgress->SetCurProgress(0);
    lblWait->hide();
    lblCurDay->setText(ToQString(DayCaption(view.Day)));
    MarkUnappliedEntries(false);
}

bool frmMain::SelectLeague(eLiga liga) {
    if (liga == state_.CurrentLeague) {
        return false;
    }
    state_.CurrentLeague = liga;
    const bool result = UpdateData(liga);
    settings_.WriteSetting(SectionStart, SettingKey::League, std::to_string(liga));
    Shape1->move(Shape1->x(), lblLineBack[0]->y() - 1);
    return result;
}

void frmMain::HighlightRow(int row) {
    const int top = TwipsToPixels(HighlightTop + RowPitch * row);
    if (Shape1->y() != top) {
        Shape1->move(Shape1->x(), top);
    }
}

} // namespace vrk
