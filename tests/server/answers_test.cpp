// The data server's request handling, without sockets: every path, the client check,
// the data version and the error answers, on the shipped data folder.

#include "answers/answers.h"
#include "core/net/protocol.h"
#include "core/season/cp1252.h"
#include "core/season/text_coding.h"
#include "core/support/product.h"
#include "server/server_test_support.h"
#include "support/test_support.h"

#include <charconv>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace vrk {
namespace {

// Holds the two halves that DecodeSeasonAnswer splits off. Version stays 0 when no separator is
// found, so the later EXPECT_GT(split.Version, 0) fails as well.
struct SplitSeasonAnswer {
    std::string Text;
    std::int32_t Version = 0;
};

// Decodes a season answer into its text and data version; fails the test when the
// answer does not end with "<>" and a decimal number.
SplitSeasonAnswer DecodeSeasonAnswer(std::string_view body) {
    // The body travels with its high bit flipped. Flipping it again gives the plain text, and the
    // tests also use ToggleHighBit to code plain agents and markers.
    const std::string plain = ToggleHighBit(body);
    // rfind takes the last separator, so a "<>" inside the season text stays in Text. For example,
    // "a<>b<>42" splits into "a<>b" and 42.
    const std::size_t separator = plain.rfind(VersionSeparator);
    SplitSeasonAnswer split;
    if (separator == std::string::npos) {
        ADD_FAILURE() << "no separator in the answer";
        return split;
    }
    split.Text = plain.substr(0, separator);
    const std::string digits = plain.substr(separator + VersionSeparator.size());
    // from_chars accepts no sign or whitespace and stops at the first non-digit. The check below
    // requires at least one digit and that every character was consumed, so "42x" fails.
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), split.Version);
    EXPECT_TRUE(error == std::errc() && end == digits.data() + digits.size() && !digits.empty())
        << "version text '" << digits << "'";
    return split;
}

// The first line of a UTF-8 file without CR, in Windows-1252.
std::string FirstFileLine(std::string_view name) {
    // Binary mode lets a CRLF line end reach getline unchanged; the trailing CR is then removed by
    // hand.
    std::ifstream in(test::ShippedDataFolder() / name, std::ios::binary);
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    // The server's text answers are in Windows-1252, so the file's UTF-8 line is converted before
    // it is compared.
    return Utf8ToCp1252(line);
}

// gtest builds a fresh fixture for each test, so the shipped data folder is loaded again for every
// test.
class DataServerAnswers : public ::testing::Test {
protected:
    // The target is split into path and query as a request line would carry them. A nullopt agent
    // means the request has no agent header at all.
    Reply Ask(std::string_view target, std::optional<std::string_view> agent) const {
        const auto [path, query] = test::SplitTarget(target);
        return AnswerRequest(answers, path, query, RequestHeaders{.Agent = agent});
    }
    // Season requests always carry the program's own agent, because any other agent gets the
    // blocked answer.
    Reply AskSeason(eLiga liga, std::int32_t clientVersion) const {
        return Ask(SeasonDataRequestPath(liga, clientVersion), programAgent);
    }

    const Answers answers = LoadAnswers(test::ShippedDataFolder());
    const std::string programAgent = test::ClientAgent();
};

TEST_F(DataServerAnswers, SeasonAnswerOfEveryLeagueIsTheShippedTextAndItsVersion) {
    // Equal texts share a version, different texts do not.
    std::map<std::string, std::int32_t> versionOfText;
    std::set<std::int32_t> versions;
    // Client version 0 is never a current version here, so each league answers with its full
    // season.
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        SCOPED_TRACE(liga);
        const Reply reply = AskSeason(liga, 0);
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Kind, AnswerKind::Season);
        EXPECT_EQ(reply.ContentType, "text/plain; charset=windows-1252");
        const SplitSeasonAnswer split = DecodeSeasonAnswer(reply.Body);
        // ShippedSeasonText is one-based: league index liga serves file number liga + 1.
        EXPECT_EQ(split.Text, test::ShippedSeasonText(liga + 1));
        EXPECT_GT(split.Version, 0);
        // The version must be the hash of exactly the text that was served.
        EXPECT_EQ(split.Version, SeasonDataVersion(split.Text));
        // emplace keeps the first version seen for a text, so a repeated text has its version
        // compared against that first one.
        const auto [known, added] = versionOfText.emplace(split.Text, split.Version);
        EXPECT_EQ(known->second, split.Version);
        versions.insert(split.Version);
    }
    // With the map check above, equal counts mean distinct texts map to distinct versions, so no
    // two shipped seasons collide.
    EXPECT_EQ(versions.size(), versionOfText.size());
    EXPECT_EQ(versions.size(), 8u); // every league has a season of its own
}

