/*
 * Drives the league data refresh through a scripted fetcher that hands out queued answers front
 * first and records every requested path, so each test can check what was asked, what reached the
 * parser, what was shown and what was saved. The fixture bundles the fetcher, an in-memory
 * settings store, recorded messages and progress, the match store, standings and options into a
 * RefreshContext with a fixed date of 1 Aug 2020. StoreCopy saves a known league beforehand and
 * keeps its raw settings value, so a test can tell whether a refresh reloaded, overwrote or left
 * that copy alone. Answers left in the queue carry over to the next request, so each step pushes
 * only what it expects to be consumed.
 */
#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/net/protocol.h"
#include "core/season/catalogue.h"
#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/options.h"
#include "core/support/settings.h"
#include "support/test_support.h"

#include <deque>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// Answers requests from a script, as bytes on the wire, and records the paths.
class ScriptedFetcher final : public PageFetcher {
public:
    // Every path is recorded, even when the script is empty. An empty script returns the fallback
    // untouched, which the tests use as an unreachable server. A scripted body goes through the
    // same FinishFetchedText rules as a real transfer and is never marked failed.
    std::string FetchPage(std::string_view path, bool firstLineOnly,
                          std::string_view fallback) override {
        Paths.emplace_back(path);
        if (Answers.empty()) {
            return std::string(fallback);
        }
        std::string body = Answers.front();
        Answers.pop_front();
        return FinishFetchedText(body, false, firstLineOnly, fallback);
    }
    // Reports a connection in every case, so an unreachable server is modelled only by an empty
    // script.
    bool IsOnline() override { return true; }

    // A season data answer as the server codes it.
    void AnswerCoded(const std::string& decoded) { Answers.push_back(ToggleHighBit(decoded)); }

    // Bodies handed out front first, one per FetchPage call; pushing here directly skips the
    // coding that AnswerCoded applies.
    std::deque<std::string> Answers;
    // Every requested path in call order, including the requests answered with the fallback.
    std::vector<std::string> Paths;
};

// Two records separated by ';' with fields separated by '|'; the tests append '<>' and a version
// to it, and expect the part before '<>' to reach the parser.
const std::string SeasonText = "1|1608192030|5|12|2|0;1|1708191530|0|7|1|1";

class DataRefreshTest : public ::testing::Test {
protected:
    // A new context is built per call, with the date fixed at 1 Aug 2020.
    RefreshContext Context() {
        return RefreshContext{fetcher, settings, messages, progress,
                              matches, table,    options,  test::MakeDate(2020, 8, 1)};
    }
    // A stored copy of league `liga` holding one 5:5 on matchday 1.
    void StoreCopy(eLiga liga) {
        MatchStore stored;
        // The middle index is the league, as the later reads matches(0, 2, 0) and matches(0, 0, 0)
        // show.
        stored(0, liga, 0) = MatchRecord{"Heim", "Gast", 5, 5, true, "01.08.19 15:30"};
        // ASSERT_TRUE inside a void helper returns only from the helper, not from the calling
        // test.
        ASSERT_TRUE(SaveLeagueData(settings, stored, liga));
        // Raw saved value under key "19" plus the league (for example "190" for league 0), used
        // later to prove a failed refresh saved nothing.
        storedValue = settings.ReadSetting(SectionData, LeagueKey("19", liga));
    }

    ScriptedFetcher fetcher;
    MemorySettingsStore settings;
    test::RecordingMessages messages;
    test::RecordingProgress progress;
    MatchStore matches;
    StandingsTable table;
    OptionValues options;
    std::string storedValue;
};

