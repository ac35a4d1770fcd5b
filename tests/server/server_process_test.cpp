// vrk-dataserver as a process on 127.0.0.1: real HTTP requests, a data file changed
// while it runs, 100 concurrent keep-alive clients, malformed requests, clean ends, and
// the plain TCP answer to many clients and to garbage.

#include "answers/answers.h"
#include "core/net/protocol.h"
#include "core/net/socket_download.h"
#include "core/season/cp1252.h"
#include "core/season/text_coding.h"
#include "core/support/product.h"
#include "server/server_process.h"
#include "server/server_test_support.h"
#include "support/answer_pieces.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Starts vrk-dataserver as a child process through ServerProcess, on a fresh copy of the shipped
// data in a temporary folder, and drives it over loopback with httplib clients and raw sockets.
// The DataServerProcess fixture starts one HTTP server per test. DataServerTcpProcess also opens
// the plain TCP listener and reads that port from the server's next output line. DecodeSeason
// undoes the high-bit coding of season bodies, and AskUntil polls while a test rewrites data
// files. RawExchange and AskTcp send arbitrary bytes and collect what comes back. Several tests
// end the process with a signal, expect exit code zero, and then search its log file for one line
// per request.
extern char** environ;

namespace vrk {
namespace {

using test::EventDeadline;
using test::ServerProcess;

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Makes one client whose connection is reused for every request. All three time-outs take
// EventDeadline's count, which these httplib setters read as seconds; RawExchange's timeval uses
// the same count in the same way.
std::unique_ptr<httplib::Client> KeepAliveClient(int port) {
    auto client = std::make_unique<httplib::Client>("127.0.0.1", port);
    client->set_keep_alive(true);
    client->set_connection_timeout(EventDeadline.count());
    client->set_read_timeout(EventDeadline.count());
    client->set_write_timeout(EventDeadline.count());
    return client;
}

// Built once and shared by all threads. The coded program agent is what makes the server send
// season data: a request without it gets BlockedClientMarker, as the first test shows.
const httplib::Headers& ProgramHeaders() {
    static const httplib::Headers headers = {{"User-Agent", test::ClientAgent()}};
    return headers;
}

// The season text before the version separator, and the version number that follows it.
struct SeasonAnswer {
    std::string Text;
    std::int32_t Version = 0;
};

// Undoes the high-bit toggle, then splits at the last separator, so a separator inside the text
// cannot cut it short. For example, a plain body of text, then the separator, then "42" gives that
// text and Version 42.
std::optional<SeasonAnswer> DecodeSeason(std::string_view body) {
    const std::string plain = ToggleHighBit(body);
    const std::size_t separator = plain.rfind(VersionSeparator);
    if (separator == std::string::npos) {
        return std::nullopt;
    }
    const std::string digits = plain.substr(separator + VersionSeparator.size());
    // Rejecting an empty or non-digit tail makes marker answers and garbage yield nullopt. Without
    // this check std::stoi would throw on them.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return SeasonAnswer{plain.substr(0, separator), std::stoi(digits)};
}

// Asks for a league's season data until the answer satisfies the condition or the time
// is up; the last answer. The server reads a changed folder within a second; a sanitized
// build takes seconds to build the answers again.
template <typename Condition>
httplib::Result AskUntil(httplib::Client& client, const std::string& target, Condition condition) {
    // The deadline is fixed once. The first request is sent without waiting, so an answer that
    // already matches returns at once.
    const auto deadline = Clock::now() + EventDeadline;
    httplib::Result result = client.Get(target, ProgramHeaders());
    // Retries both transport errors and unmet conditions, 100 ms apart. After the deadline the
    // last result is returned even if it fails the condition, so callers still have to check it.
    while (!(result && condition(*result)) && Clock::now() < deadline) {
        std::this_thread::sleep_for(100ms);
        result = client.Get(target, ProgramHeaders());
    }
    return result;
}

class DataServerProcess : public ::testing::Test {
protected:
    // The data is copied so that tests can rewrite files freely. Port 0 lets the system pick a
    // free port, which Port() then reports. An ASSERT failure here stops the test before its body
    // runs.
    void SetUp() override {
        data = folder.CopyShippedData();
        server = std::make_unique<ServerProcess>(
            std::vector<std::string>{"--data", data.string(), "--listen", "127.0.0.1:0"},
            LogFile());
        ASSERT_TRUE(server->Listening());
    }
    // The server's output goes here. Tests read it only after the process has ended.
    std::filesystem::path LogFile() const { return folder.Path() / "server.log"; }

