// Live fragments of the web host: the same bytes as the HTML export for the same choice,
// the current matchday as the export window preselects it, the page form around the
// fragment, bad parameters, validators and the bounded cache of favourite variants.

#include "answers/answers.h"
#include "answers/live_fragments.h"
#include "core/output/html_export.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "core/support/progress.h"
#include "server/server_test_support.h"
#include "server/tidy.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

using namespace std::chrono;

// The base carries a path after the port, so the picture and embed checks below show that
// fragments keep the whole prefix, not just host and port.
constexpr std::string_view Base = "https://vrk.test:8443/vrk";

class LiveFragmentsTest : public ::testing::Test {
protected:
    // Builds the served answers and one MatchStore holding every league's matches once for the
    // suite; the table only exists because ParseSeasonText fills one.
    static void SetUpTestSuite() {
        answers_ = new Answers(LoadAnswers(test::ShippedDataFolder(), {}, Base));
        matches_ = new MatchStore();
        auto table = std::make_unique<StandingsTable>();
        NullProgress progress;
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            // Shipped season texts are numbered from 1 and leagues from 0, so league liga reads
            // text liga + 1.
            ParseSeasonText(*table, *matches_, test::ShippedSeasonText(liga + 1), progress, liga);
        }
    }
    static void TearDownTestSuite() {
        delete answers_;
        delete matches_;
    }

    // Default headers name no accepted encoding, so the body comes back plain and can be compared
    // byte for byte.
    static Reply Ask(std::string_view target, const RequestHeaders& headers = {}) {
        const auto [path, query] = test::SplitTarget(target);
        return AnswerRequest(*answers_, path, query, headers);
    }

    // The file the HTML export writes for the one fragment.
    static std::string Exported(LiveKind kind, eLiga liga, int dayIndex, int favourite) {
        // The table export takes a date, here a default one, and the matchday export none; both
        // get Base so their picture addresses match the server's.
        const std::string text =
            kind == LiveKind::Table
                ? BuildTableHtml(*matches_, liga, dayIndex, favourite, Date{}, Base)
                : BuildMatchdayHtml(*matches_, liga, dayIndex, favourite, Base);
        // The export text is CP1252 and ends with CRLF; converting it to UTF-8 matches the charset
        // the server declares.
        return Cp1252ToUtf8(text + "\r\n");
    }

    // These are static pointers so that one build serves every test in the suite;
    // TearDownTestSuite deletes them.
    static Answers* answers_;
    static MatchStore* matches_;
};

Answers* LiveFragmentsTest::answers_ = nullptr;
MatchStore* LiveFragmentsTest::matches_ = nullptr;

TEST_F(LiveFragmentsTest, SameBytesAsTheExportForTheSameChoice) {
    // Targets use numbers from 1, while Liga and DayIndex count from 0: liga=3&spieltag=38 is Liga
    // 2, DayIndex 37.
    const struct {
        const char* Target;
        LiveKind Kind;
        eLiga Liga;
        int DayIndex;
        // A target ending in "favorit=" gets TeamId(Liga, Favourite) appended, so liga=6 with
        // position 18 sends TeamId(5, 18); the order of query parameters does not matter.
        int Favourite; // catalogue position
    } cases[] = {
        {"/live/tabelle?liga=1&spieltag=1", LiveKind::Table, 0, 0, NoFavourite},
        {"/live/tabelle?liga=1&spieltag=34", LiveKind::Table, 0, 33, NoFavourite},
        {"/live/tabelle?liga=3&spieltag=38", LiveKind::Table, 2, 37, NoFavourite},
        {"/live/tabelle?liga=6&spieltag=20", LiveKind::Table, 5, 19, NoFavourite}, // 19 teams
        {"/live/spieltag?liga=6&spieltag=1", LiveKind::Matchday, 5, 0, NoFavourite},
        {"/live/spieltag?liga=2&spieltag=17", LiveKind::Matchday, 1, 16, NoFavourite},
        {"/live/tabelle?spieltag=10&liga=1&favorit=", LiveKind::Table, 0, 9, 4},
        {"/live/spieltag?liga=1&spieltag=10&favorit=", LiveKind::Matchday, 0, 9, 4},
        {"/live/tabelle?liga=6&spieltag=38&favorit=", LiveKind::Table, 5, 37, 18},
    };
    for (const auto& c : cases) {
        std::string target = c.Target;
        if (target.ends_with("favorit=")) {
            target += std::to_string(TeamId(c.Liga, c.Favourite));
        }
        SCOPED_TRACE(target);
        const Reply reply = Ask(target);
        ASSERT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Kind, AnswerKind::LiveFragment);
        EXPECT_EQ(reply.ContentType, "text/html; charset=utf-8");
        const std::string expected = Exported(c.Kind, c.Liga, c.DayIndex, c.Favourite);
        EXPECT_EQ(reply.Body, expected);

        // The page form holds the same fragment.
        std::string pageTarget = target;
        // The page form inserts ".html" before the query, so "/live/tabelle?liga=1&spieltag=1"
        // becomes "/live/tabelle.html?liga=1&spieltag=1".
        pageTarget.insert(pageTarget.find('?'), ".html");
        const Reply page = Ask(pageTarget);
        ASSERT_EQ(page.Status, 200);
        EXPECT_TRUE(page.Body.starts_with("<!DOCTYPE html>"));
        // The page wraps the fragment unchanged, so the exported bytes must appear whole inside
        // it.
        EXPECT_NE(page.Body.find(expected), std::string_view::npos);
    }
    // The fragments name their pictures at the web host's address.
    EXPECT_NE(Ask("/live/tabelle?liga=1").Body.find(std::string(Base) + "/i/t/a/"),
              std::string_view::npos);
}

