/*
 * Drives the info window through Qt's test tools. Each test builds a shown frmInfo from a
 * Deployment and checks several things: its label texts, tooltips and twip positions; that its
 * direct child controls fit inside it without overlapping; which addresses a click on each control
 * leaves in the fixture's test::OpenedAddresses; and that only Esc closes it. The fixture window
 * uses NothingNamed, so its links fall back to pages built from the configured server address. One
 * test builds its own window from EverythingNamed to check the named support mail, donation page
 * and bank lines instead.
 */
#include "core/support/product.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/support/info_window.h"
#include "desktop/support/link_label.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"
#include "support/opened_addresses.h"

#include <QLabel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// A deployment that names nothing but its author, as deployment.cmake ships.
constexpr Deployment NothingNamed{"", "", "Das VRK-Projekt", "", "", {}};
// One that names everything.
constexpr Deployment EverythingNamed{
    "",
    "hilfe@verein.example.net",
    "Förderverein Tabelle",
    "https://spenden.example.net/vrk",
    "https://fans.example.net/",
    {"Förderverein Tabelle e.V.", "DE89370400440532013000", "COBADEFFXXX", "Commerzbank"}};

// Turns a page address into a QString so it compares directly with the QStringList entries the
// recorder holds.
QString Server(const std::string& page) {
    return ToQString(page);
}

// Each test gets a fresh window, the server address read once, and an address recorder that lives
// as long as the window.
class InfoWindowTest : public ::testing::Test {
protected:
    // The Esc test and the "stays open" checks compare against a visible window, so the window is
    // shown before every test.
    void SetUp() override { window.show(); }

    // Members are initialised in declaration order, so server and opened both exist before window
    // is constructed.
    const std::string server = QtPageFetcher::ConfiguredServerAddress();
    test::OpenedAddresses opened;
    // Built with no parent and NothingNamed, so no mail address or donation page is named and
    // every link must point at the server's pages.
    frmInfo window{nullptr, NothingNamed};
};

TEST_F(InfoWindowTest, NamesVersionReleaseDateAndCopyright) {
    EXPECT_EQ(window.Label1[0]->text(), QStringLiteral("VRK 19/20 Version 2.5.0   -   10.08.2019"));
    EXPECT_EQ(window.windowTitle(), ToQString("Info  -  " + ProductCaption()));
    EXPECT_EQ(window.Label1[1]->text(), QStringLiteral("© 2019-2020 VRK-Projekt"));
    EXPECT_TRUE(window.windowTitle().endsWith(window.Label1[1]->text()))
        << "the notice reads as in every caption";
    // With only the author named, Label15 shows that name and its tooltip offers the report page
    // rather than a mail address.
    EXPECT_EQ(window.Label15->text(), QStringLiteral("Das VRK-Projekt"));
    EXPECT_EQ(window.Label15->toolTip(),
              ToQString("Fehler melden (" + ReportPageAddress(server) + ")"));
    // Asks QtPageFetcher for the server again instead of using the fixture's copy, so both calls
    // must agree.
    EXPECT_EQ(window.Label17->text(),
              ToQString(HomepageAddress(QtPageFetcher::ConfiguredServerAddress())));
    EXPECT_EQ(window.Picture1->toolTip(), QStringLiteral("Hier klicken, um zu spenden."));
}

TEST_F(InfoWindowTest, DonationTextsAndPlaces) {
    // Label3[0] exists but stays empty.
    EXPECT_EQ(window.Label3[0]->text(), QString());
    EXPECT_EQ(window.Label3[1]->text(),
              QStringLiteral("Wenn Sie für dieses Programm eine Spende abgeben möchten, stehen "
                             "ihnen folgende Möglichkeiten zur Verfügung:"));
    EXPECT_EQ(window.Label3[2]->text(),
              QStringLiteral("Durch Ihre Spende geben Sie dem Programmierer die Möglich- keit, "
                             "das Programm kontinuierlich weiterzuentwickeln und auf dem neuesten "
                             "Stand zu halten. Vielen Dank für Ihr Verständnis!"));
    EXPECT_EQ(window.Label2->text(), QStringLiteral("per PayPal:"));
    EXPECT_EQ(window.Label4[0]->text(), QStringLiteral("per Banküberweisung:"));
    EXPECT_EQ(window.Label4[1]->text(), QStringLiteral("Info-Seite und Updates:"));
    // No account is named: no invented one, but the way to the donation page.
    EXPECT_EQ(window.Label5[0]->text(), QString());
    EXPECT_EQ(window.Label5[1]->text(), QStringLiteral("Bankverbindung auf der Spendenseite"));
    // The middle bank line becomes a LinkLabel only when no account is named; the named test
    // expects none of the three lines to be one.
    EXPECT_NE(qobject_cast<LinkLabel*>(window.Label5[1]), nullptr);
    EXPECT_EQ(window.Label5[2]->text(), QString());

    // Expected places in twips, converted with TwipsToPixels at compare time. For example, the
    // three Label5 lines sit 240 twips apart, at tops 4560, 4800 and 5040.
    const struct {
        const QWidget* Control;
        int Left;
        int Top;
    } places[] = {
        {window.Label1[0], 360, 480},   {window.Label1[1], 360, 1080},
        {window.Label15, 360, 1440},    {window.Label3[1], 360, 3240},
        {window.Label2, 480, 3960},     {window.Label4[0], 480, 4800},
        {window.Label5[0], 2400, 4560}, {window.Label5[1], 2400, 4800},
        {window.Label5[2], 2400, 5040}, {window.Label4[1], 360, 6360},
        {window.Label17, 2400, 6360},
    };
    for (const auto& p : places) {
        // The object name in the failure message tells which control moved.
        EXPECT_EQ(p.Control->pos(), QPoint(TwipsToPixels(p.Left), TwipsToPixels(p.Top)))
            << p.Control->objectName().toStdString();
    }
}

