#include "desktop/support/options_window.h"

#include "core/net/identification.h"
#include "core/support/options.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>

namespace vrk {
namespace {

const QColor DisabledBox(0xD4, 0xD0, 0xC8);
const QColor EnabledBox(0xFF, 0xFF, 0xFF);

// Typed passwords show as "#".
class HashPasswordStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_LineEdit_PasswordCharacter) {
            return '#';
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

QLineEdit* ProxyBox(QWidget* parent, int top, int width) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(TwipsRect(1440, top, width, 285));
    return box;
}

} // namespace

frmOptions::frmOptions(QWidget* owner, SettingsStore& settings, OptionValues& options,
                       IdentificationValues& identification)
    : SecondaryWindow(owner, "Einstellungen", 8070, 3435), settings_(settings), options_(options),
      identification_(identification) {
    setObjectName(QStringLiteral("frmOptions"));

    Frame2 = new QGroupBox(QStringLiteral("Programmstart"), this);
    Frame2->setGeometry(TwipsRect(120, 120, 3255, 1455));
    chkAutoDownload =
        new QCheckBox(QStringLiteral("Daten automatisch aus dem\nInternet herunterladen"), Frame2);
    chkAutoDownload->setAccessibleName(
        QStringLiteral("Daten automatisch aus dem Internet herunterladen"));
    chkAutoDownload->setGeometry(TwipsRect(240, 360, 2775, 495));
    chkAutoUpdate = new QCheckBox(QStringLiteral("Automatisch auf Updates prüfen"), Frame2);
    chkAutoUpdate->setGeometry(TwipsRect(240, 960, 2775, 255));

    Frame3 = new QGroupBox(QStringLiteral("Servereinstellungen"), this);
    Frame3->setGeometry(TwipsRect(120, 1680, 3255, 1455));
    lblTimeout = new QLabel(QStringLiteral("Maximale Zeit, die beim Laden der Spieldaten auf den "
                                           "Server gewartet werden soll (Timeout):"),
                            Frame3);
    lblTimeout->setWordWrap(true);
    // The description's words must fit the narrow column beside the list.
    QFont narrow = lblTimeout->font();
    narrow.setPointSizeF(narrow.pointSizeF() * 0.9);
    lblTimeout->setFont(narrow);
    lblTimeout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTimeout->setGeometry(TwipsRect(120, 360, 1575, 975));
    cmbServerTimeout = new QComboBox(Frame3);
    cmbServerTimeout->setGeometry(TwipsRect(1800, 600, 1335, 315));
    cmbServerTimeout->setFont(narrow);
    for (int position = 0; position < TimeoutChoices; ++position) {
        cmbServerTimeout->addItem(ToQString(TimeoutCaption(position)), TimeoutSeconds(position));
    }

    Frame1 = new QGroupBox(QStringLiteral("Proxyeinstellungen"), this);
    Frame1->setGeometry(TwipsRect(3600, 120, 4335, 2775));
    chkUsingProxy = new QCheckBox(QStringLiteral("Proxyserver verwenden"), Frame1);
    chkUsingProxy->setGeometry(TwipsRect(240, 480, 2175, 255));
    const char* const captions[] = {"Adresse:", "Port:", "User:", "Passwort:"};
    const int tops[] = {960, 1320, 1920, 2280};
    for (std::size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(captions[i]), Frame1);
        Label1[i]->setGeometry(TwipsRect(480, tops[i], 900, 285));
    }
    txtProxyServer = ProxyBox(Frame1, 960, 2535);
    txtProxyPort = ProxyBox(Frame1, 1320, 855);
    txtProxyUser = ProxyBox(Frame1, 1920, 2535);
    txtProxyPassword = ProxyBox(Frame1, 2280, 2535);
    auto* hashes = new HashPasswordStyle;
    hashes->setParent(txtProxyPassword);
    txtProxyPassword->setStyle(hashes);
    txtProxyPassword->setEchoMode(QLineEdit::Password);
    for (QLineEdit* box : {txtProxyServer, txtProxyPort, txtProxyUser, txtProxyPassword}) {
        box->installEventFilter(this);
    }

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setGeometry(TwipsRect(4920, 3000, 1455, 315));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command2->setGeometry(TwipsRect(6480, 3000, 1455, 315));
    Command2->setAutoDefault(false);

    QWidget::setTabOrder(chkAutoDownload, chkAutoUpdate);
    QWidget::setTabOrder(chkAutoUpdate, cmbServerTimeout);
    QWidget::setTabOrder(cmbServerTimeout, chkUsingProxy);
    QWidget::setTabOrder(chkUsingProxy, txtProxyServer);
    QWidget::setTabOrder(txtProxyServer, txtProxyPort);
    QWidget::setTabOrder(txtProxyPort, txtProxyUser);
    QWidget::setTabOrder(txtProxyUser, txtProxyPassword);
    QWidget::setTabOrder(txtProxyPassword, Command1);
    QWidget::setTabOrder(Command1, Command2);

    connect(chkUsingProxy, &QCheckBox::stateChanged, this, [this] { chkUsingProxy_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });

    chkUsingProxy_Click(); // the proxy boxes start disabled
    Form_Load();
}

void frmOptions::Form_Load() {
    ReadStoredValues(settings_, options_, identification_);
    const OptionControls stored = ReadOptionControls(settings_);
    chkUsingProxy->setChecked(stored.UsingProxy);
    chkAutoDownload->setChecked(stored.AutoDownload);
    chkAutoUpdate->setChecked(stored.AutoUpdate);
    txtProxyServer->setText(ToQString(stored.ProxyServer));
    txtProxyPort->setText(ToQString(stored.ProxyPort));
    txtProxyUser->setText(ToQString(stored.ProxyUser));
    txtProxyPassword->setText(ToQString(stored.ProxyPassword));
    cmbServerTimeout->setCurrentIndex(stored.TimeoutPosition);
    ApplyOptions();
}

OptionControls frmOptions::Controls() const {
    OptionControls controls;
    controls.AutoDownload = chkAutoDownload->isChecked();
    controls.AutoUpdate = chkAutoUpdate->isChecked();
    controls.UsingProxy = chkUsingProxy->isChecked();
    controls.ProxyServer = FromQString(txtProxyServer->text());
    controls.ProxyPort = FromQString(txtProxyPort->text());
    controls.ProxyUser = FromQString(txtProxyUser->text());
    controls.ProxyPassword = FromQString(txtProxyPassword->text());
    controls.TimeoutPosition = cmbServerTimeout->currentIndex();
    return controls;
}

void frmOptions::ApplyOptions() {
    vrk::ApplyOptions(settings_, Controls(), options_, identification_);
}

void frmOptions::chkUsingProxy_Click() {
    const bool on = chkUsingProxy->isChecked();
    for (QLineEdit* box : {txtProxyServer, txtProxyPort, txtProxyUser, txtProxyPassword}) {
        box->setEnabled(on);
        QPalette colours = box->palette();
        colours.setColor(QPalette::Base, on ? EnabledBox : DisabledBox);
        colours.setColor(QPalette::Disabled, QPalette::Base, DisabledBox);
        box->setPalette(colours);
    }
}

void frmOptions::Command1_Click() {
    ApplyOptions();
    accept();
}

void frmOptions::Command2_Click() {
    reject();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (auto* box = qobject_cast<QLineEdit*>(watched)) {
            // After a mouse press has placed the cursor.
            QTimer::singleShot(0, box, [box] { box->selectAll(); });
        }
    }
    return SecondaryWindow::eventFilter(watched, event);
}

} // namespace vrk