// Only a single trailing '<>' followed by a number is taken as the data version. In every case the
// text before '<>' still reaches the parser, and key "19u3" is written only when a version was
// taken.
TEST_F(DataRefreshTest, VersionBehindTheSeasonText) {
    const struct {
        const char* Name;
        std::string Answer;
        std::int32_t Version; // DataVersion(3) afterwards
        std::string Parsed;   // what reaches the parser
    } cases[] = {
        {"one version", SeasonText + "<>17", 17, SeasonText},
        {"two separators", SeasonText + "<>17<>18", -1, SeasonText},
        {"none", SeasonText, -1, SeasonText},
        {"not a number", SeasonText + "<>x", -1, SeasonText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Options and settings are reset per case, so a version left by an earlier case cannot
        // pass for this case's result.
        options = OptionValues{};
        settings = MemorySettingsStore{};
        fetcher.AnswerCoded(c.Answer);
        auto context = Context();
        // League index 3; the path checked below carries l=4, the index plus one.
        EXPECT_EQ(RequestLeagueData(context, 3, -1), c.Parsed);
        EXPECT_EQ(options.DataVersion[3], c.Version);
        EXPECT_EQ(settings.ReadSetting(SectionData, "19u3", "none"),
                  c.Version == -1 ? "none" : std::to_string(c.Version));
    }
    // Only the first request's path is checked, since every case asks for the same league and user
    // id.
    EXPECT_EQ(fetcher.Paths.front(), "/vrk/ud/gd1920.php?l=4&ui=-1");
    EXPECT_EQ(progress.Texts.front(), "Download...");
}

TEST_F(DataRefreshTest, DownloadResultsAndMessages) {
    const struct {
        const char* Name;
        // Whether the answer is sent through ToggleHighBit, the way the server codes season data.
        bool Coded;
        std::string Answer; // decoded answer, or raw when not coded
        DownloadResult Result;
        std::string Message;
    } cases[] = {
        {"season text", true, SeasonText + "<>5", DownloadResult::Parsed, ""},
        {"nothing new", true, std::string(NoNewDataMarker), DownloadResult::NoNewData, ""},
        {"blocked client", true, std::string(BlockedClientMarker), DownloadResult::Failed,
         AnonymiserMessage()},
        {"no connection", false, "", DownloadResult::Failed, ConnectionMessage()},
        {"page not found", false, "<html>Seite nicht gefunden</html>", DownloadResult::Failed,
         ConnectionMessage()},
        {"damaged text", true, "1||x|2||", DownloadResult::Failed, DamagedDownloadMessage()},
        {"an error page on the way", false, "<html><body>Proxy-Fehler 502</body></html>",
         DownloadResult::Failed, DamagedDownloadMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared per case so the size check counts only this case's messages.
        messages.Shown.clear();
        if (c.Coded) {
            fetcher.AnswerCoded(c.Answer);
        } else if (!c.Answer.empty()) {
            // Raw answers arrive as they are. The page containing 'Seite nicht gefunden' is turned
            // into the fallback by FinishFetchedText and reports like no connection, while any
            // other HTML page counts as damaged data.
            fetcher.Answers.push_back(c.Answer);
        }
        auto context = Context();
        EXPECT_EQ(DownloadLeague(context, 0, -1), c.Result);
        if (c.Message.empty()) {
            EXPECT_TRUE(messages.Shown.empty());
        } else {
            ASSERT_EQ(messages.Shown.size(), 1u);
            EXPECT_EQ(messages.Shown[0].Text, c.Message);
            // Every failure message is shown with an empty title.
            EXPECT_EQ(messages.Shown[0].Title, "");
        }
    }
    // The support the message names: the mail address when there is one, else the button
    // that opens the report page.
    Deployment site{};
    // With no support mail set, the message points to the report menu entry; the quote marks and
    // letters are single Windows-1252 bytes.
    EXPECT_TRUE(AnonymiserMessage(site).ends_with("wenden Sie sich hierzu bitte \xFC"
                                                  "ber \x84"
                                                  "Fehler melden...\x93 an den Support."));
    // Once a support mail is set, the message ends with it in parentheses instead.
    site.SupportMail = "hilfe@verein.example.net";
    EXPECT_TRUE(AnonymiserMessage(site).ends_with(
        "bitte per Mail an den Support (hilfe@verein.example.net)."));
    // The connection message has an empty CR LF line before its second sentence.
    EXPECT_NE(ConnectionMessage().find("herstellen.\r\n\r\nBitte pr\xFC"
                                       "fen"),
              std::string::npos);
}

// A coded answer with a broken second record and an uncoded maintenance page must both fail.
// Neither may touch the in-memory league or the saved copy.
TEST_F(DataRefreshTest, DamagedDataNeverReplaceTheLeague) {
    StoreCopy(0);
    // The in-memory league holds a 1:0 under the same names, so a parsed record would show up as a
    // different home team.
    matches(0, 0, 0) = MatchRecord{"Heim", "Gast", 1, 0, true, "01.08.19 15:30"};
    // The first answer is coded here by hand because push_back skips AnswerCoded.
    for (const std::string& answer :
         {ToggleHighBit("1|1608192030|5|12|2|0;1||x|1||"), std::string("<h1>Wartung</h1>")}) {
        fetcher.Answers.push_back(answer);
        auto context = Context();
        EXPECT_FALSE(RefreshLeague(context, 0, true, -1));
        EXPECT_EQ(matches(0, 0, 0).HomeTeam, "Heim");
        EXPECT_EQ(settings.ReadSetting(SectionData, "190"), storedValue) << "nothing saved";
    }
}

// The pass-through marker counts as parsed yet leaves the record with no team and no result.
TEST_F(DataRefreshTest, PassThroughMarkerClearsTheLeague) {
    matches(0, 0, 0) = MatchRecord{"Heim", "Gast", 1, 0, true, "01.08.19 15:30"};
    fetcher.AnswerCoded(std::string(PassThroughMarker));
    auto context = Context();
    EXPECT_EQ(DownloadLeague(context, 0, -1), DownloadResult::Parsed);
    EXPECT_TRUE(matches(0, 0, 0).HomeTeam.empty());
    EXPECT_FALSE(matches(0, 0, 0).HasResult);
}

TEST_F(DataRefreshTest, PreferDownload) {
    // A fresh download is stored.
    fetcher.AnswerCoded(SeasonText + "<>9");
    auto context = Context();
    EXPECT_TRUE(RefreshLeague(context, 0, true, -1));
    // The parsed home team is the one TeamName gives, not raw text from the answer.
    EXPECT_EQ(matches(0, 0, 0).HomeTeam, TeamName(0, 5));
    EXPECT_FALSE(settings.ReadSetting(SectionData, "190").empty());

    // Nothing new: the stored copy is loaded, no message.
    StoreCopy(0);
    fetcher.AnswerCoded(std::string(NoNewDataMarker));
    // The passed 9 reaches the path as ui=9, and league index 0 as l=1.
    EXPECT_TRUE(RefreshLeague(context, 0, true, 9));
    EXPECT_EQ(matches(0, 0, 0).HomeTeam, "Heim");
    EXPECT_TRUE(messages.Shown.empty());
    EXPECT_EQ(fetcher.Paths.back(), "/vrk/ud/gd1920.php?l=1&ui=9");

    // Unreachable: one message, the stored copy loaded and not overwritten.
    matches = MatchStore{};
    // The script is empty now, so the fetcher returns its fallback. The result is one message and
    // false, yet the saved copy is still loaded.
    EXPECT_FALSE(RefreshLeague(context, 0, true, -1));
    EXPECT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(matches(0, 0, 0).HomeTeam, "Heim");
    EXPECT_EQ(settings.ReadSetting(SectionData, "190"), storedValue);
}

TEST_F(DataRefreshTest, PreferStoredCopy) {
    // A stored copy: no request at all.
    StoreCopy(2);
    auto context = Context();
    // With a saved copy and no preference for downloading, no request is made at all.
    EXPECT_TRUE(RefreshLeague(context, 2, false, -1));
    EXPECT_TRUE(fetcher.Paths.empty());
    EXPECT_EQ(matches(0, 2, 0).HomeTeam, "Heim");

    // None stored: download and store.
    fetcher.AnswerCoded(SeasonText);
    EXPECT_TRUE(RefreshLeague(context, 1, false, -1));
    EXPECT_EQ(fetcher.Paths.size(), 1u);
    EXPECT_FALSE(settings.ReadSetting(SectionData, "191").empty());

    // None stored, nothing new: usable, nothing loaded.
    fetcher.AnswerCoded(std::string(NoNewDataMarker));
    // No new data with nothing saved still counts as usable, though nothing is loaded.
    EXPECT_TRUE(RefreshLeague(context, 4, false, -1));
    // None stored, unreachable: false.
    EXPECT_FALSE(RefreshLeague(context, 5, false, -1));
    // A failed download saves nothing under key "195".
    EXPECT_TRUE(settings.ReadSetting(SectionData, "195").empty());
}

TEST_F(DataRefreshTest, VersionRequests) {
    // Four answers, consumed in order by the next four calls.
    fetcher.Answers = {" 2.6.0\r\n", "Zeile 1\nZeile 2\n", "https://example.net/dl\n", "x"};
    // The first line keeps its CR; the leading blank does not survive.
    EXPECT_EQ(GetLatestVersion(fetcher), "2.6.0\r");
    EXPECT_EQ(GetHistoryText(fetcher), "Zeile 1\nZeile 2\n");
    EXPECT_EQ(GetDownloadLink(fetcher), "https://example.net/dl\n");
    // 'x' is a single character, which FinishFetchedText turns into the fallback.
    EXPECT_EQ(GetLatestVersion(fetcher), ConnectionFallback);
    // The s parameter tells the requests apart: 2 for the version, 1 for the history, 0 for the
    // link.
    EXPECT_EQ(fetcher.Paths,
              (std::vector<std::string>{"/vrk/dl/fw1920.php?s=2", "/vrk/dl/fw1920.php?s=1",
                                        "/vrk/dl/fw1920.php?s=0", "/vrk/dl/fw1920.php?s=2"}));
}

// Against the running 2.5.0, replies compare as text character by character, not as numbers, so
// "2.10.0" is older because '1' < '5'. "3." is not newer because replies this short are ignored,
// while "3.0" is.
TEST(VersionComparison, OrdinalCharacterByCharacter) {
    const struct {
        const char* Reply;
        bool Newer;
    } cases[] = {{"2.5.1", true}, {"2.6", true},     {"2.5.0", false}, {"2.4.9", false},
                 {"2.5", false},  {"2.10.0", false}, {"3.", false},    {"3.0", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsNewerVersion(c.Reply), c.Newer) << c.Reply;
    }
}

} // namespace
} // namespace vrk
