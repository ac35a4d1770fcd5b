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

class InfoWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window.show(); }

    test::OpenedAddresses opened;
    frmInfo window{nullptr};
};

TEST_F(InfoWindowTest, NamesVersionReleaseDateAndCopyright) {
    EXPECT_EQ(window.Label1[0]->text(), QStringLiteral("VRK 19/20 Version 2.5.0   -   10.08.2019"));
    EXPECT_EQ(window.windowTitle(), ToQString("Info  -  " + ProductCaption()));
    EXPECT_EQ(window.Label1[1]->text(), QStringLiteral("© 2019-2020 VRK-Projekt"));
    EXPECT_TRUE(window.windowTitle().endsWith(window.Label1[1]->text()))
        << "the notice reads as in every caption";
    EXPECT_EQ(window.Label15->text(), QStringLiteral("Das VRK-Projekt"));
    EXPECT_EQ(window.Label15->toolTip(),
              ToQString("Mail an den Support (" + std::string(SupportMailAddress) + ")"));
    EXPECT_EQ(window.Label17->text(),
              ToQString(HomepageAddress(QtPageFetcher::ConfiguredServerAddress())));
    EXPECT_EQ(window.Picture1->toolTip(), QStringLiteral("Hier klicken, um zu spenden."));
}

TEST_F(InfoWindowTest, DonationTextsAndPlaces) {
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
    for (const QLabel* bank : window.Label5) {
        EXPECT_FALSE(bank->text().isEmpty());
    }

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
        EXPECT_EQ(p.Control->pos(), QPoint(TwipsToPixels(p.Left), TwipsToPixels(p.Top)))
            << p.Control->objectName().toStdString();
    }
}

TEST_F(InfoWindowTest, ControlsLieInsideTheWindowWithoutOverlapping) {
    const QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(controls.size(), 15);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const std::string name = controls[i]->objectName().toStdString();
        EXPECT_TRUE(window.rect().contains(controls[i]->geometry())) << name;
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << name << " and " << controls[j]->objectName().toStdString();
        }
    }
}

TEST_F(InfoWindowTest, LinksOpenMailHomepageAndDonationPage) {
    const struct {
        QWidget* Control;
        QString Address;
    } links[] = {
        {window.Label15, ToQString("mailto:" + std::string(SupportMailAddress))},
        {window.Label17, ToQString(HomepageAddress(QtPageFetcher::ConfiguredServerAddress()))},
        {window.Picture1, QStringLiteral("https://vrk1920.example.org/spenden/")},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.Address.toStdString());
        opened.Addresses.clear();
        QTest::mouseClick(link.Control, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(opened.Addresses, QStringList{link.Address});
        EXPECT_TRUE(window.isVisible()) << "the window stays open";
    }
    // The other labels are no links.
    opened.Addresses.clear();
    QTest::mouseClick(window.Label1[0], Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(window.Label4[1], Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(opened.Addresses.isEmpty());
}

TEST_F(InfoWindowTest, EscClosesOtherKeysDoNot) {
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return, Qt::Key_F1}) {
        QTest::keyClick(&window, key);
        EXPECT_TRUE(window.isVisible()) << key;
    }
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace vrk
