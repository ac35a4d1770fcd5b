// The frame of the main window: the right-hand column, news line, banner and status
// bar, the start-up sequence, the key preview and the command buttons.

#include "desktop/mainwindow/main_window.h"

#include "core/net/data_refresh.h"
#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/output/printout.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/text_coding.h"
#include "core/support/clock.h"
#include "core/support/common_dialog_rules.h"
#include "core/support/deployment.h"
#include "core/support/messages.h"
#include "core/support/numbers.h"
#include "core/support/product.h"
#include "core/support/settings.h"
#include "desktop/mainwindow/main_window_geometry.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/mainwindow/pictures.h"
#include "desktop/mainwindow/result_box.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/net/update_window.h"
#include "desktop/output/data_file_window.h"
#include "desktop/output/html_window.h"
#include "desktop/output/printing.h"
#include "desktop/stats/statistics_window.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/info_window.h"
#include "desktop/support/options_window.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/screen_reader.h"
#include "desktop/support/shell.h"
#include "desktop/support/status_progress_bar.h"
#include "desktop/support/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QSignalBlocker>
#include <QTimer>

namespace vrk {

using namespace geometry;

namespace {

const QColor WaitTextColour(0xC0, 0x00, 0x00);
const QColor FaceGrey(0xD4, 0xD0, 0xC8);

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

CaptionButton* MakeButton(QWidget* parent, const QString& caption, const QString& tooltip,
                          const char* name) {
    auto* button = new CaptionButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(tooltip);
    button->setAutoDefault(false);
    return button;
}

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

void SetBackground(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::Window, colour);
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

} // namespace

frmMain::frmMain(ProgramState& state, const MainWindowServices& services, QWidget* parent)
    : QWidget(parent), state_(state), settings_(services.Settings), messages_(services.Notices),
      clock_(services.Time), fetcher_(services.Fetcher), identification_(services.Identification),
      dialogs_(services.Dialogs) {
    setObjectName(QStringLiteral("frmMain"));
    SetBackground(this, FaceGrey);
    setMouseTracking(true);
    CreateTable();
    CreateFrame();
    CreatePanel();
    SetTabOrder();
    qApp->installEventFilter(this);
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
}

void frmMain::CreateFrame() {
    imgTeamLogo = new PaintedPicture(this);
    imgTeamLogo->setObjectName(QStringLiteral("imgTeamLogo"));
    imgTeamLogo->SetPainter(
        [](QPainter& painter, const QRectF& target) { PaintBanner(painter, target); },
        QStringLiteral("banner"));
    imgTeamLogo->SetHandCursor(true);
    imgTeamLogo->setGeometry(TwipsRect(120, 0, 8535, 660));
    imgTeamLogo->lower();
    connect(imgTeamLogo, &PaintedPicture::clicked, this, [this] {
        OpenAddress(FanClubAddress(BuiltDeployment(), QtPageFetcher::ConfiguredServerAddress()),
                    messages_);
    });
    // The banner's words are labels of their own.
    HideFromScreenReaders({imgTeamLogo});

    lblNewsLine = MakeLabel(this, QString(), "lblNewsLine");
    lblInfoURL = MakeLabel(this, QString(), "lblInfoURL");
    lblInfoURL->setToolTip(QStringLiteral("Besuchen Sie die offizielle Seite von VRK im Internet"));
    lblInfoURL->setCursor(Qt::PointingHandCursor);
    lblInfoURL->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont link = lblInfoURL->font();
    link.setUnderline(true);
    lblInfoURL->setFont(link);
    SetTextColour(lblInfoURL, QColor(0x00, 0x00, 0xFF));

    const QStringList headings = {QStringLiteral("Deutsche"), QStringLiteral("Fußball"),
                                  QStringLiteral("Bundesliga")};
    QFont heading = font();
    heading.setPointSize(14);
    heading.setBold(true);
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = MakeLabel(this, headings[static_cast<int>(i)], "Label1");
        Label1[i]->setFont(heading);
        Label1[i]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    lblSaison = MakeLabel(this, QString(), "lblSaison");
    QFont season = font();
    season.setPointSize(12);
    season.setBold(true);
    lblSaison->setFont(season);
    lblSaison->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    cmdInfo = MakeButton(this, QStringLiteral("Info"), QStringLiteral("Info über VRK"), "cmdInfo");
    cmdReportBug = MakeButton(this, QStringLiteral("Fehler melden..."),
                              QStringLiteral("Fehler zum Programm melden"), "cmdReportBug");
    cmdPreferences = MakeButton(this, QStringLiteral("Einstellungen..."),
                                QStringLiteral("Einstellungen zum Programm"), "cmdPreferences");
    cmdExport = MakeButton(
        this, QStringLiteral("Daten im-/exportieren..."),
        QStringLiteral("Daten und Einstellungen von Datei importieren bzw. in Datei exportieren"),
        "cmdExport");
    cmdUpdateProgram =
        MakeButton(this, QStringLiteral("Update suchen..."),
                   QStringLiteral("Neue Updates des Programms suchen"), "cmdUpdateProgram");
    cmdHTMLExport = MakeButton(this, QStringLiteral("HTML-Export..."),
                               QStringLiteral("Export von Tabelle und Spieltag für HTML-Seiten"),
                               "cmdHTMLExport");

    lblWait = MakeLabel(this, QString(), "lblWait");
    lblWait->setAlignment(Qt::AlignCenter);
    SetTextColour(lblWait, WaitTextColour);
    SetBackground(lblWait, QColor(0xD4, 0xD0, 0xC8));

    for (std::size_t i = 0; i < 2; ++i) {
        cmbLiga[i] = new QComboBox(i == 0 ? nullptr : this);
        cmbLiga[i]->setObjectName(QStringLiteral("cmbLiga"));
        cmbDays[i] = new QComboBox(i == 0 ? nullptr : this);
        cmbDays[i]->setObjectName(QStringLiteral("cmbDays"));
        const int index = static_cast<int>(i);
        connect(cmbLiga[i], &QComboBox::currentIndexChanged, this,
                [this, index] { cmbLiga_Click(index); });
        connect(cmbDays[i], &QComboBox::currentIndexChanged, this,
                [this, index] { cmbDays_Click(index); });
    }

    cmdShowCurTable =
        MakeButton(this, QStringLiteral("Aktuelle Tabelle"),
                   QStringLiteral("Tabelle zu aktuellem Spieltag anzeigen"), "cmdShowCurTable");
    for (std::size_t i = 0; i < 2; ++i) {
        cmdDownloadDays[i] = MakeButton(
            i == 0 ? this : nullptr, QStringLiteral("Aktuellste Daten aus dem Internet laden"),
            QStringLiteral("Aktuellste Bundesliga-Daten der ausgewählten Liga herunterladen"),
            "cmdDownloadDays");
    }
    cmdPrintTable = MakeButton(this, QStringLiteral("Tabelle drucken..."),
                               QStringLiteral("Aktuelle Tabelle drucken lassen"), "cmdPrintTable");
    cmdStatistics = MakeButton(this, QStringLiteral("Statistiken..."),
                               QStringLiteral("Statistiken zu Spieltag und Mannschaften aufrufen"),
                               "cmdStatistics");
    connect(cmdShowCurTable, &QPushButton::clicked, this, [this] { cmdShowCurTable_Click(); });
    connect(cmdPreferences, &QPushButton::clicked, this, [this] { cmdPreferences_Click(); });
    connect(cmdUpdateProgram, &QPushButton::clicked, this, [this] { cmdUpdateProgram_Click(); });
    connect(cmdInfo, &QPushButton::clicked, this, [this] { cmdInfo_Click(); });
    connect(cmdPrintTable, &QPushButton::clicked, this, [this] { PrintShown(true, false); });
    connect(cmdHTMLExport, &QPushButton::clicked, this, [this] { cmdHTMLExport_Click(); });
    connect(cmdExport, &QPushButton::clicked, this, [this] { cmdExport_Click(); });
    connect(cmdStatistics, &QPushButton::clicked, this, [this] { cmdStatistics_Click(); });
    for (std::size_t i = 0; i < cmdDownloadDays.size(); ++i) {
        const int index = static_cast<int>(i);
        connect(cmdDownloadDays[i], &QPushButton::clicked, this,
                [this, index] { cmdDownloadDays_Click(index); });
    }
    connect(cmdReportBug, &QPushButton::clicked, this, [this] {
        OpenAddress(ReportPageAddress(QtPageFetcher::ConfiguredServerAddress()), messages_);
    });

    shpBackgroundTop = new QWidget(this);
    shpBackgroundTop->setObjectName(QStringLiteral("shpBackgroundTop"));
    shpBackgroundRight = new QWidget(this);
    shpBackgroundRight->setObjectName(QStringLiteral("shpBackgroundRight"));

    ctrStatusProgress = new ctrStatusProgressBar(this);
    ctrStatusProgress->setObjectName(QStringLiteral("ctrStatusProgress"));
    ctrStatusProgress->setGeometry(
        TwipsRect(0, ClientHeight - StatusHeight, ClientWidth, StatusHeight));
}

// Each control of the right-hand column stands a fixed distance below the one above,
// starting from the first table row.
void frmMain::LayOutColumn() {
    struct Step {
        QWidget* Control;
        int Gap; // from the top of the control above
        int Height;
    };
    const Step steps[] = {
        {Label1[0], 0, 360},        {Label1[1], 360, 360},       {Label1[2], 360, 360},
        {lblSaison, 420, 360},      {cmdInfo, 420, 330},         {cmdReportBug, 360, 330},
        {cmdPreferences, 480, 330}, {cmdExport, 360, 330},       {cmdUpdateProgram, 360, 330},
        {cmdHTMLExport, 360, 330},  {lblWait, 360, 555},         {cmbLiga[1], 480, 315},
        {cmbDays[1], 360, 315},     {cmdShowCurTable, 480, 330}, {cmdDownloadDays[0], 360, 495},
        {cmdPrintTable, 540, 330},  {cmdStatistics, 360, 330},
    };
    int top = lblLineBack[0]->y() * 15;
    for (const Step& step : steps) {
        top += step.Gap;
        step.Control->setGeometry(TwipsRect(ColumnLeft, top, ColumnWidth, step.Height));
    }
}

void frmMain::Form_Load() {
    state_.OfflineMode = !fetcher_.IsOnline();

    lblInfoURL->setText(QStringLiteral("VRK Homepage"));
    lblNewsLine->setText(ToQString(ProductTitleLine()));
    LayOutColumn();
    lblCurDay->setGeometry(TwipsRect(6600, HeadingTop, 1695, 195));
    lblTopLineBack->setGeometry(TwipsRect(120, HeadingBarTop, 8535, 255));
    lblNewsLine->setGeometry(TwipsRect(120, NewsTop, 7335, 255));
    SetTextColour(lblNewsLine, Qt::black);
    lblInfoURL->setGeometry(TwipsRect(7455, NewsTop, 1200, 255));
    SetTextColour(lblSaison, Qt::black);

    // Loading the options window reads, applies and writes back every option.
    { const frmOptions options(this, settings_, state_.Options, state_.Identification); }
    FillIdentification(settings_, state_.Identification, identification_);

    setWindowTitle(ToQString(ProductCaption()));
    setFixedSize(TwipsToPixels(ClientWidth), TwipsToPixels(ClientHeight));

    motion_ = PanelMotion{};
    picDays->move(0, TwipsToPixels(static_cast<int>(PanelClosedTop)));
    picHideDay->move(0, TwipsToPixels(static_cast<int>(PanelClosedTop) + PanelHeaderHeight));

    lblSaison->setText(QStringLiteral("2019 / 2020"));
    lblWait->setText(QStringLiteral("Tabelle wird aktualisiert\r\nBitte warten..."));
    lblWait->show();
    ctrStatusProgress->SetText("Lade Daten...");

    shpBackgroundRight->hide();
    shpBackgroundTop->hide();
    shpBackgroundTop->resize(shpBackgroundTop->width(), TwipsToPixels(435));
    Shape1->move(Shape1->x(), lblLineBack[0]->y() - 1);

    const bool networkSteps = !state_.OfflineMode;
    if (state_.Options.AutoUpdate && networkSteps) {
        const std::string title = ProductTitleLine();
        const std::string news = fetcher_.FetchPage(NewsPath, false, title);
        lblNewsLine->setText(ToQString(news != title ? ToggleHighBit(news) : title));
    }

    show();
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    const auto league =
        ReadInt16(settings_.ReadSetting(SectionStart, SettingKey::League, SettingDefault::League));
    state_.CurrentLeague = league && IsLeague(*league) ? *league : eLiga{0};

    if (state_.Options.AutoUpdate && !state_.OfflineMode) {
        CheckForNewVersion();
    }

    if (state_.Options.AutoDownload && !state_.OfflineMode) {
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            if (!UpdateLeagueFromServer(
                    liga, false, state_.Options.DataVersion[static_cast<std::size_t>(liga)])) {
                state_.OfflineMode = true;
                break;
            }
        }
    }

