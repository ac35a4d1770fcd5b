// The data server as the program's web host, without sockets: the pages built from the
// data folder (valid HTML5 by tidy, every inserted text escaped), the files of the web
// folder, and the validators, cache lifetimes and 304 answers.

#include "answers/answers.h"
#include "answers/pages.h"
#include "answers/web_resources.h"
#include "core/support/product.h"
#include "server/server_test_support.h"
#include "server/tidy.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace vrk {
namespace {

Reply Ask(const Answers& answers, std::string_view target, const RequestHeaders& headers = {}) {
    const auto [path, query] = test::SplitTarget(target);
    return AnswerRequest(answers, path, query, headers);
}

void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class WebHost : public ::testing::Test {
protected:
    void SetUp() override {
#if !defined(_WIN32)
        // tidy exits 127 through the shell when it is missing.
        ASSERT_EQ(std::system("tidy -v > /dev/null 2>&1"), 0)
            << "tidy is missing; scripts/test installs it";
#endif
    }
    const test::TempFolder folder;
};

TEST_F(WebHost, EveryPageIsValidHtml5OnTheShippedAndOnHostileTexts) {
    const Answers shipped = LoadAnswers(test::ShippedDataFolder());
    const std::filesystem::path data = folder.Path() / "data";
    WriteFile(data / NewsFileName, "<script>alert(\"x\")</script> & Co. S\xC3\xBC"
                                   "dwest\n");
    WriteFile(data / VersionFileName, "2.6.0<b>\n");
    WriteFile(data / HistoryFileName, "v2.6.0 <i>(01.01.2020)\n- a < b & \"c\"\nlose Zeile\n"
                                      "\n\n- </ul>ohne Kopf\nv1.0\n");
    const std::filesystem::path web = folder.Path() / "web";
    WriteFile(web / "dl" / "vrk1920_2.6.0_amd64&x.deb", "!<arch>\n");
    const Answers hostile = LoadAnswers(data, web);

    for (const Answers* answers : {&shipped, &hostile}) {
        for (const std::string_view target :
             {"/", "/?s=report", "/?s=download", "/?s=donate", "/?s=fanclub"}) {
            SCOPED_TRACE(target);
            const Reply reply = Ask(*answers, target);
            ASSERT_EQ(reply.Status, 200);
            EXPECT_EQ(reply.ContentType, WebPageContentType);
            test::ExpectTidy(folder, reply.Body);
            // Nothing from the files reaches the page as markup.
            for (const std::string_view markup : {"<script", "<b>", "<i>", "</ul>ohne"}) {
                EXPECT_EQ(reply.Body.find(markup), std::string_view::npos) << markup;
            }
        }
    }

    const std::string_view home = Ask(hostile, "/").Body;
    EXPECT_NE(home.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Co. S\xC3\xBC"
                        "dwest"),
              std::string_view::npos);
    EXPECT_NE(home.find("<li>a &lt; b &amp; &quot;c&quot;</li>"), std::string_view::npos);
    EXPECT_NE(home.find("2.6.0&lt;b&gt;"), std::string_view::npos);
    const std::string_view download = Ask(hostile, "/?s=download").Body;
    EXPECT_NE(download.find("<a href=\"dl/vrk1920_2.6.0_amd64&amp;x.deb\">"),
              std::string_view::npos);
    // The package is served from the web folder as it lies there.
    const Reply package = Ask(hostile, "/dl/vrk1920_2.6.0_amd64&x.deb");
    EXPECT_EQ(package.Status, 200);
    EXPECT_EQ(package.Body, "!<arch>\n");
    EXPECT_EQ(package.ContentType, "application/vnd.debian.binary-package");
}

