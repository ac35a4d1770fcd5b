// The matchday half of the main window: the paired league and matchday lists, the match
// lines with their result boxes, and applying typed results.

#include "core/mainwindow/matchday_view.h"

#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/season/stored_season.h"
#include "core/support/clock.h"
#include "core/support/messages.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/match_line.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/screen_reader.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace vrk {

void frmMain::FillDayLists(eLiga liga) {
    const std::vector<DayListEntry> entries = BuildDayLists(state_.Matches, liga);
    for (std::size_t i = 0; i < cmbDays.size(); ++i) {
        // Refilling is no choice of the user's: the lists stay without selection.
        const QSignalBlocker quiet(cmbDays[i]);
        cmbDays[i]->clear();
        for (const DayListEntry& entry : entries) {
            cmbDays[i]->addItem(ToQString(i == 0 ? entry.Long : entry.Short));
        }
        cmbDays[i]->setCurrentIndex(-1);
    }
}

void frmMain::ShowLeagueDay(eLiga liga, std::int16_t& day) {
    if (day == -1) {
        day = CurrentDay(state_.Matches, liga, false, clock_.Today());
    }
    const bool panelOpen = !imgOpenDay[1]->isHidden();
    if (cmbDays[0]->count() == 0) {
        fraPlaydaysNotAvailable->show();
        cmdUpdateTable->setEnabled(false);
        cmdPrintDay->setEnabled(false);
        cmdPrintTableDay->setEnabled(false);
        if (panelOpen) {
            SetDefaultButton(cmdDownloadDays[1]);
        }
    } else {
        fraPlaydaysNotAvailable->hide();
        // With the panel closed its buttons stay out of reach until it opens again.
        if (panelOpen) {
            SetDefaultButton(cmdUpdateTable);
            cmdUpdateTable->setEnabled(true);
            cmdPrintDay->setEnabled(true);
            cmdPrintTableDay->setEnabled(true);
        }
        SyncDayLists(day);
    }
    ShowMatchday(liga, day);
    ShowTable(liga, day);
}

// Both matchday lists show the matchday drawn. Set by the program, the selection is no
// choice of the user's: it raises no click, so one action draws once.
void frmMain::SyncDayLists(std::int16_t day) {
    for (QComboBox* list : cmbDays) {
        if (list->currentIndex() != day - 1 && day - 1 < list->count()) {
            const QSignalBlocker quiet(list);
            list->setCurrentIndex(day - 1);
        }
    }
}

void frmMain::ShowMatchday(eLiga liga, std::int16_t day) {
    const auto lines = BuildMatchLines(state_.Matches, liga, day);
    for (int s = 0; s < SlotCapacity; ++s) {
        const MatchLineView& line = lines[static_cast<std::size_t>(s)];
        const auto slot = static_cast<std::size_t>(s);
        ShownSlot& shown = shownSlots_[slot];
        if (line.Text) {
            shown.Line = ToQString(*line.Text);
        }
        if (line.Visible && day >= 1 && day <= DayCapacity) {
            const MatchRecord& match = state_.Matches(s, liga, day - 1);
            shown.HomeName = QStringLiteral("Tore %1 (Heim)").arg(ToQString(match.HomeTeam));
            shown.AwayName = QStringLiteral("Tore %1 (Gast)").arg(ToQString(match.AwayTeam));
        }
        shown.HomeGoals = ToQString(line.HomeGoals);
        shown.AwayGoals = ToQString(line.AwayGoals);
        shown.Visible = line.Visible;
        if (matchdayLinesMade_) {
            ShowMatchdaySlot(slot);
        }
    }
}

void frmMain::ShowMatchdaySlot(std::size_t slot) {
    const ShownSlot& shown = shownSlots_[slot];
    MatchLine* line = txtDays.Made()[slot];
    ResultBox* home = txtResults.Made()[2 * slot];
    ResultBox* away = txtResults.Made()[2 * slot + 1];
    line->setText(shown.Line);
    line->setAccessibleName(QString(shown.Line).replace(QLatin1Char('\t'), QLatin1Char(' ')));
    home->setAccessibleName(shown.HomeName);
    away->setAccessibleName(shown.AwayName);
    home->setText(shown.HomeGoals);
    away->setText(shown.AwayGoals);
    home->setVisible(shown.Visible);
    away->setVisible(shown.Visible);
    Label4.Made()[slot]->setVisible(shown.Visible);
    // Slots beyond the league's matches stay as empty white bars, unspoken.
    SetHiddenFromScreenReaders(line, !shown.Visible);
}

void frmMain::cmbLiga_Click(int index) {
    const int position = cmbLiga[static_cast<std::size_t>(index)]->currentIndex();
    QComboBox* other = cmbLiga[static_cast<std::size_t>(1 - index)];
    if (other->currentIndex() != position) {
        // The twin follows the user's choice without reporting a choice of its own.
        const QSignalBlocker quiet(other);
        other->setCurrentIndex(position);
    }
    if (IsLeague(position)) {
        SelectLeague(static_cast<eLiga>(position));
    }
}

void frmMain::cmbDays_Click(int index) {
    const int position = cmbDays[static_cast<std::size_t>(index)]->currentIndex();
    if (position < 0) {
        return;
    }
    auto day = static_cast<std::int16_t>(position + 1);
    ShowLeagueDay(state_.CurrentLeague, day);
}

void frmMain::cmdUpdateTable_Click() {
    const int dayIndex = cmbDays[0]->currentIndex();
    if (dayIndex < 0 || !cmdUpdateTable->isEnabled()) {
        return;
    }
    const eLiga liga = state_.CurrentLeague;
    ResultBoxes boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        boxes[i] = FromQString(txtResults[i]->text());
    }
    const std::vector<int> refused = ApplyResults(state_.Matches, liga, dayIndex, boxes);
    auto day = static_cast<std::int16_t>(dayIndex + 1);
    ShowLeagueDay(liga, day);
    SaveLeagueData(settings_, state_.Matches, liga);
    MarkUnappliedEntries(false);
    if (!refused.empty()) {
        messages_.ShowMessage(RefusedResultsMessage(state_.Matches, liga, dayIndex, refused),
                              MessageIcon::Exclamation);
    }
}

void frmMain::MarkUnappliedEntries(bool unapplied) {
    cmdUpdateTable->SetFaceColour(unapplied ? QColor(0xFF, 0xE0, 0xC0) : QColor());
}

} // namespace vrk