TEST_F(DataServerAnswers, NoNewDataOnlyForTheCurrentVersionOfThatLeague) {
    // The current versions of leagues 0 and 1 are read from full answers to client version 0.
    const std::int32_t first = DecodeSeasonAnswer(AskSeason(0, 0).Body).Version;
    const std::int32_t second = DecodeSeasonAnswer(AskSeason(1, 0).Body).Version;

    const Reply current = AskSeason(0, first);
    EXPECT_EQ(current.Status, 200);
    EXPECT_EQ(current.Kind, AnswerKind::NoNewData);
    EXPECT_EQ(ToggleHighBit(current.Body), NoNewDataMarker);

    // Every value other than league 0's exact current version gets the full season. That includes
    // both neighbours, league 1's version, the negated version and 0.
    for (const std::int32_t other : {first - 1, first + 1, second, -first, 0}) {
        SCOPED_TRACE(other);
        const Reply reply = AskSeason(0, other);
        EXPECT_EQ(reply.Kind, AnswerKind::Season);
        EXPECT_EQ(DecodeSeasonAnswer(reply.Body).Version, first);
    }
    // Leading zeros still name the same number.
    EXPECT_EQ(Ask("/vrk/ud/gd1920.php?l=01&ui=00" + std::to_string(first), programAgent).Kind,
              AnswerKind::NoNewData);
}