TEST_F(WebHost, PagesSayWhatTheyAreFor) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder());
    struct Case {
        std::string_view Target;
        AnswerKind Kind;
        std::vector<std::string> Contains;
    };
    const std::vector<Case> cases = {
        {"/",
         AnswerKind::Homepage,
         {"Versionsgeschichte", "v2.5.0 (10.08.2019)", "CC0", "openfootball", "worldfootball.net",
          "Regionalliga Bayern ist <strong>erzeugt</strong>", "Saison 2019/2020 komplett",
          "href=\"?s=download\"", "href=\"?s=report\"", "<html lang=\"de\">", "Südwest"}},
        {"/?s=report",
         AnswerKind::ReportPage,
         {"Fehler melden",
          BuiltDeployment().SupportMail.empty()
              ? std::string("keine Support-Adresse eingetragen")
              : "mailto:" + std::string(BuiltDeployment().SupportMail),
          "Spieltag"}},
        {"/?s=donate", AnswerKind::DonationPage, {"<h1>Spenden</h1>"}},
        {"/?s=fanclub",
         AnswerKind::FanClubPage,
         {"<h1>Fanclub</h1>", "Regionalliga Südwest", "Bayern München", "<img src=\"i/t/a/"}},
        {"/?s=download",
         AnswerKind::DownloadPage,
         {"Debian-Paket", "cpack -G DEB", "apt install", "Neueste Version: <strong>2.5.0"}},
        // Parameters the pages do not know change nothing.
        {"/?fbclid=x1", AnswerKind::Homepage, {"Versionsgeschichte"}},
        {"/?x=1&s=report", AnswerKind::ReportPage, {"Fehler melden"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Target);
        const Reply reply = Ask(answers, c.Target);
        EXPECT_EQ(reply.Kind, c.Kind);
        for (const std::string& text : c.Contains) {
            EXPECT_NE(reply.Body.find(text), std::string_view::npos) << text;
        }
        // Every address of the web host is relative: the pages work under any base
        // address. Outside pages the deployment names are its own.
        if (BuiltDeployment().DonationPage.empty() && BuiltDeployment().FanClubPage.empty()) {
            EXPECT_EQ(reply.Body.find("://"), std::string_view::npos);
        }
        EXPECT_NE(reply.Body.find("src=\"i/" + std::string(LogoImageName) + "\""),
                  std::string_view::npos);
    }
}

TEST_F(WebHost, DeploymentValuesAreShownEscapedAndOnlyWhenNamed) {
    PageTexts none;
    none.Site = Deployment{"", "", "Das VRK-Projekt", "", "", {}};
    PageTexts named;
    named.Site = Deployment{
        "",
        "a&b@verein.example.net",
        "Verein",
        "https://spenden.example.net/?a=1&b=\"2\"",
        "https://fans.example.net/<x>",
        {"M\xC3\xBCller & <Co>", "de89370400440532013000", "COBADEFFXXX", "Bank \"Nord\""}};
    for (const PageTexts* texts : {&none, &named}) {
        for (const std::string& page :
             {HomepageHtml(*texts), ReportPageHtml(*texts), DownloadPageHtml(*texts),
              DonationPageHtml(*texts), FanClubPageHtml(*texts)}) {
            test::ExpectTidy(folder, page);
            // A mail link only when an address is named; the footer leads to the pages.
            EXPECT_EQ(page.find("mailto:") != std::string::npos, texts == &named);
            EXPECT_NE(page.find("<a href=\"?s=donate\">Spenden</a>"), std::string::npos);
            EXPECT_NE(page.find("<a href=\"?s=fanclub\">Fanclub</a>"), std::string::npos);
            for (const std::string_view raw : {"<Co>", "<x>", "\"Nord\"", "&b=", "a&b@"}) {
                EXPECT_EQ(page.find(raw), std::string::npos) << raw;
            }
        }
    }

    const std::string nothing = DonationPageHtml(none);
    EXPECT_NE(nothing.find("keine Bankverbindung und keine Spendenseite eingetragen"),
              std::string::npos);
    EXPECT_EQ(nothing.find("IBAN"), std::string::npos);
    const std::string donation = DonationPageHtml(named);
    for (const std::string_view shown :
         {"<th scope=\"row\">Empf\xC3\xA4nger</th><td>M\xC3\xBCller &amp; &lt;Co&gt;</td>",
          "<td>DE89 3704 0044 0532 0130 00</td>", "<td>COBADEFFXXX</td>",
          "<td>Bank &quot;Nord&quot;</td>",
          "<a href=\"https://spenden.example.net/?a=1&amp;b=%222%22\">"}) {
        EXPECT_NE(donation.find(shown), std::string::npos) << shown;
    }
    EXPECT_NE(
        FanClubPageHtml(named).find(
            "<a href=\"https://fans.example.net/%3Cx%3E\">https://fans.example.net/&lt;x&gt;</a>"),
        std::string::npos);
    EXPECT_NE(FanClubPageHtml(none).find("keine Fanclub-Seite eingetragen"), std::string::npos);
    EXPECT_NE(ReportPageHtml(named).find("<a href=\"mailto:a&amp;b@verein.example.net\">"),
              std::string::npos);
}

