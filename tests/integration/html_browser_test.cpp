// The exported fragments in a real browser: headless Chromium renders a table and a
// matchday wrapped in a minimal UTF-8 page. The browser reaches no network: every host
// name resolves to nothing and any other request goes to a closed loopback port, so
// the pictures on the web host stay empty frames.

#include "core/output/html_export.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "support/process_waits.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <set>

namespace vrk {
namespace {

constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);
constexpr int Width = 900;
constexpr int Height = 1400;
// The fragments' web host, which the browser cannot reach here.
constexpr std::string_view WebHost = "https://vrk1920.example.net";

class HtmlInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        browser = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        ASSERT_FALSE(browser.isEmpty()) << "chromium is missing; scripts/test installs it";
        test::RecordingProgress progress;
        ASSERT_TRUE(
            ParseSeasonText(standings, matches, test::ShippedSeasonText(1), progress, 0).Ok());
    }

    // The fragment in a page of its own, as a web page would embed it.
    QString WritePage(const std::string& fragment) {
        const QString path = dir.filePath(QStringLiteral("seite.html"));
        QFile page(path);
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
                   "<title>VRK-Export</title></head><body>\n");
        page.write(QByteArray::fromStdString(Cp1252ToUtf8(fragment)));
        page.write("</body></html>\n");
        return path;
    }

    // Runs the browser on the page; its standard output, empty when it failed.
    QByteArray RunBrowser(const QString& page, const QStringList& task) {
        QStringList arguments = {
            QStringLiteral("--headless"),
            QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
            QStringLiteral("--proxy-server=127.0.0.1:9"),
            QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profil")),
            QStringLiteral("--window-size=%1,%2").arg(Width).arg(Height),
        };
        arguments << task << QUrl::fromLocalFile(page).toString();
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(browser, arguments);
        // Longer than the tests' deadline: the browser's own start is slow on a busy
        // machine.
        if (!process.waitForFinished(90000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "chromium did not finish within 90 s" << test::ProcessReport(process);
            return {};
        }
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return process.readAllStandardOutput();
    }

    static int CountPixels(const QImage& image, QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    QTemporaryDir dir;
    QString browser;
    MatchStore matches;
    StandingsTable standings;
};

TEST_F(HtmlInBrowser, TableAndMatchdayRender) {
    constexpr int Dortmund = 7;
    const QString page =
        WritePage(BuildTableHtml(matches, 0, 33, Dortmund, AfterTheSeason, WebHost) +
                  BuildMatchdayHtml(matches, 0, 33, Dortmund, WebHost));
    const QString shot = dir.filePath(QStringLiteral("html-export.png"));
    RunBrowser(page, {QStringLiteral("--screenshot=") + shot});

    const QImage image(shot);
    ASSERT_FALSE(image.isNull()) << "no screenshot";
    ASSERT_EQ(image.size(), QSize(Width, Height));
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);

    // The inline styles took effect: the champion's row colour, the light green match
    // rows, the black header and footer bars, the favourite in blue.
    EXPECT_GT(CountPixels(rgb, qRgb(0xFF, 0xEF, 0xAF)), 5000);
    EXPECT_GT(CountPixels(rgb, qRgb(0xDD, 0xF0, 0xDD)), 5 * 5000);
    EXPECT_GT(CountPixels(rgb, qRgb(0, 0, 0)), 5000);
    EXPECT_GT(CountPixels(rgb, qRgb(0, 0, 0xFF)), 50);
    // Not blank, and both fragments fit: the bottom line is page background.
    std::set<QRgb> colours;
    for (int y = 0; y < Height; y += 3) {
        for (int x = 0; x < Width; x += 3) {
            colours.insert(rgb.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 20u);
    for (int x = 0; x < Width; ++x) {
        ASSERT_EQ(rgb.pixel(x, Height - 1), qRgb(0xFF, 0xFF, 0xFF)) << x;
    }

    // Kept for the documentation when asked for.
    const QByteArray keep = qgetenv("VRK_HTML_SCREENSHOT");
    if (!keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        EXPECT_TRUE(QFile::copy(shot, QString::fromLocal8Bit(keep)));
    }
}

TEST_F(HtmlInBrowser, HostileDataStaysText) {
    MatchRecord& match = matches(0, 0, 0);
    match.HomeTeam = "<script>document.title=\"geknackt\"</script>";
    match.AwayTeam = "\"><img src=x onerror=\"document.title='geknackt'\">";
    match.KickOff = "<b>16.08.19</b> & mehr";
    const QByteArray dom =
        RunBrowser(WritePage(BuildMatchdayHtml(matches, 0, 0, NoFavourite, WebHost)),
                   {QStringLiteral("--dump-dom")});

    ASSERT_FALSE(dom.isEmpty());
    EXPECT_TRUE(dom.contains("<title>VRK-Export</title>")) << "no script ran";
    EXPECT_FALSE(dom.contains("geknackt</title>"));
    EXPECT_FALSE(dom.contains("<script"));
    EXPECT_FALSE(dom.contains("<img src=\"x\""));
    EXPECT_TRUE(dom.contains("&lt;script&gt;document.title=\"geknackt\"&lt;/script&gt;"));
    EXPECT_TRUE(dom.contains("&lt;b&gt;16.08.19&lt;/b&gt; &amp; mehr"));
    // The nine match rows are still rows.
    EXPECT_EQ(dom.count("<tr style=\"background-color:#DDF0DD;\">"), 9);
}

} // namespace
} // namespace vrk
