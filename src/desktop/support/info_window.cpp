#include "desktop/support/info_window.h"

#include "core/support/deployment.h"
#include "core/support/product.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/support/link_label.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/shell.h"
#include "desktop/support/twips.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrk {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& place, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place);
    return label;
}

QPointF PointAt(const QPointF& centre, double radius, double degrees) {
    const double angle = degrees * std::numbers::pi / 180.0;
    return centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
}

QPolygonF Pentagon(const QPointF& centre, double radius, double firstVertexDegrees) {
    QPolygonF corners;
    for (int k = 0; k < 5; ++k) {
        corners << PointAt(centre, radius, firstVertexDegrees + 72.0 * k);
    }
    return corners;
}

// A leather football: white with a black pentagon in the middle, five more cut by the
// edge and the seams between them, lit from the top left.
void PaintFootball(QPainter& painter, const QRectF& target) {
    painter.save();
    const double size = std::min(target.width(), target.height()) - 2.0;
    const double r = size / 2.0;
    const QPointF c = target.center();

    QRadialGradient light(c - QPointF(r * 0.35, r * 0.35), r * 1.4);
    light.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    light.setColorAt(0.7, QColor(0xE4, 0xE4, 0xE4));
    light.setColorAt(1.0, QColor(0xA8, 0xA8, 0xA8));
    QPainterPath ball;
    ball.addEllipse(c, r, r);
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawPath(ball);

    painter.setClipPath(ball);
    const QColor patch(0x20, 0x20, 0x20);
    QPen seam(QColor(0x30, 0x30, 0x30), std::max(1.0, r / 24.0));
    seam.setJoinStyle(Qt::RoundJoin);
    const double inner = r * 0.34;     // middle pentagon
    const double outerAt = r * 0.98;   // centres of the pentagons at the edge
    const double outerSize = r * 0.34; // their size
    painter.setPen(seam);
    painter.setBrush(patch);
    painter.drawPolygon(Pentagon(c, inner, -90.0));
    for (int k = 0; k < 5; ++k) {
        const double towards = -90.0 + 72.0 * k;
        const QPointF outerCentre = PointAt(c, outerAt, towards);
        painter.setBrush(patch);
        painter.drawPolygon(Pentagon(outerCentre, outerSize, towards + 180.0));
        // Seam from the middle pentagon's corner to the inward corner of the outer one.
        painter.drawLine(PointAt(c, inner, towards),
                         PointAt(outerCentre, outerSize, towards + 180.0));
        // Seam between neighbouring outer pentagons, closing the white hexagons.
        const QPointF nextCentre = PointAt(c, outerAt, towards + 72.0);
        painter.drawLine(PointAt(outerCentre, outerSize, towards + 180.0 - 72.0),
                         PointAt(nextCentre, outerSize, towards + 72.0 + 180.0 + 72.0));
    }
    painter.setClipping(false);

    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, r, r);
    painter.restore();
}

// A golden "Spenden" button with a small heart.
void PaintDonationButton(QPainter& painter, const QRectF& target) {
    painter.save();
    const QRectF face = target.adjusted(0.5, 0.5, -0.5, -0.5);
    const double round = face.height() / 2.0;
    QLinearGradient gold(face.topLeft(), face.bottomLeft());
    gold.setColorAt(0.0, QColor(0xFF, 0xE8, 0x8C));
    gold.setColorAt(0.5, QColor(0xFF, 0xC4, 0x39));
    gold.setColorAt(1.0, QColor(0xF0, 0xA8, 0x20));
    painter.setPen(QPen(QColor(0xB0, 0x7A, 0x10), 1.0));
    painter.setBrush(gold);
    painter.drawRoundedRect(face, round, round);

    const double h = face.height();
    const QRectF heart(face.left() + h * 0.35, face.top() + h * 0.28, h * 0.46, h * 0.44);
    QPainterPath heartPath;
    heartPath.moveTo(heart.center().x(), heart.bottom());
    heartPath.cubicTo(heart.left() - heart.width() * 0.1, heart.center().y(),
                      heart.left() + heart.width() * 0.15, heart.top() - heart.height() * 0.25,
                      heart.center().x(), heart.top() + heart.height() * 0.25);
    heartPath.cubicTo(heart.right() - heart.width() * 0.15, heart.top() - heart.height() * 0.25,
                      heart.right() + heart.width() * 0.1, heart.center().y(), heart.center().x(),
                      heart.bottom());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC8, 0x20, 0x30));
    painter.drawPath(heartPath);

    QFont caption = painter.font();
    caption.setBold(true);
    caption.setPixelSize(std::max(8, static_cast<int>(h * 0.45)));
    painter.setFont(caption);
    painter.setPen(QColor(0x1A, 0x2A, 0x6C));
    painter.drawText(face.adjusted(h * 0.75, 0, 0, 0), Qt::AlignCenter, QStringLiteral("Spenden"));
    painter.restore();
}

} // namespace