TEST_F(InfoWindowTest, ControlsLieInsideTheWindowWithoutOverlapping) {
    // Only direct children are checked, so parts nested inside a control are never compared with
    // each other.
    const QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // Requiring at least 15 controls keeps an empty or half-built window from passing the loops
    // with nothing checked.
    ASSERT_GE(controls.size(), 15);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const std::string name = controls[i]->objectName().toStdString();
        EXPECT_TRUE(window.rect().contains(controls[i]->geometry())) << name;
        // Starting j at i + 1 tests each pair once. Controls whose edges only meet, e.g. x 0..9
        // and x 10..19, do not intersect.
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << name << " and " << controls[j]->objectName().toStdString();
        }
    }
}

TEST_F(InfoWindowTest, WithNothingNamedTheLinksOpenTheWebHostsPages) {
    const struct {
        QWidget* Control;
        QString Address;
    } links[] = {
        {window.Label15, Server(ReportPageAddress(server))},
        {window.Label17, Server(HomepageAddress(server))},
        {window.Picture1, Server(DonationPageAddress(server))},
        {window.Label5[1], Server(DonationPageAddress(server))},
    };
    // The recorder is cleared before each click, so exactly one address must appear per click.
    for (const auto& link : links) {
        SCOPED_TRACE(link.Address.toStdString());
        opened.Addresses.clear();
        // The click lands at (3, 3), near the top-left corner, so even small labels and the
        // picture receive it.
        QTest::mouseClick(link.Control, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(opened.Addresses, QStringList{link.Address});
        EXPECT_TRUE(window.isVisible()) << "the window stays open";
    }
    // The other labels are no links.
    opened.Addresses.clear();
    // Both plain-label clicks share one cleared list, so neither may record anything.
    QTest::mouseClick(window.Label1[0], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(window.Label4[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(opened.Addresses.isEmpty());
}

TEST_F(InfoWindowTest, ANamedAccountMailAndDonationPageAreShownAndOpened) {
    // A second window built from EverythingNamed, separate from the fixture window, which stays
    // open alongside it.
    frmInfo named(nullptr, EverythingNamed);
    named.show();
    EXPECT_EQ(named.Label15->text(), QStringLiteral("Förderverein Tabelle"));
    EXPECT_EQ(named.Label15->toolTip(),
              QStringLiteral("Mail an den Support (hilfe@verein.example.net)"));
    // The three bank lines are compared together. The window groups the IBAN in fours and appends
    // the bank name after the BIC, since the deployment data holds neither the spaces nor the
    // parentheses.
    const QStringList bank = {named.Label5[0]->text(), named.Label5[1]->text(),
                              named.Label5[2]->text()};
    EXPECT_EQ(bank, (QStringList{QStringLiteral("Empfänger: Förderverein Tabelle e.V."),
                                 QStringLiteral("IBAN: DE89 3704 0044 0532 0130 00"),
                                 QStringLiteral("BIC: COBADEFFXXX (Commerzbank)")}));
    // With an account named, no line is a link, each line is selectable, and each text must fit
    // its label.
    for (const QLabel* line : named.Label5) {
        EXPECT_EQ(qobject_cast<const LinkLabel*>(line), nullptr);
        EXPECT_TRUE(line->textInteractionFlags().testFlag(Qt::TextSelectableByMouse))
            << "the IBAN can be copied";
        // horizontalAdvance is measured in the label's own font, so a font shrunk to fit passes
        // and a clipped line fails.
        EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width())
            << line->text().toStdString() << ": a smaller font rather than a cut line";
    }

    const struct {
        QWidget* Control;
        QString Address;
    } links[] = {
        {named.Label15, QStringLiteral("mailto:hilfe@verein.example.net")},
        {named.Label17, Server(HomepageAddress(server))},
        {named.Picture1, QStringLiteral("https://spenden.example.net/vrk")},
        {named.Label5[1], QString()},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.Address.toStdString());
        opened.Addresses.clear();
        QTest::mouseClick(link.Control, Qt::LeftButton, {}, QPoint(3, 3));
        // An empty expected address means the click must open nothing, as for Label5[1], which is
        // plain text here.
        EXPECT_EQ(opened.Addresses,
                  link.Address.isEmpty() ? QStringList{} : QStringList{link.Address});
    }
}

TEST_F(InfoWindowTest, EscClosesOtherKeysDoNot) {
    // Keys that often act on dialogs are tried first, one after another on the same window; only
    // Esc may hide it.
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_F1}) {
        QTest::keyClick(&window, key);
        EXPECT_TRUE(window.isVisible()) << key;
    }
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace vrk