    // Owns the temporary directory. Members are destroyed in reverse order of declaration, so
    // server goes before data and folder.
    test::TempFolder folder;
    std::filesystem::path data;
    std::unique_ptr<ServerProcess> server;
};

TEST_F(DataServerProcess, ServesTheSeasonAndNoticesChangedFiles) {
    const auto client = KeepAliveClient(server->Port());

    // Version 0 means the client holds nothing yet, so the answer is the full season text followed
    // by a positive version.
    const httplib::Result season = client->Get(SeasonDataRequestPath(0, 0), ProgramHeaders());
    ASSERT_TRUE(season) << httplib::to_string(season.error());
    EXPECT_EQ(season->status, 200);
    EXPECT_EQ(season->get_header_value("Content-Type"), "text/plain; charset=windows-1252");
    const std::optional<SeasonAnswer> shipped = DecodeSeason(season->body);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->Text, test::ShippedSeasonText(1));
    EXPECT_GT(shipped->Version, 0);

    // Asking with the version just received must give NoNewDataMarker rather than the season
    // again.
    const httplib::Result current =
        client->Get(SeasonDataRequestPath(0, shipped->Version), ProgramHeaders());
    ASSERT_TRUE(current);
    EXPECT_EQ(ToggleHighBit(current->body), NoNewDataMarker);

    // Without ProgramHeaders, httplib's own agent is sent. The answer is still status 200, but its
    // body is the blocked marker.
    const httplib::Result foreign = client->Get(SeasonDataRequestPath(0, 0)); // library's agent
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->status, 200);
    EXPECT_EQ(ToggleHighBit(foreign->body), BlockedClientMarker);

    // The version answer is compared without ToggleHighBit, so this body is sent uncoded.
    const httplib::Result version = client->Get(std::string(LatestVersionPath));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->body, ProductVersion);

    // A league number with no season answer. The server answers 404 with its not-found page text.
    const httplib::Result missing = client->Get("/vrk/ud/gd1920.php?l=9&ui=0", ProgramHeaders());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    EXPECT_NE(missing->body.find(PageNotFoundText), std::string::npos);

    // A changed changedSeason file, without a restart: the first result and CR LF line ends.
    std::string changedSeason = test::FileBytes(data / "liga1.txt");
    // Replaces the first line, up to but not including its '\n', with a new first result ending in
    // '\r', so that line now ends in CR LF.
    changedSeason.replace(0, changedSeason.find('\n'), "1|1608192030|5|12|0|0\r");
    folder.Write("data/liga1.txt", changedSeason);
    // Polls with the old version until the answer stops being NoNewDataMarker, which means the
    // server has read the changed file.
    const httplib::Result changed = AskUntil(
        *client, SeasonDataRequestPath(0, shipped->Version), [](const httplib::Response& response) {
            return ToggleHighBit(response.body) != NoNewDataMarker;
        });
    ASSERT_TRUE(changed);
    const std::optional<SeasonAnswer> rewritten = DecodeSeason(changed->body);
    ASSERT_TRUE(rewritten) << "no season answer within the deadline";
    // The answer must equal the file's lines as JoinSeasonLines joins them. The next check shows
    // the CR dropped and lines joined with ';'.
    EXPECT_EQ(rewritten->Text, JoinSeasonLines(changedSeason));
    EXPECT_TRUE(rewritten->Text.starts_with("1|1608192030|5|12|0|0;1|1708191530|7|9|5|1;"));
    EXPECT_NE(rewritten->Version, shipped->Version);

    // The log is read only after a clean exit, so every request line is already in the file.
    server->Signal(SIGTERM);
    EXPECT_TRUE(server->EndsWithZero());

    // One line per request, with the kind and the decoded agent.
    const std::string log = test::FileBytes(LogFile());
    // The log shows the agent decoded: the high bit is toggled back, then the text is converted
    // from CP1252 to UTF-8.
    const std::string readableAgent =
        Cp1252ToUtf8(ToggleHighBit(ProgramHeaders().find("User-Agent")->second));
    // The leading spaces make each expected text start at a field boundary of a log line. Only the
    // first 2000 log bytes are printed on failure.
    for (const std::string& expected :
         {" " + SeasonDataRequestPath(0, 0) + " season " + readableAgent,
          " " + SeasonDataRequestPath(0, shipped->Version) + " no-new-data " + readableAgent,
          std::string(" blocked "), " " + std::string(LatestVersionPath) + " version ",
          std::string("/vrk/ud/gd1920.php?l=9&ui=0 not-found "), std::string(" data reloaded")}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log.substr(0, 2000);
    }
}