frmInfo::frmInfo(QWidget* owner, const Deployment& deployment)
    : SecondaryWindow(owner, "Info", 6000, 6900), deployment_(deployment),
      messages_(std::string(ApplicationTitle), this) {
    setObjectName(QStringLiteral("frmInfo"));

    Label1[0] = MakeLabel(this, QString(), TwipsRect(360, 480, 3900, 315), "Label1");
    QFont heading = Label1[0]->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() + 1.0);
    Label1[0]->setFont(heading);
    Label1[1] = MakeLabel(this, QString(), TwipsRect(360, 1080, 3900, 255), "Label1");

    Label15 = new LinkLabel(this);
    Label15->setObjectName(QStringLiteral("Label15"));
    Label15->setGeometry(TwipsRect(360, 1440, 2400, 255));
    Label15->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Image1 = new PaintedPicture(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(TwipsRect(4320, 960, 1320, 1320));
    Image1->SetPainter(PaintFootball);

    Label3[0] = MakeLabel(this, QString(), TwipsRect(360, 2760, 5280, 255), "Label3");
    Label3[1] =
        MakeLabel(this,
                  QStringLiteral("Wenn Sie für dieses Programm eine Spende abgeben möchten, "
                                 "stehen ihnen folgende Möglichkeiten zur Verfügung:"),
                  TwipsRect(360, 3240, 5280, 495), "Label3");
    const QString donationText = QStringLiteral(
        "Durch Ihre Spende geben Sie dem Programmierer die Möglich- keit, das Programm "
        "kontinuierlich weiterzuentwickeln und auf dem neuesten Stand zu halten. Vielen Dank "
        "für Ihr Verständnis!");
    Label3[2] = MakeLabel(this, donationText, TwipsRect(360, 5400, 5280, 840), "Label3");
    // The text is hyphenated for a line break after "Möglich-": as wide as that first
    // line, the label breaks there.
    const int firstLine = Label3[2]->fontMetrics().horizontalAdvance(
        donationText.left(donationText.indexOf(QStringLiteral(" keit"))));
    Label3[2]->resize(std::min(Label3[2]->width(), firstLine + 2), Label3[2]->height());
    for (std::size_t i = 1; i < Label3.size(); ++i) {
        Label3[i]->setWordWrap(true);
    }

    Label2 =
        MakeLabel(this, QStringLiteral("per PayPal:"), TwipsRect(480, 3960, 1800, 255), "Label2");
    Picture1 = new PaintedPicture(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(TwipsRect(2400, 3855, 1395, 435));
    Picture1->SetPainter(PaintDonationButton);
    Picture1->SetHandCursor(true);
    Picture1->setToolTip(QStringLiteral("Hier klicken, um zu spenden."));

    Label4[0] = MakeLabel(this, QStringLiteral("per Banküberweisung:"),
                          TwipsRect(480, 4800, 1800, 255), "Label4");
    // The deployment's account, copyable; without one, no invented account but a link to
    // the donation page of the web host, beside "per Banküberweisung:".
    const std::array<std::string, 3> bank = BankLines(deployment_.Bank);
    for (std::size_t i = 0; i < Label5.size(); ++i) {
        const QRect place = TwipsRect(2400, 4560 + 240 * static_cast<int>(i), 3240, 240);
        if (i == 1 && !deployment_.Bank.Named()) {
            auto* link = new LinkLabel(this);
            link->setObjectName(QStringLiteral("Label5"));
            link->setText(QStringLiteral("Bankverbindung auf der Spendenseite"));
            link->setGeometry(place);
            link->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            link->resize(link->sizeHint().width(), link->height());
            connect(link, &LinkLabel::clicked, this, [this] { Label5_Click(); });
            Label5[i] = link;
            continue;
        }
        Label5[i] = MakeLabel(this, FromUtf8(bank[i]), place, "Label5");
        Label5[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Label5[i]->setToolTip(Label5[i]->text());
    }
    // A long IBAN or name gets a smaller font rather than a cut line.
    QFont bankFont = Label5[1]->font();
    const auto fits = [&] {
        const QFontMetrics metrics(bankFont);
        return std::all_of(Label5.begin(), Label5.end(), [&](const QLabel* line) {
            return metrics.horizontalAdvance(line->text()) <= line->width();
        });
    };
    while (!fits() && bankFont.pointSizeF() > 6.0) {
        bankFont.setPointSizeF(bankFont.pointSizeF() - 0.5);
    }
    for (QLabel* line : Label5) {
        line->setFont(bankFont);
    }

    Label4[1] = MakeLabel(this, QStringLiteral("Info-Seite und Updates:"),
                          TwipsRect(360, 6360, 1935, 255), "Label4");
    Label17 = new LinkLabel(this);
    Label17->setObjectName(QStringLiteral("Label17"));
    Label17->setGeometry(TwipsRect(2400, 6360, 3240, 255));
    Label17->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    connect(Label15, &LinkLabel::clicked, this, [this] { Label15_Click(); });
    connect(Label17, &LinkLabel::clicked, this, [this] { Label17_Click(); });
    connect(Picture1, &PaintedPicture::clicked, this, [this] { Picture1_Click(); });
    Form_Load();
}

void frmInfo::Form_Load() {
    Label1[0]->setText(ToQString(std::string(ProductName) + " Version " +
                                 std::string(ProductVersion) + "   -   " +
                                 std::string(ReleaseDate)));
    Label1[1]->setText(ToQString(CopyrightNotice()));
    Label15->setText(FromUtf8(deployment_.Author));
    if (deployment_.SupportMail.empty()) {
        Label15->setToolTip(ToQString(
            "Fehler melden (" + ReportPageAddress(QtPageFetcher::ConfiguredServerAddress()) + ")"));
    } else {
        Label15->setToolTip(QStringLiteral("Mail an den Support (") +
                            FromUtf8(deployment_.SupportMail) + QLatin1Char(')'));
    }
    Label17->setText(ToQString(HomepageAddress(QtPageFetcher::ConfiguredServerAddress())));
    // The links answer only over their text.
    Label15->resize(Label15->sizeHint().width(), Label15->height());
    Label17->resize(Label17->sizeHint().width(), Label17->height());
}

void frmInfo::Label15_Click() {
    const std::string support =
        SupportAddress(deployment_, QtPageFetcher::ConfiguredServerAddress());
    OpenAddress(support, messages_, support);
}

void frmInfo::Label5_Click() {
    OpenAddress(DonationPageAddress(QtPageFetcher::ConfiguredServerAddress()), messages_);
}

void frmInfo::Label17_Click() {
    OpenAddress(HomepageAddress(QtPageFetcher::ConfiguredServerAddress()), messages_);
}

void frmInfo::Picture1_Click() {
    OpenAddress(DonationAddress(deployment_, QtPageFetcher::ConfiguredServerAddress()), messages_);
}

} // namespace vrk
