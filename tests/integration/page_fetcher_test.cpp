// The HTTP fetch against scripted peers on loopback: what it sends and how it takes
// answers of every kind.

#include "core/net/identification.h"
#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "core/support/options.h"
#include "desktop/net/qt_page_fetcher.h"
#include "integration/scripted_server.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace vrk {
namespace {

using std::chrono::milliseconds;

// Each failure case below must return exactly this text, because Fetch hands it to FetchPage as
// the fallback. Holding it as a std::string lets it sit in the case table and compare with the
// fetcher's results.
const std::string Fallback(ConnectionFallback);

class PageFetcherTest : public ::testing::Test {
protected:
    // A new fetcher is built on every call and pointed at that server's URL, so nothing carries
    // over between cases. Any change to the fixture's options must come before the call.
    std::string Fetch(test::ScriptedServer& server, std::string_view path, bool firstLine) {
        QtPageFetcher fetcher(options, identification, clock,
                              QUrl(QString::fromStdString(server.Url())));
        return fetcher.FetchPage(path, firstLine, Fallback);
    }

    OptionValues options;
    // These values reappear in the expected User-Agent of SendsTheRequestAsDescribed, so both
    // places change together.
    IdentificationValues identification{"00-1A-2B-3C-4D-5E", "rechner", 18};
    // A fixed clock makes the time stamp inside the User-Agent the same on every run.
    test::FixedClock clock{test::MakeDate(2019, 8, 16)};
};

TEST_F(PageFetcherTest, SendsTheRequestAsDescribed) {
    test::ScriptedServer server(test::ScriptedServer::Answer("2.5.0"));
    EXPECT_EQ(Fetch(server, "/vrk/dl/fw1920.php?s=2", true), "2.5.0");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& head = requests[0];
    // The request line must carry the path exactly as given, query included, and name HTTP/1.1.
    EXPECT_TRUE(head.starts_with("GET /vrk/dl/fw1920.php?s=2 HTTP/1.1\r\n")) << head;

    // The expectation is built by the same functions from the same clock time and identification.
    // The check is therefore that the fetcher puts these bytes into the header unchanged.
    const std::string agent = ToggleHighBit(
        PlainAgentText(ClientTimeStamp(clock.LocalNow()), 18, "00-1A-2B-3C-4D-5E", "rechner"));
    EXPECT_NE(head.find("User-Agent: " + agent + "\r\n"), std::string::npos) << "raw agent bytes";
    EXPECT_NE(head.find("\r\nConnection: Keep-Alive\r\n"), std::string::npos);
    EXPECT_NE(head.find("no-cache"), std::string::npos);
}

TEST_F(PageFetcherTest, AnswersOfEveryKind) {
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const struct {
        const char* Name;
        test::ScriptedServer::Script Script;
        bool FirstLine;
        std::string Expected;
    } cases[] = {
        {"first line keeps the CR", test::ScriptedServer::Answer("abc\r\ndef"), true, "abc\r"},
        {"whole body", test::ScriptedServer::Answer("abc\r\ndef"), false, "abc\r\ndef"},
        {"one character", test::ScriptedServer::Answer("x"), false, Fallback},
        {"empty", test::ScriptedServer::Answer(""), false, Fallback},
        {"page not found", test::ScriptedServer::Answer("<h1>Seite nicht gefunden</h1>", 404),
         false, Fallback},
        {"authentication refused", test::ScriptedServer::Answer("Unauthorized", 401), false,
         Fallback},
        {"other status codes are not evaluated", test::ScriptedServer::Answer("Wartung", 503),
         false, "Wartung"},
        {"chunks joined in order",
         {{chunked + "3\r\nabc\r\n", milliseconds{0}},
          {"4\r\ndefg\r\n", milliseconds{50}},
          {"2\r\nhi\r\n0\r\n\r\n", milliseconds{50}}},
         false,
         "abcdefghi"},
        {"closed in the middle of the body",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly part of it", milliseconds{0}}},
         false,
         Fallback},
        {"no HTTP at all", {{"garbage\r\n\r\n", milliseconds{0}}}, false, Fallback},
        {"closed at once", {}, false, Fallback},
    };
    // Each case gets its own server, so one case's script cannot leak into the next. The trace
    // names the case in any failure. The cases show several rules. With the first-line flag the
    // body is cut at LF, so "abc\r\ndef" gives "abc\r". Bodies of zero or one character count as
    // no answer. Statuses 404 and 401 give the fallback, but 503 returns its body. Three chunks
    // sent 50 ms apart join as "abc"+"defg"+"hi". A body shorter than its Content-Length gives the
    // fallback.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        test::ScriptedServer server(c.Script);
        EXPECT_EQ(Fetch(server, "/vrk/ud/news1920.php", c.FirstLine), c.Expected);
    }
}

TEST_F(PageFetcherTest, ASilentServerEndsAtTheTimeOut) {
    // This is set before Fetch, because Fetch builds the fetcher from the fixture's options.
    options.ServerTimeoutMs = 700;
    // Silent until the client has given up, however late its timer fires.
    test::ScriptedServer server({{"", test::EventDeadline}});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Fetch(server, "/vrk/ud/news1920.php", false), Fallback);
    // The bound is the configured 700 ms plus TimerSlack, so a late timer still passes while a
    // fetch that hangs does not.
    EXPECT_LT(timer.elapsed(),
              options.ServerTimeoutMs + std::chrono::milliseconds(test::TimerSlack).count());
}

TEST_F(PageFetcherTest, AnAnswerBeyondTheLimitIsNoAnswer) {
    // A body 1000 bytes past the limit must count as no answer at all, not as a truncated body.
    const std::string huge(static_cast<std::size_t>(QtPageFetcher::MaxBodyBytes) + 1000, 'x');
    test::ScriptedServer server(test::ScriptedServer::Answer(huge));
    EXPECT_EQ(Fetch(server, "/vrk/ud/news1920.php", false), Fallback);
}

TEST_F(PageFetcherTest, NobodyListening) {
    // The server lives only in the inner scope, which leaves a port on which nobody listens once
    // the scope ends.
    int port = 0;
    {
        test::ScriptedServer gone({});
        port = gone.Port();
    }
    QtPageFetcher fetcher(options, identification, clock,
                          QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)));
    // IsOnline is expected to be true even though the connection will be refused.
    EXPECT_TRUE(fetcher.IsOnline()) << "a loopback server needs no network";
    EXPECT_EQ(fetcher.FetchPage("/vrk/ud/news1920.php", false, Fallback), Fallback);
}

TEST(ConfiguredServer, EnvironmentOverride) {
    // The environment is process-wide, so it is unset again before the second check. That check
    // covers the value used without the override.
    qputenv("VRK_DATA_SERVER", "http://127.0.0.1:9999");
    EXPECT_EQ(QtPageFetcher::ConfiguredServer(), QUrl(QStringLiteral("http://127.0.0.1:9999")));
    qunsetenv("VRK_DATA_SERVER");
    EXPECT_TRUE(QtPageFetcher::ConfiguredServer().isValid());
}

} // namespace
} // namespace vrk