TEST_F(DataServerProcess, NamesTheDownloadAddressAbsolutely) {
    // The listening address is the base without --base; the shipped file is relative.
    const std::string listening = "http://127.0.0.1:" + std::to_string(server->Port());
    const auto client = KeepAliveClient(server->Port());
    const httplib::Result shipped = client->Get(std::string(DownloadLinkPath));
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->status, 200);
    EXPECT_EQ(shipped->body, DownloadPageAddress(listening));
    // Removing the base from the answer leaves a path on this same server, which must serve the
    // page with status 200.
    const httplib::Result page = client->Get(shipped->body.substr(listening.size()));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);

    // An edited file: an absolute address stays as written, a relative one is joined.
    const struct {
        const char* File;
        std::string Answer;
    } edits[] = {
        {"https://downloads.example.net/vrk1920/\n", "https://downloads.example.net/vrk1920/"},
        {"/dl/vrk1920.deb\n", listening + "/dl/vrk1920.deb"},
    };
    // Each edit rewrites download.txt, and AskUntil waits until the reload shows it.
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.File);
        folder.Write("data/download.txt", edit.File);
        const httplib::Result changed = AskUntil(
            *client, std::string(DownloadLinkPath),
            [&](const httplib::Response& response) { return response.body == edit.Answer; });
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->body, edit.Answer);
    }

    // With --base, the address users reach the server at.
    folder.Write("data/download.txt", "?s=download\n");
    // A second process on the same data folder, with its own log. It is set up through --base, not
    // through the address it listens on.
    ServerProcess behindProxy({"--data", data.string(), "--listen", "127.0.0.1:0", "--base",
                               "https://vrk1920.example.net/vrk/"},
                              folder.Path() / "base.log");
    ASSERT_TRUE(behindProxy.Listening());
    const httplib::Result named =
        KeepAliveClient(behindProxy.Port())->Get(std::string(DownloadLinkPath));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->body, "https://vrk1920.example.net/vrk/?s=download");
}

