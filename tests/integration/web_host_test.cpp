// The data server as the web host of the program it serves: every picture and link of
// exported HTML fragments, the pages and the addresses the program opens answer from
// the server the program talks to, with the right content type.

#include "core/net/protocol.h"
#include "core/output/html_export.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "core/support/product.h"
#include "integration/processes.h"
#include "integration/reply_wait.h"
#include "support/test_support.h"

#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

struct Fetched {
    int Status = 0;
    QString ContentType;
    QByteArray Body;
    QByteArray ETag;
    QByteArray CacheControl;
};

Fetched Fetch(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& ifNoneMatch = {}) {
    QNetworkRequest request(url);
    if (!ifNoneMatch.isEmpty()) {
        request.setRawHeader("If-None-Match", ifNoneMatch);
    }
    QNetworkReply* reply = manager.get(request);
    EXPECT_TRUE(test::WaitForReply(*reply));
    Fetched fetched;
    fetched.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    fetched.Body = reply->readAll();
    fetched.ETag = reply->rawHeader("ETag");
    fetched.CacheControl = reply->rawHeader("Cache-Control");
    reply->deleteLater();
    return fetched;
}

// The addresses of every src and href attribute.
std::set<QString> Addresses(const QString& html, const QString& attribute) {
    std::set<QString> found;
    const QRegularExpression pattern(attribute + QStringLiteral("=\"([^\"]*)\""));
    for (auto match = pattern.globalMatch(html); match.hasNext();) {
        found.insert(match.next().captured(1));
    }
    return found;
}

QString ExpectedPictureType(const QString& address) {
    return address.endsWith(QLatin1String(".png")) ? QStringLiteral("image/png")
                                                   : QStringLiteral("image/gif");
}

class WebHostOnServer : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Started()); }

    std::string Base() const { return server.Url().toStdString(); }

    test::DataServerProcess server;
    QNetworkAccessManager manager;
};

TEST_F(WebHostOnServer, EveryPictureAndLinkOfExportedFragmentsAnswers) {
    // Table and matchday of every league, as the export window writes them.
    std::string html;
    const auto matches = std::make_unique<MatchStore>();
    const auto standings = std::make_unique<StandingsTable>();
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        test::RecordingProgress progress;
        ASSERT_TRUE(
            ParseSeasonText(*standings, *matches, test::ShippedSeasonText(liga + 1), progress, liga)
                .Ok());
        html += BuildTableHtml(*matches, liga, 9, 0, AfterTheSeason, Base());
        html += BuildMatchdayHtml(*matches, liga, 9, 0, Base());
    }
    const QString fragment = QString::fromStdString(html);
    const std::set<QString> pictures = Addresses(fragment, QStringLiteral("src"));
    const std::set<QString> links = Addresses(fragment, QStringLiteral("href"));

    // Every picture the fragments can name is among them: all arrows, every team's logo.
    const QString images = QString::fromStdString(ImageBaseAddress(Base()));
    std::set<QString> expected = {
        images + QStringLiteral("n.gif"), images + QStringLiteral("p.gif"),
        images + QStringLiteral("m.gif"), QString::fromStdString(LogoImageAddress(Base()))};
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        for (int position = 0; position < TeamCapacity; ++position) {
            if (!TeamName(liga, position).empty()) {
                expected.insert(images + QStringLiteral("t/a/%1.gif").arg(TeamId(liga, position)));
            }
        }
    }
    EXPECT_EQ(pictures, expected);
    EXPECT_EQ(links, std::set<QString>{QString::fromStdString(HomepageAddress(Base()))});

    for (const QString& address : pictures) {
        SCOPED_TRACE(address.toStdString());
        const Fetched picture = Fetch(manager, QUrl(address));
        EXPECT_EQ(picture.Status, 200);
        EXPECT_EQ(picture.ContentType, ExpectedPictureType(address));
        EXPECT_FALSE(QImage::fromData(picture.Body).isNull());
        EXPECT_FALSE(picture.ETag.isEmpty());
        EXPECT_TRUE(picture.CacheControl.contains("max-age="));
    }
    for (const QString& address : links) {
        const Fetched page = Fetch(manager, QUrl(address));
        EXPECT_EQ(page.Status, 200) << address.toStdString();
        EXPECT_EQ(page.ContentType, QStringLiteral("text/html; charset=utf-8"));
    }
}

TEST_F(WebHostOnServer, PagesAndTheProgramsAddressesAnswer) {
    // The download address the server names is its own download page, absolutely.
    const Fetched link = Fetch(manager, QUrl(server.Url() + QLatin1String(DownloadLinkPath)));
    ASSERT_EQ(link.Status, 200);
    EXPECT_EQ(link.Body.toStdString(), DownloadPageAddress(Base()));

    for (const std::string& address :
         {HomepageAddress(Base()), ReportPageAddress(Base()), DownloadPageAddress(Base())}) {
        SCOPED_TRACE(address);
        const QUrl url(QString::fromStdString(address));
        const Fetched page = Fetch(manager, url);
        ASSERT_EQ(page.Status, 200);
        EXPECT_EQ(page.ContentType, QStringLiteral("text/html; charset=utf-8"));
        // Every link and picture of the page, relative to it, answers too.
        const QString html = QString::fromUtf8(page.Body);
        std::set<QString> targets = Addresses(html, QStringLiteral("href"));
        targets.merge(Addresses(html, QStringLiteral("src")));
        for (const QString& target : targets) {
            if (target.startsWith(QLatin1String("mailto:"))) {
                continue;
            }
            const Fetched answer = Fetch(manager, url.resolved(QUrl(target)));
            EXPECT_EQ(answer.Status, 200) << target.toStdString();
            EXPECT_TRUE(answer.ContentType.startsWith(QLatin1String("text/html")) ||
                        answer.ContentType.startsWith(QLatin1String("text/css")) ||
                        answer.ContentType.startsWith(QLatin1String("image/")))
                << target.toStdString();
        }
        // A browser that has the page asks again and gets 304 without a body.
        const Fetched again = Fetch(manager, url, page.ETag);
        EXPECT_EQ(again.Status, 304);
        EXPECT_TRUE(again.Body.isEmpty());
        EXPECT_EQ(again.ETag, page.ETag);
    }

    // Season answers are never kept by a browser.
    const Fetched season =
        Fetch(manager, QUrl(server.Url() + QString::fromStdString(SeasonDataRequestPath(0, -1))));
    EXPECT_EQ(season.CacheControl, "no-store");
}

} // namespace
} // namespace vrk