TEST_F(WebHost, WebFolderFilesAreServedWithValidators) {
    const std::filesystem::path web = folder.Path() / "web";
    WriteFile(web / "i" / "n.gif", "GIF89a-n");
    WriteFile(web / "i" / "t" / "a" / "222.gif", "GIF89a-222");
    WriteFile(web / "i" / "vrk1920.png", "\x89PNG-logo");
    WriteFile(web / "i" / "notes.html", "<p>not served</p>");
    WriteFile(web / ".hidden" / "x.gif", "GIF89a-hidden");
    WriteFile(web / "i" / ".x.gif", "GIF89a-hidden");
    std::filesystem::create_directories(web / "i");
    // Links are not served. Windows lets only privileged users make one; without it the
    // name is simply missing there.
    std::error_code linkError;
    std::filesystem::create_symlink(test::ShippedDataFolder() / "news.txt", web / "i" / "l.txt",
                                    linkError);
#if !defined(_WIN32)
    ASSERT_FALSE(linkError) << linkError.message();
#endif
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), web);

    struct Case {
        std::string_view Target;
        int Status;
        std::string_view ContentType;
    };
    for (const Case& c : std::vector<Case>{{"/i/n.gif", 200, "image/gif"},
                                           {"/i/n.gif?v=2", 200, "image/gif"},
                                           {"/i/t/a/222.gif", 200, "image/gif"},
                                           {"/i/vrk1920.png", 200, "image/png"},
                                           {"/i/notes.html", 404, PageContentType},
                                           {"/.hidden/x.gif", 404, PageContentType},
                                           {"/i/.x.gif", 404, PageContentType},
                                           {"/i/l.txt", 404, PageContentType},
                                           {"/i/t/a/223.gif", 404, PageContentType},
                                           {"/i/t/../n.gif", 404, PageContentType},
                                           {"i/n.gif", 404, PageContentType}}) {
        SCOPED_TRACE(c.Target);
        const Reply reply = Ask(answers, c.Target);
        EXPECT_EQ(reply.Status, c.Status);
        EXPECT_EQ(reply.ContentType, c.ContentType);
        if (c.Status == 200) {
            EXPECT_EQ(reply.Kind, AnswerKind::Picture);
            EXPECT_NE(reply.ExtraHeaders.find("ETag: \""), std::string_view::npos);
            EXPECT_NE(reply.ExtraHeaders.find("Last-Modified: "), std::string_view::npos);
            EXPECT_NE(reply.ExtraHeaders.find("Cache-Control: public, max-age=86400\r\n"),
                      std::string_view::npos);
        } else {
            EXPECT_EQ(reply.ExtraHeaders, NoStoreHeaders);
        }
    }
    // Different content, different validator.
    EXPECT_NE(answers.Pictures.at("i/n.gif").ETag, answers.Pictures.at("i/t/a/222.gif").ETag);
}

TEST_F(WebHost, ConditionalRequestsAnswer304WithTheSameHeaders) {
    const std::filesystem::path web = folder.Path() / "web";
    WriteFile(web / "i" / "p.gif", "GIF89a-p");
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), web);
    const WebResource& picture = answers.Pictures.at("i/p.gif");
    const std::string etag = picture.ETag;
    const std::string modified = HttpDate(*picture.ModifiedSeconds);
    const std::string earlier = HttpDate(*picture.ModifiedSeconds - 1);
    const std::string later = HttpDate(*picture.ModifiedSeconds + 3600);
    const std::string pageTag = answers.Homepage->ETag;

    struct Case {
        std::string_view Target;
        std::optional<std::string> IfNoneMatch;
        std::optional<std::string> IfModifiedSince;
        int Status;
    };
    const std::vector<Case> cases = {
        {"/i/p.gif", std::nullopt, std::nullopt, 200},
        {"/i/p.gif", etag, std::nullopt, 304},
        {"/i/p.gif", "W/" + etag, std::nullopt, 304},
        {"/i/p.gif", "\"other\", " + etag, std::nullopt, 304},
        {"/i/p.gif", "*", std::nullopt, 304},
        {"/i/p.gif", "\"other\"", std::nullopt, 200},
        {"/i/p.gif", etag.substr(1), std::nullopt, 200},
        {"/i/p.gif", std::nullopt, modified, 304},
        {"/i/p.gif", std::nullopt, later, 304},
        {"/i/p.gif", std::nullopt, earlier, 200},
        {"/i/p.gif", std::nullopt, "gestern", 200},
        // If-None-Match decides alone when both are sent.
        {"/i/p.gif", "\"other\"", later, 200},
        {"/", pageTag, std::nullopt, 304},
        {"/?s=report", pageTag, std::nullopt, 200},
        {"/", std::nullopt, later, 200}, // pages carry no Last-Modified
        // Season data and program information are never conditional.
        {"/vrk/dl/fw1920.php?s=2", "*", later, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Target) + " " + c.IfNoneMatch.value_or("-") + " " +
                     c.IfModifiedSince.value_or("-"));
        RequestHeaders headers;
        headers.IfNoneMatch = c.IfNoneMatch;
        headers.IfModifiedSince = c.IfModifiedSince;
        const Reply reply = Ask(answers, c.Target, headers);
        const Reply plain = Ask(answers, c.Target);
        EXPECT_EQ(reply.Status, c.Status);
        EXPECT_EQ(reply.ExtraHeaders, plain.ExtraHeaders);
        if (c.Status == 304) {
            EXPECT_EQ(reply.Kind, AnswerKind::NotModified);
            EXPECT_TRUE(reply.Body.empty());
            EXPECT_TRUE(reply.ContentType.empty());
        } else {
            EXPECT_EQ(reply.Body, plain.Body);
        }
    }
}