TEST_F(DataServerProcess, EveryAnswerCarriesSecurityHeadersAndItsCompressedFormsOnTheWire) {
    // Waits until the server reports its compressed forms as made, so a missing Content-Encoding
    // cannot come from asking too early.
    ASSERT_TRUE(server->CompressedFormsMade());
    const auto client = KeepAliveClient(server->Port());
    // Without this, httplib would inflate bodies, and the checks on Content-Length and on
    // compressed size against plain size would see the inflated bytes.
    client->set_decompress(false); // the bytes as they come
    struct Case {
        std::string Target;
        bool Program;
        // An empty value means the answer is expected to have no compressed form, as with markers,
        // the version, and not-found pages.
        std::string_view Encoding;       // for a browser's Accept-Encoding
        std::string_view FrameAncestors; // HTML only
    };
    const std::string browser = "gzip, deflate, br";
    for (const Case& c : std::vector<Case>{
             {SeasonDataRequestPath(0, 0), true, "gzip", ""},
             {SeasonDataRequestPath(0, 0), false, "", ""}, // the blocked marker
             {std::string(LatestVersionPath), true, "", ""},
             {"/", false, "br", "'self'"},
             {"/?s=report", false, "br", "'self'"},
             {"/live/tabelle.html?liga=1", false, "br", "*"},
             {"/live/spieltag?liga=2&spieltag=3", false, "br", "*"},
             {"/nowhere", false, "", "'none'"},
             {"/live/tabelle?liga=99", false, "", "'none'"},
         }) {
        SCOPED_TRACE(c.Target);
        httplib::Headers headers = {{"Accept-Encoding", browser}};
        // Program decides between the coded agent and a browser agent. The browser agent gets the
        // blocked marker for season requests.
        headers.emplace("User-Agent", c.Program ? test::ClientAgent() : "Mozilla/5.0");
        const httplib::Result get = client->Get(c.Target, headers);
        ASSERT_TRUE(get) << httplib::to_string(get.error());
        EXPECT_EQ(get->get_header_value("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(get->get_header_value("Referrer-Policy"), "no-referrer");
        EXPECT_EQ(get->get_header_value("Content-Encoding"), c.Encoding);
        const std::string policy = get->get_header_value("Content-Security-Policy");
        // Only HTML answers carry a policy. Every other answer must have no
        // Content-Security-Policy header at all.
        if (c.FrameAncestors.empty()) {
            EXPECT_EQ(policy, "");
        } else {
            EXPECT_NE(policy.find("frame-ancestors " + std::string(c.FrameAncestors)),
                      std::string::npos)
                << policy;
            EXPECT_EQ(policy.find("script-src"), std::string::npos) << policy;
        }
        // HEAD: the same header as GET for the same form, without the body.
        const httplib::Result head = client->Head(c.Target, headers);
        ASSERT_TRUE(head);
        EXPECT_EQ(head->status, get->status);
        EXPECT_TRUE(head->body.empty());
        // Decompression is off, so GET's body is the form actually sent. HEAD's Content-Length
        // must equal its size.
        EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(get->body.size()));
        for (const char* name : {"Content-Encoding", "ETag", "Vary", "Content-Security-Policy"}) {
            EXPECT_EQ(head->get_header_value(name), get->get_header_value(name)) << name;
        }
        // Asked without codings: the plain bytes, marked as varying where a form exists.
        headers.erase("Accept-Encoding");
        const httplib::Result plain = client->Get(c.Target, headers);
        ASSERT_TRUE(plain);
        EXPECT_FALSE(plain->has_header("Content-Encoding"));
        if (!c.Encoding.empty()) {
            EXPECT_NE(plain->get_header_value("Vary").find("Accept-Encoding"), std::string::npos);
            // The compressed form must be strictly smaller than the plain bytes, or sending it
            // would gain nothing.
            EXPECT_LT(get->body.size(), plain->body.size());
            // One ETag per form where answers carry one (not the no-store season).
            if (plain->has_header("ETag")) {
                EXPECT_NE(plain->get_header_value("ETag"), get->get_header_value("ETag"));
            }
        }
    }
}

TEST_F(DataServerProcess, HundredConcurrentKeepAliveClients) {
    // 100 clients × 5 requests, so 500 successes are expected in total.
    constexpr int Clients = 100;
    constexpr int RequestsEach = 5;
    // The mutex guards connected and failures. succeeded is atomic, so it is counted without the
    // lock.
    std::mutex mutex;
    std::condition_variable allConnected;
    int connected = 0;
    std::vector<std::string> failures;
    std::atomic<int> succeeded = 0;

    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int k = 0; k < Clients; ++k) {
        threads.emplace_back([&, k] {
            const auto fail = [&](const std::string& what) {
                const std::lock_guard lock(mutex);
                failures.push_back("client " + std::to_string(k) + ": " + what);
            };
            const auto client = KeepAliveClient(server->Port());
            // Request league numbers count from 0, while ShippedSeasonText counts from 1. Client k
            // asks for league k % LeagueCapacity and compares against file number liga + 1.
            const auto liga = static_cast<eLiga>(k % LeagueCapacity);
            const httplib::Result first =
                client->Get(SeasonDataRequestPath(liga, 0), ProgramHeaders());
            const std::optional<SeasonAnswer> season =
                first ? DecodeSeason(first->body) : std::nullopt;
            if (season && season->Text == test::ShippedSeasonText(liga + 1)) {
                ++succeeded;
            } else {
                fail("season");
            }
            {
                // Every client holds its connection open at this point.
                std::unique_lock lock(mutex);
                ++connected;
                allConnected.notify_all();
                if (!allConnected.wait_for(lock, EventDeadline,
                                           [&] { return connected == Clients; })) {
                    failures.push_back("not all clients connected at once");
                }
            }
            // The further requests on the same connection: version, no new data, news,
            // an unknown page, in turn.
            const auto ask = [&](int r) {
                switch (r % 4) {
                case 0: {
                    const httplib::Result result = client->Get(std::string(LatestVersionPath));
                    return result && result->body == ProductVersion;
                }
                case 1: {
                    const httplib::Result result =
                        client->Get(SeasonDataRequestPath(liga, season ? season->Version : 0),
                                    ProgramHeaders());
                    return result && ToggleHighBit(result->body) == NoNewDataMarker;
                }
                case 2: {
                    const httplib::Result result = client->Get(std::string(NewsPath));
                    return result && result->status == 200 && !result->body.empty();
                }
                default: {
                    const httplib::Result result = client->Get("/gibt/es/nicht");
                    return result && result->status == 404;
                }
                }
            };
            for (int r = 1; r < RequestsEach; ++r) {
                if (ask(r)) {
                    ++succeeded;
                } else {
                    fail("request " + std::to_string(r));
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    // No bound on the time: that the server serves them side by side shows in every
    // client holding its connection while all the others connect.
    EXPECT_EQ(succeeded.load(), Clients * RequestsEach);
    // gtest builds this message only when the expectation fails, so front() is reached only when
    // at least one failure has been recorded.
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures, first: " << failures.front();
    std::cout << Clients * RequestsEach << " requests from " << Clients << " clients in "
              << elapsed.count() << " ms\n";
    // The server must still be up after the whole load.
    EXPECT_TRUE(server->Running());
}

TEST_F(DataServerProcess, AnswersDoNotWaitForDelayedAcknowledgements) {
    // Without TCP_NODELAY each answer on a keep-alive connection waits about 40 ms for
    // the client's delayed acknowledgement, instead of a few milliseconds. The median
    // request tells the two apart: a busy machine stretches some requests, the delay
    // stretches every one.
    constexpr int Requests = 200;
    const auto client = KeepAliveClient(server->Port());
    int succeeded = 0;
    std::vector<Clock::duration> took;
    for (int k = 0; k < Requests; ++k) {
        const auto start = Clock::now();
        const httplib::Result result = client->Get(
            SeasonDataRequestPath(static_cast<eLiga>(k % LeagueCapacity), 0), ProgramHeaders());
        took.push_back(Clock::now() - start);
        succeeded += result && result->status == 200 ? 1 : 0;
    }
    // Moves the middle element of the 200 timings into index 100 without sorting them all.
    std::nth_element(took.begin(), took.begin() + Requests / 2, took.end());
    const auto median = std::chrono::duration_cast<std::chrono::microseconds>(took[Requests / 2]);
    EXPECT_EQ(succeeded, Requests);
    // 20 ms lies between the few milliseconds of an undelayed answer and the roughly 40 ms of a
    // delayed acknowledgement.
    EXPECT_LT(median, 20ms);
    std::cout << Requests << " keep-alive requests, the median in " << median.count() << " µs\n";
}

// True when the bytes hold a whole answer: the header and Content-Length bytes.
bool IsWholeAnswer(const std::string& answer) {
    // Without the blank line that ends the header, the answer is never whole.
    const std::size_t headerEnd = answer.find("\r\n\r\n");
    if (headerEnd == std::string::npos) {
        return false;
    }
    // The search is case-sensitive. A header that is missing, or a match that lies past the end of
    // the header (inside the body), counts as no length, so the answer is whole at the blank line.
    const std::size_t length = answer.find("Content-Length: ");
    if (length == std::string::npos || length > headerEnd) {
        return true;
    }
    // 16 is the length of "Content-Length: ". Example: with the blank line found at 50 and a
    // length of 10, the answer is whole at 50 + 4 + 10 = 64 bytes.
    const auto bodyLength = std::strtoul(answer.c_str() + length + 16, nullptr, 10);
    return answer.size() >= headerEnd + 4 + bodyLength;
}

// Sends raw bytes on a fresh connection and returns the status of the answer, 0 when the
// server closed the connection without one. With halfClose the sending side is shut
// after the bytes, so the server sees the end of the request stream.
int RawExchange(int port, const std::string& bytes, bool halfClose) {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A receive time-out makes recv return after EventDeadline seconds, instead of blocking
    // forever, when the server neither answers nor closes.
    timeval timeout{EventDeadline.count(), 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return -1;
    }
    ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (halfClose) {
        ::shutdown(sock, SHUT_WR);
    }
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    // Reading stops at a whole answer, at the server's close, at an error, or at the receive
    // time-out.
    while (!IsWholeAnswer(answer) && (got = ::recv(sock, buffer, sizeof buffer, 0)) > 0) {
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(sock);
    // The status needs at least "HTTP/1.1 " plus three digits, which is 9 + 3 = 12 bytes.
    if (!answer.starts_with("HTTP/1.1 ") || answer.size() < 12) {
        return 0;
    }
    // atoi reads the three status digits at offset 9 and stops at the space after them.
    return std::atoi(answer.c_str() + 9);
}

TEST_F(DataServerProcess, MalformedRequestsNeverStopIt) {
    const std::string agent = test::ClientAgent();
    std::string manyFields;
    // 200 copies of one short field, built to go past the server's limit on header fields and draw
    // 431.
    for (int k = 0; k < 200; ++k) {
        manyFields += "X-Field: 1\r\n";
    }
    const struct {
        const char* Name;
        std::string Bytes;
        int Status;
    } cases[] = {
        {"plain", "GET /vrk/ud/news1920.php HTTP/1.1\r\nHost: x\r\n\r\n", 200},
        {"coded agent",
         "GET /vrk/ud/gd1920.php?l=3&ui=0 HTTP/1.1\r\nUser-Agent: " + agent + "\r\n\r\n", 200},
        {"garbage line", "GARBAGE\r\n\r\n", 400},
        {"binary", std::string("\0\xFF\x80\r\n\r\n", 7), 400},
        {"no version", "GET /vrk/ud/news1920.php\r\n\r\n", 400},
        {"bad escape",
         "GET /vrk/ud/gd1920.php?l=%zz&ui=1 HTTP/1.1\r\nUser-Agent: " + agent + "\r\n\r\n", 400},
        {"long path", "GET /" + std::string(7000, 'a') + " HTTP/1.1\r\n\r\n", 404},
        {"too long path", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n", 414},
        {"too long header", "GET / HTTP/1.1\r\nUser-Agent: " + std::string(9000, 'x') + "\r\n\r\n",
         431},
        {"too many fields", "GET / HTTP/1.1\r\n" + manyFields + "\r\n", 431},
        {"post", "POST /vrk/ud/gd1920.php HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc", 404},
        {"large body", "POST / HTTP/1.1\r\nContent-Length: 100000\r\n\r\nabc", 413},
        {"cut off", "GET /vrk/ud/gd1920.php?l=1&ui=0 HTTP/1.1\r\nUser-Ag", 0},
        {"nothing", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Where no answer comes, the end of the stream lets the server close at once.
        EXPECT_EQ(RawExchange(server->Port(), c.Bytes, c.Status == 0), c.Status);
        // Checked after every case, so the first request that stops the server is the one named by
        // SCOPED_TRACE.
        ASSERT_TRUE(server->Running());
    }
    // A normal season request on a new connection must still succeed after all the bad ones.
    const httplib::Result after =
        KeepAliveClient(server->Port())->Get(SeasonDataRequestPath(0, 0), ProgramHeaders());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST_F(DataServerProcess, EndsOnSignalsWithExitCodeZero) {
    // SIGINT right after starting.
    server->Signal(SIGINT);
    EXPECT_TRUE(server->EndsWithZero());

    // SIGTERM while an idle keep-alive connection stays open. Its time-out is an hour: a
    // server that waited for it would miss the deadline by far, however slow the machine.
    ServerProcess patient(
        {"--data", data.string(), "--listen", "127.0.0.1:0", "--keepalive-timeout", "3600"},
        folder.Path() / "patient.log");
    ASSERT_TRUE(patient.Listening());
    const auto client = KeepAliveClient(patient.Port());
    // After this answer the client's keep-alive connection stays open and idle while the signal
    // arrives.
    const httplib::Result news = client->Get(std::string(NewsPath));
    ASSERT_TRUE(news);
    patient.Signal(SIGTERM);
    EXPECT_TRUE(patient.EndsWithZero());
}

TEST(DataServerCommandLine, BadOptionsExitWithTwo) {
    const test::TempFolder folder;
    // In order: --data without its value, an unknown option, a --listen address without a port,
    // and a --data folder that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {"--data"},
        {"--bogus"},
        {"--data", folder.Path().string(), "--listen", "127.0.0.1"},
        {"--data", (folder.Path() / "nowhere").string()},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? std::string("(none)") : arguments.back());
        ServerProcess process(arguments, folder.Path() / "usage.log");
        // Port 0 here means the process never reported a listening port.
        EXPECT_EQ(process.Port(), 0);
        const std::optional<int> status = process.WaitForExit();
        ASSERT_TRUE(status) << process.Report();
        // WIFEXITED rules out death by a signal before the exit code is read.
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 2);
        // The usage text goes to the same log file that the process's output goes to.
        const std::string usage = test::FileBytes(folder.Path() / "usage.log");
        EXPECT_NE(usage.find("usage: vrk-dataserver [--data"), std::string::npos) << usage;
    }
}

// One request on the plain TCP answer: the bytes sent, then every piece read until the
// server closes (or the deadline passes).
struct TcpExchange {
    // The size of each recv in order. This is what test::EndIndex checks, and what shows whether
    // the answer came in pieces.
    std::vector<std::size_t> Pieces;
    std::string Text;
    // True only when recv returned 0. A receive error or the deadline leaves it false.
    bool Closed = false; // the server ended the stream
    // Measured from before connect until reading stops.
    Clock::duration Took{};
};

// When the connection cannot be made, the returned exchange is empty with Closed false, so the
// tests' checks fail.
TcpExchange AskTcp(int port, const std::string& request, bool halfClose) {
    TcpExchange exchange;
    const auto start = Clock::now();
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(sock);
        return exchange;
    }
    ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    if (halfClose) {
        ::shutdown(sock, SHUT_WR);
    }
    // The deadline counts from before connect, so connecting counts toward it.
    const auto deadline = start + EventDeadline;
    char buffer[65536];
    while (Clock::now() < deadline) {
        pollfd wait{sock, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // One extra millisecond keeps a remainder under 1 ms from becoming a zero time-out that
        // returns at once. A time-out or an interrupted poll goes back to the deadline check.
        if (::poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0) {
            continue;
        }
        // A read of 0 bytes is the server's orderly close. A negative value is an error and leaves
        // Closed false.
        const ssize_t got = ::recv(sock, buffer, sizeof buffer, 0);
        if (got <= 0) {
            exchange.Closed = got == 0;
            break;
        }
        exchange.Pieces.push_back(static_cast<std::size_t>(got));
        exchange.Text.append(buffer, static_cast<std::size_t>(got));
    }
    exchange.Took = Clock::now() - start;
    ::close(sock);
    return exchange;
}

// The plain TCP answer's limits in the server: the request byte must come within the
// first, the whole answer within the second.
constexpr auto TcpRequestTimeout = 5s;
constexpr auto TcpAnswerTimeout = 10s;

class DataServerTcpProcess : public ::testing::Test {
protected:
    void SetUp() override {
        data = folder.CopyShippedData();
        // With liga3.txt gone, league 3 has no file, which gives the "league without a file" case
        // and the " tcp 3 not-found" log line.
        std::filesystem::remove(data / "liga3.txt");
        server = std::make_unique<ServerProcess>(std::vector<std::string>{"--data", data.string(),
                                                                          "--listen", "127.0.0.1:0",
                                                                          "--tcp", "127.0.0.1:0"},
                                                 folder.Path() / "server.log");
        ASSERT_TRUE(server->Listening());
        // After Listening, the server's next output line names the TCP port. The number after the
        // prefix is that port.
        const std::string line = server->NextLine();
        constexpr std::string_view prefix = "listening on tcp://127.0.0.1:";
        ASSERT_TRUE(line.starts_with(prefix)) << line << server->Report();
        tcpPort = std::atoi(line.c_str() + prefix.size());
        ASSERT_GT(tcpPort, 0);
    }

    test::TempFolder folder;
    std::filesystem::path data;
    std::unique_ptr<ServerProcess> server;
    int tcpPort = 0;
};

TEST_F(DataServerTcpProcess, AnswersManyClientsAtOnceInPiecesEndingWithAShorterOne) {
    constexpr int Clients = 49; // seven leagues, seven clients each
    std::vector<TcpExchange> exchanges(Clients);
    std::vector<int> numbers(Clients);
    std::vector<std::thread> threads;
    for (int k = 0; k < Clients; ++k) {
        // League 3 is skipped because its file was removed in SetUp. Each client sends its league
        // number as one raw byte.
        numbers[k] = std::array{1, 2, 4, 5, 6, 7, 8}[static_cast<std::size_t>(k % 7)];
        threads.emplace_back([&, k] {
            // Each thread writes only its own element, and join comes before any reading, so
            // exchanges needs no lock.
            exchanges[k] = AskTcp(tcpPort, std::string(1, static_cast<char>(numbers[k])), false);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int k = 0; k < Clients; ++k) {
        SCOPED_TRACE("client " + std::to_string(k) + ", league " + std::to_string(numbers[k]));
        const TcpExchange& exchange = exchanges[k];
        EXPECT_EQ(exchange.Text, test::ShippedSeasonText(numbers[k]));
        EXPECT_TRUE(exchange.Closed);
        ASSERT_FALSE(exchange.Pieces.empty());
        // What the client sees: more than one piece, the end exactly at the last.
        EXPECT_GT(exchange.Pieces.size(), 1u);
        // test::EndIndex, applied to the piece sizes, must point at the last piece and no earlier
        // one.
        EXPECT_EQ(test::EndIndex(exchange.Pieces), static_cast<int>(exchange.Pieces.size()) - 1);
        // Side by side: one after another, 49 answers of paced pieces would take over
        // half a minute.
        EXPECT_LT(exchange.Took, TcpAnswerTimeout);
    }
    EXPECT_TRUE(server->Running());
}

TEST_F(DataServerTcpProcess, ClosesOnAnythingButALeagueAndKeepsServing) {
    // A client that says nothing is closed after the request time-out.
    TcpExchange silent;
    // Runs beside the other cases, since this exchange takes the full request time-out while they
    // finish at once.
    std::thread silence([&] { silent = AskTcp(tcpPort, "", false); });

    const struct {
        const char* Name;
        std::string Request;
        bool HalfClose;
        std::string Answer;
    } cases[] = {
        {"zero", std::string(1, '\0'), false, ""},
        {"nine", "\x09", false, ""},
        {"high byte", "\xFF", false, ""},
        {"digit one", "1", false, ""},
        {"league without a file", "\x03", false, ""},
        {"nothing, then the end", "", true, ""},
        {"league and more bytes", "\x01" + std::string(3000, 'x'), false,
         test::ShippedSeasonText(1)},
        {"league, then the end", "\x08", true, test::ShippedSeasonText(8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TcpExchange exchange = AskTcp(tcpPort, c.Request, c.HalfClose);
        EXPECT_EQ(exchange.Text, c.Answer);
        EXPECT_TRUE(exchange.Closed);
        EXPECT_LT(exchange.Took, TcpRequestTimeout) << "closed at once, not by the time-out";
        ASSERT_TRUE(server->Running());
    }
    silence.join();
    EXPECT_TRUE(silent.Text.empty());
    EXPECT_TRUE(silent.Closed);
    // The server must not close a silent client well before the time-out, nor long after it.
    EXPECT_GE(silent.Took, TcpRequestTimeout - 500ms);
    EXPECT_LT(silent.Took, TcpRequestTimeout + test::TimerSlack);

    // HTTP goes on as before.
    const httplib::Result season =
        KeepAliveClient(server->Port())->Get(SeasonDataRequestPath(0, 0), ProgramHeaders());
    ASSERT_TRUE(season);
    EXPECT_EQ(season->status, 200);

    // The log is read only after the clean exit, for the same reason as in the first test.
    server->Signal(SIGTERM);
    EXPECT_TRUE(server->EndsWithZero());
    const std::string log = test::FileBytes(folder.Path() / "server.log");
    // The log names the byte by its decimal value: '1' appears as 49, and "-" stands for no byte
    // at all.
    for (const char* expected :
         {" tcp 1 season", " tcp 8 season", " tcp 9 bad-request", " tcp 0 bad-request",
          " tcp 49 bad-request", " tcp 3 not-found", " tcp - bad-request"}) {
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
    }
}

} // namespace
} // namespace vrk