TEST_F(DataServerAnswers, SeasonDataOnlyForTheProgramsAgent) {
    // Each agent here makes a season request answer with the blocked marker instead of data.
    const struct {
        const char* Name;
        std::optional<std::string> Agent;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", std::string()},
        {"not coded", PlainAgentText(1593264000, 10, "00-1A-2B-3C-4D-5E", "PC")},
        {"browser", std::string("Mozilla/5.0 (X11; Linux x86_64)")},
        {"foreign coded", ToggleHighBit("Wget/1.21")},
        {"prefix cut", ToggleHighBit(AgentPrefix.substr(0, AgentPrefix.size() - 1))},
        {"prefix altered", ToggleHighBit("VRK1819-1593264000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // League index 2 is used for every case; the agent is the only thing that changes.
        const auto [path, query] = test::SplitTarget(SeasonDataRequestPath(2, 0));
        const Reply reply = AnswerRequest(answers, path, query, RequestHeaders{.Agent = c.Agent});
        // A blocked client still gets status 200; only Kind and the coded marker body set it
        // apart.
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Kind, AnswerKind::Blocked);
        EXPECT_EQ(ToggleHighBit(reply.Body), BlockedClientMarker);
    }
    // The bare prefix is enough; the other requests do not look at the agent.
    EXPECT_EQ(Ask(SeasonDataRequestPath(2, 0), ToggleHighBit(AgentPrefix)).Kind,
              AnswerKind::Season);
    EXPECT_EQ(Ask(NewsPath, std::nullopt).Kind, AnswerKind::News);
    EXPECT_EQ(Ask(LatestVersionPath, "Mozilla/5.0").Kind, AnswerKind::Version);
}

TEST_F(DataServerAnswers, ProgramInformationAndNews) {
    const Reply version = Ask(LatestVersionPath, programAgent);
    EXPECT_EQ(version.Status, 200);
    EXPECT_EQ(version.Kind, AnswerKind::Version);
    // The version body is the product version as is, not high-bit coded like the season and news
    // answers.
    EXPECT_EQ(version.Body, ProductVersion);

    const Reply history = Ask(HistoryPath, programAgent);
    EXPECT_EQ(history.Status, 200);
    EXPECT_EQ(history.Kind, AnswerKind::History);
    // The expected history is the file's lines in Windows-1252, joined by single "\n". getline
    // leaves no newline after the last line, matching the checks below.
    std::ifstream historyFile(test::ShippedDataFolder() / HistoryFileName);
    std::string expected;
    for (std::string line; std::getline(historyFile, line);) {
        expected += (expected.empty() ? "" : "\n") + Utf8ToCp1252(line);
    }
    EXPECT_EQ(history.Body, expected);
    // The history must name the current product version and hold at least three lines.
    EXPECT_NE(history.Body.find(ProductVersion), std::string_view::npos);
    EXPECT_GE(std::count(history.Body.begin(), history.Body.end(), '\n'), 2);
    EXPECT_EQ(history.Body.find('\r'), std::string_view::npos);
    EXPECT_FALSE(history.Body.ends_with('\n'));

    const Reply download = Ask(DownloadLinkPath, programAgent);
    EXPECT_EQ(download.Kind, AnswerKind::Download);
    // The download answer is the download file's first line, uncoded.
    EXPECT_EQ(download.Body, FirstFileLine(DownloadFileName));
    // The shipped address names the server's own download page, whatever its base.
    for (const std::string_view base : {"http://127.0.0.1:8019", "https://example.net/vrk/"}) {
        // Whether the base has a port or a path with a trailing slash, resolving the served text
        // against it gives the server's download page.
        EXPECT_EQ(ResolveServerAddress(base, download.Body), DownloadPageAddress(base));
    }

    const Reply news = Ask(NewsPath, programAgent);
    EXPECT_EQ(news.Status, 200);
    EXPECT_EQ(news.Kind, AnswerKind::News);
    // News is high-bit coded like a season answer, so it is decoded before the comparison.
    EXPECT_EQ(ToggleHighBit(news.Body), FirstFileLine(NewsFileName));
    EXPECT_NE(ToggleHighBit(news.Body).find("2019/2020"), std::string::npos);

    for (const Reply& reply : {version, history, download, news}) {
        EXPECT_EQ(reply.ContentType, TextContentType);
        EXPECT_FALSE(reply.Body.ends_with('\n'));
    }
}

// Well-formed values on an unknown or out-of-range target give 404, such as l=0, l=9, a number too
// large for any type, or an unknown s. A malformed, missing, repeated or extra query parameter on
// a known path gives 400. Paths match exactly, so a changed case, a trailing slash or ".." gives
// 404.
TEST_F(DataServerAnswers, UnknownAndMalformedRequests) {
    const struct {
        const char* Target;
        int Status;
    } cases[] = {
        {"/vrk/ud/gd1920.php?l=0&ui=1", 404},
        {"/vrk/ud/gd1920.php?l=9&ui=1", 404},
        {"/vrk/ud/gd1920.php?l=-1&ui=1", 404},
        {"/vrk/ud/gd1920.php?l=99999999999999999999999&ui=1", 404},
        {"/vrk/ud/gd1920.php?l=abc&ui=1", 400},
        {"/vrk/ud/gd1920.php?l=&ui=1", 400},
        {"/vrk/ud/gd1920.php?l=1x&ui=1", 400},
        {"/vrk/ud/gd1920.php?l=+1&ui=1", 400},
        {"/vrk/ud/gd1920.php?l=1", 400},
        {"/vrk/ud/gd1920.php?l=1&ui=abc", 400},
        {"/vrk/ud/gd1920.php?l=1&ui=", 400},
        {"/vrk/ud/gd1920.php?ui=1", 400},
        {"/vrk/ud/gd1920.php", 400},
        {"/vrk/ud/gd1920.php?l=1&ui=1&x=1", 400},
        {"/vrk/ud/gd1920.php?l=1&l=2&ui=1", 400},
        {"/vrk/dl/fw1920.php?s=3", 404},
        {"/vrk/dl/fw1920.php?s=-1", 404},
        {"/vrk/dl/fw1920.php?s=abc", 400},
        {"/vrk/dl/fw1920.php", 400},
        {"/vrk/dl/fw1920.php?t=2", 400},
        {"/vrk/dl/fw1920.php?s=2&s=1", 400},
        {"/vrk/dl/fw1920.php?s=2&x=", 400},
        {"/vrk/ud/news1920.php?x=1", 400},
        {"/?s=0", 404},
        {"/?s=report&s=download", 404},
        {"/?s=", 404},
        {"/index.html", 404},
        {"/i/", 404},
        {"/i/t/a/0.gif", 404},
        {"/i/../i/n.gif", 404},
        {"/vrk/ud/gd1920.PHP?l=1&ui=1", 404},
        {"/vrk/ud/gd1920.php/?l=1&ui=1", 404},
        {"/vrk/ud/news1920.php/..", 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        const Reply reply = Ask(c.Target, programAgent);
        EXPECT_EQ(reply.Status, c.Status);
        // The kind follows the status alone: 404 is NotFound and every other case here is
        // BadRequest.
        EXPECT_EQ(reply.Kind, c.Status == 404 ? AnswerKind::NotFound : AnswerKind::BadRequest);
        EXPECT_EQ(reply.ContentType, PageContentType);
        // In the first line: the program cuts some answers there before it looks.
        EXPECT_NE(reply.Body.substr(0, reply.Body.find('\n')).find(PageNotFoundText),
                  std::string_view::npos);
        EXPECT_TRUE(reply.Body.starts_with("<!DOCTYPE html>"));
    }
}

TEST_F(DataServerAnswers, MissingFilesAnswerNotFound) {
    // A default-constructed Answers holds no files, so every path, including each league's season
    // request, answers 404 rather than an empty 200.
    const Answers none;
    std::vector<std::string> targets = {std::string(LatestVersionPath), std::string(HistoryPath),
                                        std::string(DownloadLinkPath), std::string(NewsPath)};
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        targets.push_back(SeasonDataRequestPath(liga, 0));
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const auto [path, query] = test::SplitTarget(target);
        const Reply reply = AnswerRequest(none, path, query, RequestHeaders{.Agent = programAgent});
        EXPECT_EQ(reply.Status, 404);
        EXPECT_EQ(reply.Kind, AnswerKind::NotFound);
        EXPECT_NE(reply.Body.find(PageNotFoundText), std::string_view::npos);
    }
}

// The table shows how the file's first line is resolved. It is trimmed of trailing space and CR,
// then joined to the base with a '/' ("dl/vrk.deb" under ".../vrk" gives ".../vrk/dl/vrk.deb"). A
// leading '/' replaces the base's path, an absolute http(s) address stays as it is, and with no
// base the text is kept.
TEST(DataServerFiles, DownloadAddressIsAbsoluteOnceTheBaseIsKnown) {
    const struct {
        const char* File;
        const char* Base;
        const char* Answer;
    } cases[] = {
        {"?s=download\n", "", "?s=download"}, // no base yet: the file's text
        {"?s=download\n", "http://127.0.0.1:8019", "http://127.0.0.1:8019/?s=download"},
        {"?s=download \r\n", "https://vrk.example.net/vrk",
         "https://vrk.example.net/vrk/?s=download"},
        {"dl/vrk.deb", "https://vrk.example.net/vrk", "https://vrk.example.net/vrk/dl/vrk.deb"},
        {"/dl/vrk.deb", "https://vrk.example.net/vrk", "https://vrk.example.net/dl/vrk.deb"},
        {"https://downloads.example.net/vrk/\n", "http://127.0.0.1:8019",
         "https://downloads.example.net/vrk/"},
        {"http://downloads.example.net/?s=download", "https://vrk.example.net",
         "http://downloads.example.net/?s=download"},
        {"\n", "http://127.0.0.1:8019", ""}, // nothing to open stays nothing
    };
    const auto [path, query] = test::SplitTarget(DownloadLinkPath);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " at " + c.Base);
        const test::TempFolder folder;
        folder.Write(DownloadFileName, c.File);
        // LoadAnswers is given the temporary folder, an empty second argument and the case's base.
        const Answers answers = LoadAnswers(folder.Path(), {}, c.Base);
        // Empty headers: the download answer does not look at the agent.
        const Reply reply = AnswerRequest(answers, path, query, {});
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Kind, AnswerKind::Download);
        EXPECT_EQ(reply.Body, c.Answer);
    }
}