// Answer is called directly with a fixed date. Before the season and on the first weekend it
// should give matchday index 0, and on the last day or long after it should give 33, the last of
// league 1's 34.
TEST_F(LiveFragmentsTest, WithoutAMatchdayTheCurrentOneAsTheExportWindowChooses) {
    const LiveFragments& live = *answers_->Live.Fragments;
    const struct {
        Date Today;
        int DayIndex;
    } cases[] = {
        {2019y / August / 1d, 0},    // before the season: the first matchday
        {2019y / August / 17d, 0},   // the weekend of the first
        {2020y / June / 27d, 33},    // the last
        {2026y / December / 12d, 33} // long after: still the last
    };
    for (const auto& c : cases) {
        // The trace shows the date as one number, for example 17 August 2019 as 20190817.
        SCOPED_TRACE(static_cast<int>(c.Today.year()) * 10000 +
                     static_cast<int>(static_cast<unsigned>(c.Today.month())) * 100 +
                     static_cast<int>(static_cast<unsigned>(c.Today.day())));
        const std::optional<Reply> reply =
            live.Answer("/live/tabelle", {{"liga", "1"}}, {}, c.Today);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->Body, Exported(LiveKind::Table, 0, c.DayIndex, NoFavourite));
    }
}

// Every bad target must give 400 with a body of one line and no table markup. The cases include
// matchday 35 in league 1 but 39 in league 3, a repeated liga, a leading plus, a team of another
// league, an unknown parameter and numbers too long for 64 bits.
TEST_F(LiveFragmentsTest, BadParametersGetAOneLine400NeverAnotherFragment) {
    const std::string otherLeagueTeam = std::to_string(TeamId(1, 0)); // 2. Bundesliga
    for (const std::string& target : std::vector<std::string>{
             "/live/tabelle", "/live/tabelle?liga=0", "/live/tabelle?liga=9",
             "/live/tabelle?liga=x", "/live/tabelle?liga=1&spieltag=0",
             "/live/tabelle?liga=1&spieltag=35", "/live/tabelle?liga=3&spieltag=39",
             "/live/tabelle?liga=1&spieltag=-1", "/live/tabelle?liga=1&spieltag=1x",
             "/live/tabelle?liga=1&spieltag=", "/live/tabelle?liga=+1",
             "/live/tabelle?liga=1&liga=2", "/live/tabelle?liga=1&favorit=" + otherLeagueTeam,
             "/live/tabelle?liga=1&favorit=0", "/live/spieltag.html?liga=1&favorit=99999999999",
             "/live/tabelle?liga=1&farbe=rot",
             "/live/spieltag?liga=1&spieltag=99999999999999999999"}) {
        SCOPED_TRACE(target);
        const Reply reply = Ask(target);
        EXPECT_EQ(reply.Status, 400);
        EXPECT_EQ(reply.Body.find('\n'), std::string_view::npos);
        EXPECT_EQ(reply.Body.find("<table"), std::string_view::npos);
    }
    // A misspelt path is not a live fragment at all, so it gets 404 rather than 400.
    EXPECT_EQ(Ask("/live/tabellen?liga=1").Status, 404);
    EXPECT_EQ(Ask("/live/tabelle.htm?liga=1").Status, 404);
}

