// Every address the program can open or write answers: the main window, the info
// window, the update window and the HTML export against the real data server, each
// address taken where the windows hand it to the desktop (or from the written fragment)
// and fetched. None names a domain reserved for examples.

#include "core/program_state.h"
#include "core/support/deployment.h"
#include "core/support/product.h"
#include "desktop/mainwindow/main_window.h"
#include "desktop/mainwindow/painted_picture.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/net/update_window.h"
#include "desktop/output/html_window.h"
#include "desktop/support/caption_button.h"
#include "desktop/support/info_window.h"
#include "desktop/support/link_label.h"
#include "desktop/support/qt_settings_store.h"
#include "integration/processes.h"
#include "integration/reply_wait.h"
#include "support/opened_addresses.h"
#include "support/test_support.h"
#include "support/window_stand_ins.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace vrk {
namespace {

// The save dialog of the export answered with one file name.
class SaveAs final : public DialogPresenter {
public:
    explicit SaveAs(QString fileName) : fileName_(std::move(fileName)) {}
    FileDialogAnswer AskForFile(const FileDialogRequest&) override {
        return {true, fileName_, 1, 0};
    }
    PrinterDialogAnswer AskForPrinter(QPrinter&, int, int, int, int, int) override { return {}; }

private:
    QString fileName_;
};

// The status of a GET, redirects followed.
int Status(QNetworkAccessManager& manager, const QUrl& address) {
    QNetworkReply* reply = manager.get(QNetworkRequest(address));
    EXPECT_TRUE(test::WaitForReply(*reply));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply->deleteLater();
    return status;
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
}

class ReachableAddresses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.Started());
        // The program started against this server, as scripts/run starts it.
        qputenv("VRK_DATA_SERVER", server.Url().toUtf8());
        settings = std::make_unique<QtSettingsStore>(&messages, folder.filePath("VRK1920.ini"));
        http = std::make_unique<QtPageFetcher>(state.Options, state.Identification, clock,
                                               QtPageFetcher::ConfiguredServer());
    }
    void TearDown() override { qunsetenv("VRK_DATA_SERVER"); }

    QTemporaryDir folder;
    test::DataServerProcess server;
    test::FixedClock clock{test::MakeDate(2020, 8, 1)};
    test::RecordingMessages messages;
    test::FixedIdentification identification;
    std::unique_ptr<QtSettingsStore> settings;
    ProgramState state;
    std::unique_ptr<QtPageFetcher> http;
};

TEST_F(ReachableAddresses, EveryAddressTheWindowsOpenOrWriteAnswers) {
    test::OpenedAddresses opened;
    const QString exportFile = folder.filePath("tabelle.html");
    SaveAs dialogs(exportFile);
    frmMain window(state,
                   MainWindowServices{*settings, messages, clock, *http, identification, dialogs});
    window.Form_Load();
    window.show();
    ASSERT_TRUE(messages.Shown.empty()) << messages.Shown.front().Text;

    // Main window: "VRK Homepage", "Fehler melden...", the banner, and the note of every
    // points deduction shown (the shipped season has none).
    Click(window.lblInfoURL);
    Click(window.cmdReportBug);
    Click(window.imgTeamLogo);
    for (QLabel* deduction : window.lblMinusPoints) {
        if (deduction->isVisible()) {
            Click(deduction);
        }
    }
    EXPECT_EQ(opened.Addresses.size(), 3) << opened.Addresses.join(' ').toStdString();

    // Info window: the author (support), the homepage, the donation button and the bank
    // lines, whichever of them are links.
    {
        frmInfo info(&window);
        info.show();
        for (QWidget* control :
             {static_cast<QWidget*>(info.Label15), static_cast<QWidget*>(info.Label17),
              static_cast<QWidget*>(info.Picture1)}) {
            Click(control);
        }
        for (QLabel* line : info.Label5) {
            Click(line);
        }
    }
    EXPECT_EQ(opened.Addresses.size(), BuiltDeployment().Bank.Named() ? 6 : 7);

    // Update window: the download address the server names.
    {
        frmUpdate update(&window, *http, messages);
        update.cmdDownload_Click();
    }
    EXPECT_EQ(opened.Addresses.size(), BuiltDeployment().Bank.Named() ? 7 : 8);

    // HTML export: table and matchday, with every picture and link they name.
    std::set<QString> addresses(opened.Addresses.begin(), opened.Addresses.end());
    {
        frmHTML html(&window, state, *settings, messages, dialogs, clock);
        html.chkExportTable->setChecked(true);
        html.chkExportDay->setChecked(true);
        html.cmdGenerate_Click();
    }
    QFile written(exportFile);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString fragment = QString::fromUtf8(written.readAll());
    const QRegularExpression attribute(QStringLiteral("(?:src|href)=\"([^\"]*)\""));
    std::size_t fromExport = 0;
    for (auto match = attribute.globalMatch(fragment); match.hasNext(); ++fromExport) {
        addresses.insert(match.next().captured(1));
    }
    EXPECT_GT(fromExport, 40u) << "logos, arrows, program logo and homepage link";

    QNetworkAccessManager manager;
    const QString mail =
        QString::fromUtf8(BuiltDeployment().SupportMail.data(),
                          static_cast<qsizetype>(BuiltDeployment().SupportMail.size()));
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        EXPECT_FALSE(address.contains(QLatin1String("example.org"), Qt::CaseInsensitive));
        EXPECT_FALSE(address.contains(QLatin1String("example.com"), Qt::CaseInsensitive));
        if (address.startsWith(QLatin1String("mailto:"))) {
            EXPECT_FALSE(mail.isEmpty()) << "a mail link only when a mail address is named";
            EXPECT_EQ(address, QStringLiteral("mailto:") + mail);
            continue;
        }
        EXPECT_EQ(Status(manager, QUrl(address)), 200);
    }
    // Every page of the web host the program leads to is among them.
    const std::string base = server.Url().toStdString();
    for (const std::string& page : {HomepageAddress(base), ReportPageAddress(base),
                                    DownloadPageAddress(base), LogoImageAddress(base)}) {
        EXPECT_TRUE(addresses.contains(QString::fromStdString(page))) << page;
    }
    if (BuiltDeployment().DonationPage.empty()) {
        EXPECT_TRUE(addresses.contains(QString::fromStdString(DonationPageAddress(base))));
    }
    if (BuiltDeployment().FanClubPage.empty()) {
        EXPECT_TRUE(addresses.contains(QString::fromStdString(FanClubPageAddress(base))));
    }
}

} // namespace
} // namespace vrk