// JoinSeasonLines joins lines with ';', drops empty lines, including a line that is only CR, and
// removes one CR at each line end. A line holding only a space is kept.
TEST(DataServerFiles, SeasonLines) {
    const struct {
        const char* File;
        const char* Text;
    } cases[] = {
        {"", ""},
        {"1|a", "1|a"},
        {"1|a\n2|b\n", "1|a;2|b"},
        {"1|a\r\n2|b\r\n", "1|a;2|b"},
        {"1|a\r\n2|b", "1|a;2|b"},
        {"\n\n1|a\n\n\r\n2|b\n\n", "1|a;2|b"},
        {"\r\n", ""},
        {"1|a\r\r\n", "1|a\r"}, // only the line end's CR goes
        {" \n1|a", " ;1|a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(JoinSeasonLines(c.File), c.Text);
    }
}

// FirstLineText trims trailing whitespace from the first line: "2.5.0 \t\r\n" gives "2.5.0".
// MultiLineText keeps spaces inside lines, turns CRLF into LF and drops trailing empty lines but
// keeps inner ones, so "a\r\n\r\nb" gives "a\n\nb". Both convert to Windows-1252, and the last
// case expects "?" for its final character.
TEST(DataServerFiles, TextFiles) {
    const struct {
        const char* File;
        const char* FirstLine;
        const char* AllLines;
    } cases[] = {
        {"", "", ""},
        {"2.5.0", "2.5.0", "2.5.0"},
        {"2.5.0\n", "2.5.0", "2.5.0"},
        {"2.5.0 \t\r\nrest\r\n", "2.5.0", "2.5.0 \t\nrest"},
        {"\xEF\xBB\xBF"
         "S\xC3\xBC"
         "dwest\n\n",
         "S\xFC"
         "dwest",
         "S\xFC"
         "dwest"},
        {"a\r\n\r\nb\r\n\r\n\r\n", "a", "a\n\nb"},
        {"\xE2\x82\xAC 5\n\xE2\x9C\x93", "\x80 5", "\x80 5\n?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        EXPECT_EQ(FirstLineText(c.File), c.FirstLine);
        EXPECT_EQ(MultiLineText(c.File), c.AllLines);
    }
}

TEST(DataServerFiles, DataVersionIsFnv1aOfTheTextIn31Bits) {
    // Published FNV-1a 32-bit test vectors, masked to 31 bits.
    EXPECT_EQ(SeasonDataVersion(""), 0x811C9DC5 & 0x7FFFFFFF);
    EXPECT_EQ(SeasonDataVersion("a"), 0xE40C292C & 0x7FFFFFFF);
    EXPECT_EQ(SeasonDataVersion("foobar"), 0xBF9CF968 & 0x7FFFFFFF);

    // One changed goal in a real season gives another version; the same text the same.
    std::string text = test::ShippedSeasonText(1);
    const std::int32_t original = SeasonDataVersion(text);
    EXPECT_EQ(SeasonDataVersion(std::string(text)), original);
    // goal + 1 is the first '2' after the bar, so "|2|2" becomes "|3|2": one goal changed.
    const std::size_t goal = text.find("|2|2");
    ASSERT_NE(goal, std::string::npos);
    text[goal + 1] = '3';
    EXPECT_NE(SeasonDataVersion(text), original);
    // Masking to 31 bits keeps every version a positive int32 here.
    EXPECT_GT(SeasonDataVersion(text), 0);
}

TEST(DataServerFiles, LeagueAnswerCarriesTextAndVersion) {
    // The answer stores the hash of the raw text and the coded text "text<>version", the form
    // DecodeSeasonAnswer splits.
    const LeagueAnswer answer = MakeLeagueAnswer("1|1608192030|5|12|2|2");
    EXPECT_EQ(answer.DataVersion, SeasonDataVersion("1|1608192030|5|12|2|2"));
    EXPECT_EQ(ToggleHighBit(answer.Coded),
              "1|1608192030|5|12|2|2<>" + std::to_string(answer.DataVersion));
}

TEST(DataServerFiles, KindNames) {
    const struct {
        AnswerKind Kind;
        const char* Name;
    } cases[] = {
        {AnswerKind::Season, "season"},
        {AnswerKind::NoNewData, "no-new-data"},
        {AnswerKind::Blocked, "blocked"},
        {AnswerKind::Version, "version"},
        {AnswerKind::History, "history"},
        {AnswerKind::Download, "download"},
        {AnswerKind::News, "news"},
        {AnswerKind::NotFound, "not-found"},
        {AnswerKind::BadRequest, "bad-request"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnswerKindName(c.Kind), c.Name);
    }
}

} // namespace
} // namespace vrk