TEST_F(LiveFragmentsTest, PagesAreValidHtmlAndTheHomepageShowsHowToEmbedThem) {
    const test::TempFolder folder;
    for (const std::string& target : std::vector<std::string>{
             "/live/tabelle.html?liga=1", "/live/tabelle.html?liga=6",
             "/live/spieltag.html?liga=3&spieltag=38&favorit=" + std::to_string(TeamId(2, 3))}) {
        SCOPED_TRACE(target);
        const Reply page = Ask(target);
        // The fragment's own markup (as the export writes it) draws warnings, no errors.
        test::ExpectTidy(folder, page.Body, 1);
        EXPECT_NE(page.Body.find("<meta charset=\"utf-8\">"), std::string_view::npos);
    }
    const std::string_view home = Ask("/").Body;
    test::ExpectTidy(folder, home);
    // The homepage must show an iframe snippet for every league number from 1 to LeagueCapacity,
    // HTML-escaped so that it appears as text.
    for (int number = 1; number <= LeagueCapacity; ++number) {
        const std::string snippet = "&lt;iframe src=&quot;" + std::string(Base) +
                                    "/live/tabelle.html?liga=" + std::to_string(number) + "&quot;";
        EXPECT_NE(home.find(snippet), std::string_view::npos) << number;
    }
}

// The first answer has a lifetime of 30 seconds and an ETag. Sending that tag back gives 304 with
// no body, and a different matchday with the same tag gets 200, since its tag differs.
TEST_F(LiveFragmentsTest, ValidatorsAndALifetimeLetBrowsersAndCachesKeepAnswersAWhile) {
    const Reply first = Ask("/live/spieltag?liga=2&spieltag=3");
    EXPECT_NE(first.ExtraHeaders.find("Cache-Control: public, max-age=30\r\n"),
              std::string_view::npos);
    const std::size_t at = first.ExtraHeaders.find("ETag: ");
    ASSERT_NE(at, std::string_view::npos);
    // The tag runs from just after "ETag: ", which is six characters, up to the next CRLF.
    const std::string_view etag =
        first.ExtraHeaders.substr(at + 6, first.ExtraHeaders.find("\r\n", at) - at - 6);
    RequestHeaders again;
    again.IfNoneMatch = etag;
    const Reply second = Ask("/live/spieltag?liga=2&spieltag=3", again);
    EXPECT_EQ(second.Status, 304);
    EXPECT_TRUE(second.Body.empty());
    // Another matchday is another answer.
    EXPECT_EQ(Ask("/live/spieltag?liga=2&spieltag=4", again).Status, 200);
}

TEST_F(LiveFragmentsTest, FavouriteVariantsAreKeptInABoundedCache) {
    // A separate build keeps the favourites cache filled here out of the suite's shared answers.
    const Answers answers = LoadAnswers(test::ShippedDataFolder(), {}, Base);
    const LiveFragments& live = *answers.Live.Fragments;
    std::size_t asked = 0;
    // Every matchday times every team of league 1 asks for more variants than LiveCacheEntries.
    // The cache must therefore let entries go, and it ends exactly full.
    for (int day = 1; day <= 34; ++day) {
        for (int slot = 0; slot < TeamCount(0); ++slot) {
            const std::optional<Reply> reply =
                live.Answer("/live/tabelle",
                            {{"liga", "1"},
                             {"spieltag", std::to_string(day)},
                             {"favorit", std::to_string(TeamId(0, slot))}},
                            {}, Date{});
            ASSERT_TRUE(reply && reply->Status == 200);
            // The reply holds its bytes, however soon the cache lets them go.
            EXPECT_TRUE(reply->Owned);
            ++asked;
        }
    }
    EXPECT_GT(asked, LiveCacheEntries);
    EXPECT_EQ(live.CachedVariants(), LiveCacheEntries);
}

// Answers loaded without a base address serve no live fragments, so the target that works above
// gets 404.
TEST(LiveFragmentsWithoutAddress, AreNotServed) {
    const Answers answers = LoadAnswers(test::ShippedDataFolder());
    const auto [path, query] = test::SplitTarget("/live/tabelle?liga=1");
    EXPECT_EQ(AnswerRequest(answers, path, query, {}).Status, 404);
}

} // namespace
} // namespace vrk