TEST_F(WebHost, SeasonAndProgramAnswersAreNotKeptByBrowsers) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder());
    const std::string agent = test::ClientAgent();
    for (const std::string_view target :
         {"/vrk/ud/gd1920.php?l=1&ui=x", "/vrk/dl/fw1920.php?s=2", "/vrk/dl/fw1920.php?s=0",
          "/vrk/ud/news1920.php", "/nowhere"}) {
        SCOPED_TRACE(target);
        RequestHeaders headers;
        headers.Agent = agent;
        EXPECT_EQ(Ask(answers, target, headers).ExtraHeaders, "Cache-Control: no-store\r\n");
    }
    // The history is sent compressed to whoever accepts it.
    EXPECT_EQ(Ask(answers, "/vrk/dl/fw1920.php?s=1").ExtraHeaders,
              "Cache-Control: no-store\r\nVary: Accept-Encoding\r\n");
    // The season answers depend on the agent: a cache must not hand one agent's answer to
    // another, whether season, nothing new or the blocked marker; nor a compressed one to a
    // client that did not ask for it.
    const std::int32_t version = answers.Leagues[0]->DataVersion;
    for (const auto& [target, programAgent] : std::vector<std::pair<std::string, bool>>{
             {"/vrk/ud/gd1920.php?l=1&ui=0", true},
             {"/vrk/ud/gd1920.php?l=1&ui=" + std::to_string(version), true},
             {"/vrk/ud/gd1920.php?l=1&ui=0", false}}) {
        SCOPED_TRACE(target + (programAgent ? " program" : " other"));
        RequestHeaders headers;
        if (programAgent) {
            headers.Agent = agent;
        }
        EXPECT_EQ(Ask(answers, target, headers).ExtraHeaders,
                  "Cache-Control: no-store\r\nVary: User-Agent, Accept-Encoding\r\n");
    }
    const std::string_view page = Ask(answers, "/").ExtraHeaders;
    EXPECT_TRUE(page.starts_with("ETag: \"")) << page;
    EXPECT_NE(page.find("Cache-Control: public, max-age=300\r\n"), std::string_view::npos);
}

TEST(HttpDates, FormatAndParse) {
    struct Case {
        std::int64_t Seconds;
        std::string_view Text;
    };
    for (const Case& c : std::vector<Case>{{784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},
                                           {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
                                           {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},
                                           {1597017599, "Sun, 09 Aug 2020 23:59:59 GMT"},
                                           {4102444800, "Fri, 01 Jan 2100 00:00:00 GMT"}}) {
        EXPECT_EQ(HttpDate(c.Seconds), c.Text);
        EXPECT_EQ(ParseHttpDate(c.Text), c.Seconds) << c.Text;
    }
    for (const std::string_view bad :
         {"", "Sun, 06 Nov 1994 08:49:37 UTC", "Sunday, 06-Nov-94 08:49:37 GMT",
          "Sun Nov  6 08:49:37 1994", "Sun, 06 Xyz 1994 08:49:37 GMT",
          "Sun, 6x Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:00:00 GMT",
          "Sun, 00 Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT "}) {
        EXPECT_FALSE(ParseHttpDate(bad)) << bad;
    }
}

} // namespace
} // namespace vrk
