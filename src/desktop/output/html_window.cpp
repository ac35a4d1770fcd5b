/*
 * Builds and runs the HTML export dialog. The constructor lays out the controls, wires their
 * signals and then loads the league list. Choosing a league refills the favourite-team and
 * matchday lists from the program state and the stored settings. The export button stays enabled
 * only while at least one part is checked and a matchday is selected. Generating joins the table
 * and matchday fragments, asks for a file name, writes the text as UTF-8 with an atomic save and
 * reports the result; only after a successful write does it store the favourite for the league and
 * close.
 */
#include "desktop/output/html_window.h"

#include "core/mainwindow/matchday_view.h"
#include "core/output/html_export.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/standings.h"
#include "core/support/clock.h"
#include "core/support/messages.h"
#include "core/support/settings.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSignalBlocker>
#include <algorithm>

namespace vrk {

frmHTML::frmHTML(QWidget* owner, ProgramState& state, SettingsStore& settings, Messages& messages,
                 DialogPresenter& dialogs, const Clock& clock, int mainWindowDay)
    : SecondaryWindow(owner, "HTML-Export", 4575, 3555), state_(state), settings_(settings),
      messages_(messages), dialogs_(dialogs), clock_(clock) {
    setObjectName(QStringLiteral("frmHTML"));

    Frame1 = new QGroupBox(QStringLiteral("Einstellungen"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120, 120, 4305, 2775));
    cmbDay = new QComboBox(Frame1);
    cmbDay->setObjectName(QStringLiteral("cmbDay"));
    cmbDay->setGeometry(TwipsRect(240, 360, 1935, 315));
    cmbLiga = new QComboBox(Frame1);
    cmbLiga->setObjectName(QStringLiteral("cmbLiga"));
    cmbLiga->setGeometry(TwipsRect(2280, 360, 1695, 315));
    chkExportTable = new QCheckBox(QStringLiteral("Tabelle exportieren"), Frame1);
    chkExportTable->setObjectName(QStringLiteral("chkExportTable"));
    chkExportTable->setGeometry(TwipsRect(240, 960, 3735, 255));
    chkExportDay = new QCheckBox(QStringLiteral("Spieltag exportieren"), Frame1);
    chkExportDay->setObjectName(QStringLiteral("chkExportDay"));
    chkExportDay->setGeometry(TwipsRect(240, 1320, 3735, 255));
    Label1 = new QLabel(QStringLiteral("Favorisierte Mannschaft:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(TwipsRect(240, 1920, 3735, 240));
    cmbTeams = new QComboBox(Frame1);
    cmbTeams->setObjectName(QStringLiteral("cmbTeams"));
    cmbTeams->setGeometry(TwipsRect(240, 2160, 3735, 315));

    cmdGenerate = new QPushButton(QStringLiteral("Exportieren"), this);
    cmdGenerate->setObjectName(QStringLiteral("cmdGenerate"));
    cmdGenerate->setGeometry(TwipsRect(1440, 3120, 1455, 315));
    cmdGenerate->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(TwipsRect(3000, 3120, 1455, 315));
    cmdCancel->setAutoDefault(false);

    QWidget::setTabOrder(cmbDay, cmbLiga);
    QWidget::setTabOrder(cmbLiga, chkExportTable);
    QWidget::setTabOrder(chkExportTable, chkExportDay);
    QWidget::setTabOrder(chkExportDay, cmbTeams);
    QWidget::setTabOrder(cmbTeams, cmdGenerate);
    QWidget::setTabOrder(cmdGenerate, cmdCancel);

    // Both parts start checked; this happens before the toggled signals are connected, so no
    // handler runs here.
    chkExportTable->setChecked(true);
    chkExportDay->setChecked(true);

    connect(cmbLiga, &QComboBox::currentIndexChanged, this, [this] { cmbLiga_Click(); });
    connect(chkExportTable, &QCheckBox::toggled, this, [this] { chkExportTable_Click(); });
    connect(chkExportDay, &QCheckBox::toggled, this, [this] { chkExportDay_Click(); });
    connect(cmdGenerate, &QPushButton::clicked, this, [this] { cmdGenerate_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Runs after the connections so that its league selection triggers cmbLiga_Click, which fills
    // the dependent lists.
    Form_Load(mainWindowDay);
}

void frmHTML::Form_Load(int mainWindowDay) {
    {
        // Signals are blocked while filling, because adding the first item to an empty list makes
        // it current and would run cmbLiga_Click for league 0 too early. Resetting to -1 makes the
        // following setCurrentIndex a real change, even when the target is 0.
        const QSignalBlocker quiet(cmbLiga);
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            cmbLiga->addItem(ToQString(LeagueName(liga, false)));
        }
        cmbLiga->setCurrentIndex(-1);
    }
    // Selecting the league fills the team and matchday lists.
    cmbLiga->setCurrentIndex(IsLeague(state_.CurrentLeague) ? state_.CurrentLeague : 0);
    // The matchday the main window shows, when its list has that entry; otherwise the
    // league change's choice of today's matchday stands, so an export always names one.
    if (mainWindowDay >= 0 && mainWindowDay < cmbDay->count()) {
        cmbDay->setCurrentIndex(mainWindowDay);
    }
}

// List positions follow the order of the entries BuildDayLists returns, and cmdGenerate_Click
// passes the selected position on as dayIndex.
void frmHTML::FillMatchdayList(eLiga liga) {
    cmbDay->clear();
    for (const DayListEntry& entry : BuildDayLists(state_.Matches, liga)) {
        cmbDay->addItem(ToQString(entry.Short));
    }
}

void frmHTML::cmbLiga_Click() {
    const int position = cmbLiga->currentIndex();
    // Ignores -1, which the list reports while it is cleared or left unselected.
    if (!IsLeague(position)) {
        return;
    }
    const auto liga = static_cast<eLiga>(position);

    // Item data carries the catalogue position, NoFavourite for "< Keine >".
    cmbTeams->clear();
    cmbTeams->addItem(QStringLiteral("< Keine >"), NoFavourite);
    // Empty catalogue names are skipped, so a list position can differ from the slot; the slot is
    // carried in the item data instead.
    for (int slot = 0; slot < TeamCapacity; ++slot) {
        const std::string& name = TeamName(liga, slot);
        if (!name.empty()) {
            cmbTeams->addItem(ToQString(name), slot);
        }
    }
    // findData returns -1 when no item carries the stored value, and max turns that into the "<
    // Keine >" entry at 0. For example, a stored slot 7 whose name is empty selects "< Keine >".
    const int favourite =
        StoredFavourite(settings_.ReadSetting(SectionHTML, LeagueKey(SettingKey::Favourite, liga),
                                              SettingDefault::Favourite),
                        liga);
    cmbTeams->setCurrentIndex(std::max(0, cmbTeams->findData(favourite)));

    FillMatchdayList(liga);
    if (cmbDay->count() > 0) {
        // CurrentDay is treated as 1-based, hence the minus one. The clamp keeps the index inside
        // the list: a result of 0 gives -1 and selects the first entry, and a day past the last
        // listed entry selects the last one.
        const int today = CurrentDay(state_.Matches, liga, false, clock_.Today()) - 1;
        cmbDay->setCurrentIndex(std::clamp(today, 0, cmbDay->count() - 1));
    }
    // Runs after the day list was refilled, because an empty list leaves no matchday and must
    // disable the export.
    UpdateGenerateButton();
}

void frmHTML::chkExportTable_Click() {
    UpdateGenerateButton();
}

void frmHTML::chkExportDay_Click() {
    UpdateGenerateButton();
}

// Without a known fixture there is no matchday to export, so the button waits for one.
void frmHTML::UpdateGenerateButton() {
    const bool somethingChosen = chkExportTable->isChecked() || chkExportDay->isChecked();
    cmdGenerate->setEnabled(somethingChosen && cmbDay->currentIndex() >= 0);
}

void frmHTML::cmdGenerate_Click() {
    const int position = cmbLiga->currentIndex();
    const int dayIndex = cmbDay->currentIndex();
    // Repeats the button's conditions because this public method can also be called directly, not
    // only through a click.
    if (!cmdGenerate->isEnabled() || !IsLeague(position) || dayIndex < 0) {
        return;
    }
    const auto liga = static_cast<eLiga>(position);
    // currentData holds the catalogue slot or NoFavourite, never the list position.
    const int favourite =
        cmbTeams->currentIndex() >= 0 ? cmbTeams->currentData().toInt() : NoFavourite;

    std::string text;
    // The table fragment comes first and the matchday fragment follows; with both checked they are
    // appended into one text.
    if (chkExportTable->isChecked()) {
        text += BuildTableHtml(state_.Matches, liga, dayIndex, favourite, clock_.Today(),
                               QtPageFetcher::ConfiguredServerAddress());
    }
    if (chkExportDay->isChecked()) {
        text += BuildMatchdayHtml(state_.Matches, liga, dayIndex, favourite,
                                  QtPageFetcher::ConfiguredServerAddress());
    }

    // The fragments are built before the dialog, so a cancelled save just discards them, with
    // nothing written or stored.
    clsCommonDialog dialog(dialogs_);
    dialog.Filter = std::string(HtmlExportFilter);
    if (!dialog.ShowSave("")) {
        return;
    }
    // The adjusted name is used both for writing and in the success message.
    const std::string fileName = RepairExportFileName(dialog.Filename);
    // A trailing CRLF ends the file. On failure the dialog stays open and the favourite is not
    // stored.
    if (!WriteExportFile(fileName, text + "\r\n")) {
        messages_.ShowMessage(ExportTargetNotFoundMessage, MessageIcon::Warning);
        return;
    }
    messages_.ShowMessage(ExportDoneMessage(fileName), MessageIcon::Information);
    // The favourite is saved per league as its slot number, NoFavourite included.
    settings_.WriteSetting(SectionHTML, LeagueKey(SettingKey::Favourite, liga),
                           std::to_string(favourite));
    accept();
}

void frmHTML::cmdCancel_Click() {
    reject();
}

bool frmHTML::WriteExportFile(const std::string& fileName, const std::string& text) {
    // Team names carry umlauts; web pages today are UTF-8.
    const std::string utf8 = Cp1252ToUtf8(text);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an existing
    // file stays untouched if opening or writing fails.
    QSaveFile file(ToQString(fileName));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // A short write counts as failure, and cancelWriting discards the temporary file.
    if (file.write(utf8.data(), static_cast<qint64>(utf8.size())) !=
        static_cast<qint64>(utf8.size())) {
        file.cancelWriting();
        return false;
    }
    // The commit's result decides success, because replacing the target can still fail at this
    // point.
    return file.commit();
}

} // namespace vrk