    for (QComboBox* list : cmbLiga) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        Refresh(liga, false, -1);
        for (QComboBox* list : cmbLiga) {
            const QSignalBlocker quiet(list);
            list->addItem(ToQString(LeagueName(liga, false)), liga);
            list->setCurrentIndex(-1);
        }
    }
    // The stored league is already the current one: selecting it in both lists is all
    // the choosing does, and UpdateData draws it.
    for (QComboBox* list : cmbLiga) {
        const QSignalBlocker quiet(list);
        list->setCurrentIndex(state_.CurrentLeague);
    }
    UpdateData(state_.CurrentLeague);

    ctrStatusProgress->SetText("Fertig");
    QApplication::restoreOverrideCursor();
}

// The newest version from the server: a failed request is reported, a newer version
// announced and the update window opened beside the main window.
void frmMain::CheckForNewVersion() {
    const std::string latest = GetLatestVersion(fetcher_);
    if (latest == ConnectionFallback) {
        QApplication::restoreOverrideCursor();
        messages_.ShowMessage("Konnte keine Verbindung zum Internet herstellen, um die "
                              "aktuellste Version zu pr\xFC"
                              "fen.",
                              MessageIcon::Warning);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (IsNewerVersion(latest)) {
        QApplication::restoreOverrideCursor();
        messages_.ShowMessage("Eine neue Version des Programms ist verf\xFC"
                              "gbar.",
                              MessageIcon::Information);
        OpenUpdateWindow(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
}

bool frmMain::Refresh(eLiga liga, bool preferDownload, std::int32_t version) {
    RefreshContext context{fetcher_,       settings_,        messages_,      *ctrStatusProgress,
                           state_.Matches, state_.Standings, state_.Options, clock_.Today()};
    return RefreshLeague(context, liga, preferDownload, version);
}

bool frmMain::UpdateLeagueFromServer(eLiga liga, bool redisplay, std::int32_t& version) {
    lblWait->show();
    QApplication::processEvents();
    const bool ok = Refresh(liga, true, version);
    if (ok && redisplay) {
        FillDayLists(liga);
        std::int16_t day = -1;
        ShowLeagueDay(liga, day);
    }
    ctrStatusProgress->SetText("Fertig");
    lblWait->hide();
    return ok;
}

void frmMain::cmdDownloadDays_Click(int index) {
    CaptionButton* button = cmdDownloadDays[static_cast<std::size_t>(index)];
    button->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::int32_t version = -1;
    UpdateLeagueFromServer(state_.CurrentLeague, true, version);
    QApplication::restoreOverrideCursor();
    button->setEnabled(true);
}

void frmMain::cmdPreferences_Click() {
    frmOptions options(this, settings_, state_.Options, state_.Identification);
    options.exec();
}

void frmMain::OpenUpdateWindow(bool modal) {
    if (modal) {
        frmUpdate update(this, fetcher_, messages_);
        update.exec();
        return;
    }
    // Opened at start-up beside the main window, gone when closed.
    auto* update = new frmUpdate(this, fetcher_, messages_);
    update->setAttribute(Qt::WA_DeleteOnClose);
    update->show();
}

void frmMain::cmdUpdateProgram_Click() {
    // Loading the window asks the server; one window at a time.
    cmdUpdateProgram->setEnabled(false);
    OpenUpdateWindow(true);
    cmdUpdateProgram->setEnabled(true);
}

void frmMain::cmdInfo_Click() {
    frmInfo info(this);
    info.exec();
}

void frmMain::PrintShown(bool table, bool matchday) {
    PrintRequest request;
    request.Liga = state_.CurrentLeague;
    request.Day = cmbDays[0]->currentIndex() + 1;
    request.Table = table;
    request.Matchday = matchday;
    request.MatchdaysAvailable = fraPlaydaysNotAvailable->isHidden();
    request.LocalNow = clock_.LocalNow();
    request.Today = clock_.Today();
    QPrinter printer(QPrinter::HighResolution);
    try {
        PrintDocument(dialogs_, printer_, messages_, printer, state_.Matches, request);
    } catch (const CommonDialogError& error) {
        messages_.ShowMessage(error.what(), MessageIcon::Critical);
    }
}

void frmMain::cmdHTMLExport_Click() {
    frmHTML html(this, state_, settings_, messages_, dialogs_, clock_, cmbDays[0]->currentIndex());
    html.exec();
}

void frmMain::cmdExport_Click() {
    frmExport window(this, state_, settings_, messages_, dialogs_, fetcher_, *ctrStatusProgress,
                     clock_, [this] { UpdateData(state_.CurrentLeague); });
    window.exec();
}

void frmMain::cmdStatistics_Click() {
    frmStats statistics(this, state_, settings_, clock_);
    statistics.exec();
}

void frmMain::cmdShowCurTable_Click() {
    std::int16_t day = -1;
    ShowLeagueDay(state_.CurrentLeague, day);
}

void frmMain::SetDefaultButton(CaptionButton* button) {
    if (defaultButton_ != nullptr) {
        defaultButton_->setDefault(false);
    }
    defaultButton_ = button;
    if (button != nullptr) {
        button->setDefault(true);
    }
}

// Installed on the application: the window sees every key before its controls, and the
// mouse events of its labels and panels.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::KeyPress:
        if (HandleKeyPreview(static_cast<QKeyEvent*>(event))) {
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == lblInfoURL) {
            OpenAddress(HomepageAddress(QtPageFetcher::ConfiguredServerAddress()), messages_);
            return true;
        }
        if (watched == lblDayMenu || watched == Label20) {
            ToggleDayPanel();
            return true;
        }
        for (int k = 0; k < TeamCapacity; ++k) {
            if (watched == lblMinusPoints[static_cast<std::size_t>(k)]) {
                lblMinusPoints_Click(k);
                return true;
            }
        }
        break;
    case QEvent::MouseMove:
        if (watched == lblDayMenu) {
            SetHeaderHover(true);
            return true;
        }
        if (watched == picHideDay) {
            SetHeaderHover(false);
            return true;
        }
        if (const int row = RowOfWidget(watched); row >= 0) {
            HighlightRow(row);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// The window sees keys before its controls: Esc moves the matchday panel; Enter runs the
// focused button, or else the default button, unless a result box takes it.
bool frmMain::HandleKeyPreview(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ToggleDayPanel();
        return true;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    QWidget* focus = QApplication::focusWidget();
    if (qobject_cast<ResultBox*>(focus) != nullptr) {
        return false;
    }
    if (auto* button = qobject_cast<QPushButton*>(focus);
        button != nullptr && button->isEnabled()) {
        button->click();
        return true;
    }
    if (defaultButton_ != nullptr && defaultButton_->isEnabled()) {
        defaultButton_->click();
        return true;
    }
    return false;
}

} // namespace vrk
