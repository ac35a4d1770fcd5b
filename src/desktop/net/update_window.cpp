#include "desktop/net/update_window.h"

#include "core/net/data_refresh.h"
#include "core/net/protocol.h"
#include "core/net/version_history.h"
#include "core/support/messages.h"
#include "core/support/product.h"
#include "desktop/net/history_window.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/shell.h"
#include "desktop/support/twips.h"

#include <QLabel>
#include <QPushButton>

namespace vrk {

namespace {

const QColor Black(0, 0, 0);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);
const QColor Green(0, 128, 0);

void SetTextColour(QWidget* widget, const QColor& colour) {
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, colour);
    widget->setPalette(colours);
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QColor& colour, const QRect& place,
                  const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    SetTextColour(label, colour);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption, const QRect& place,
                        const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Only cmdDownload becomes the default, and only when there is something to fetch.
    button->setAutoDefault(false);
    button->setGeometry(place);
    return button;
}

} // namespace

frmUpdate::frmUpdate(QWidget* owner, PageFetcher& fetcher, Messages& messages)
    : SecondaryWindow(owner, "Update", 4575, 2160), fetcher_(fetcher), messages_(messages) {
    setObjectName(QStringLiteral("frmUpdate"));

    Label1 = MakeLabel(this, QStringLiteral("Ihre aktuelle Version:"), Black,
                       TwipsRect(240, 240, 1935, 255), "Label1");
    lblVersions[0] =
        MakeLabel(this, QString(), Blue, TwipsRect(2400, 240, 1935, 255), "lblVersions");
    Label3 = MakeLabel(this, QStringLiteral("Neueste Version:"), Black,
                       TwipsRect(240, 600, 1935, 255), "Label3");
    lblVersions[1] =
        MakeLabel(this, QString(), Blue, TwipsRect(2400, 600, 1935, 255), "lblVersions");

    Label2[0] = MakeLabel(this, QStringLiteral("Sie besitzen bereits die aktuellste Version."),
                          Green, TwipsRect(240, 1200, 4215, 255), "Label2");
    Label2[1] = MakeLabel(this,
                          QStringLiteral("Es gibt eine neuere Version von VRK. Laden Sie sich die "
                                         "neueste Version jetzt herunter um immer auf dem "
                                         "aktuellsten Stand zu bleiben."),
                          Red, TwipsRect(240, 960, 4215, 615), "Label2");
    Label2[2] = MakeLabel(this,
                          QStringLiteral("Es konnte keine Verbindung zum Server hergestellt werden "
                                         "um die aktuellste Version des Programms zu prüfen."),
                          Red, TwipsRect(240, 960, 4215, 615), "Label2");
    Label2[3] = MakeLabel(this, QStringLiteral("Sie besitzen eine vorläufige Testversion."), Green,
                          TwipsRect(240, 960, 4215, 615), "Label2");
    for (QLabel* label : Label2) {
        label->setWordWrap(true);
        label->hide();
    }

    cmdShowHistory = MakeButton(this, QStringLiteral("Historie öffnen"),
                                TwipsRect(240, 1680, 1455, 315), "cmdShowHistory");
    cmdDownload = MakeButton(this, QStringLiteral("Herunterladen"),
                             TwipsRect(1800, 1680, 1215, 315), "cmdDownload");
    cmdDownload->setEnabled(false);
    cmdClose =
        MakeButton(this, QStringLiteral("Schließen"), TwipsRect(3120, 1680, 1215, 315), "cmdClose");

    connect(cmdShowHistory, &QPushButton::clicked, this, [this] { cmdShowHistory_Click(); });
    connect(cmdDownload, &QPushButton::clicked, this, [this] { cmdDownload_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    Form_Load();
}

void frmUpdate::Form_Load() {
    lblVersions[0]->setText(ToQString(ProductVersion));
    const std::string shown = ShownServerVersion(GetLatestVersion(fetcher_));
    lblVersions[1]->setText(ToQString(shown));

    switch (CompareWithServerVersion(shown)) {
    case UpdateStanding::NoConnection:
        Label2[2]->show();
        break;
    case UpdateStanding::TestVersion:
        SetTextColour(lblVersions[0], Blue);
        cmdDownload->setEnabled(false);
        Label2[3]->show();
        break;
    case UpdateStanding::UpdateAvailable:
        SetTextColour(lblVersions[0], Red);
        cmdDownload->setEnabled(true);
        cmdDownload->setDefault(true);
        Label2[1]->show();
        break;
    case UpdateStanding::UpToDate:
        SetTextColour(lblVersions[0], Blue);
        Label2[0]->show();
        break;
    }
}

void frmUpdate::cmdDownload_Click() {
    if (requestRunning_) {
        return;
    }
    requestRunning_ = true;
    const std::string address = GetDownloadLink(fetcher_);
    if (EndRequest()) {
        return;
    }
    if (address == ConnectionFallback) {
        messages_.ShowMessage(ConnectionMessage(), MessageIcon::Exclamation);
    } else if (address.size() > 2) {
        // The server names the download address absolutely; a relative one (from a
        // server that does not know its own address) is taken relative to it.
        OpenAddress(ResolveServerAddress(QtPageFetcher::ConfiguredServerAddress(), address),
                    messages_);
    }
}

void frmUpdate::cmdShowHistory_Click() {
    if (requestRunning_) {
        return;
    }
    requestRunning_ = true;
    frmHistory history(this, fetcher_, messages_);
    if (EndRequest()) {
        return;
    }
    history.exec();
}

void frmUpdate::cmdClose_Click() {
    close();
}

void frmUpdate::done(int result) {
    if (requestRunning_) {
        pendingClose_ = result;
        return;
    }
    SecondaryWindow::done(result);
}

bool frmUpdate::EndRequest() {
    requestRunning_ = false;
    if (!pendingClose_) {
        return false;
    }
    const int result = *pendingClose_;
    pendingClose_.reset();
    SecondaryWindow::done(result);
    return true;
}

} // namespace vrk
