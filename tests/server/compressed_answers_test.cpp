// The compressed forms of the answers: the choice by Accept-Encoding, every form carrying
// the plain bytes, an ETag and a 304 of its own, and the pages' security policies matching
// what the pages hold.

#include "answers/answers.h"
#include "answers/content_coding.h"
#include "answers/pages.h"
#include "answers/web_resources.h"
#include "core/season/catalogue.h"
#include "http/security_headers.h"
#include "server/decoded_reply.h"
#include "server/server_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace vrk {
namespace {

using test::Decoded;
using test::Gunzip;
using test::Unbrotli;

// This public base is given to LoadAnswers; it shows up again in the live fragments' img-src
// policy.
constexpr std::string_view Base = "https://vrk.test:8443";

// The value of a header line in "Name: value\r\n" lines; empty when missing.
std::string HeaderValue(std::string_view lines, std::string_view name) {
    const std::string start = std::string(name) + ": ";
    // A name counts only at the block's start or right after a CRLF, so one header name ending
    // inside another is not matched.
    std::size_t at = lines.starts_with(start) ? 0 : lines.find("\r\n" + start);
    if (at == std::string_view::npos) {
        return {};
    }
    // The offset skips "Name: ", plus the two CRLF bytes when the match was found mid-block. For
    // "ETag: \"x\"\r\nVary: a", "Vary" is found at 9, so the value starts at 9 + 6 + 2 = 17. With
    // no closing CRLF, substr runs to the end.
    at += at == 0 ? start.size() : start.size() + 2;
    return std::string(lines.substr(at, lines.find("\r\n", at) - at));
}

TEST(ContentCodingChoice, FollowsAcceptEncodingAsHttpDefinesIt) {
    using enum ContentCoding;
    // Gzip and Brotli say which compressed forms exist for the answer; ChooseCoding only picks
    // among those and identity.
    struct Case {
        std::optional<std::string_view> Header;
        bool Gzip;
        bool Brotli;
        ContentCoding Expected;
    };
    // These cases fix the rules. Coding names ignore case and x-gzip counts as gzip. q=0 refuses a
    // coding, and a weight above 1, with more than three decimals or with none is malformed. "*"
    // covers unnamed codings, and identity loses to any named weight unless it is named itself.
    for (const Case& c : std::vector<Case>{
             {std::nullopt, true, true, Identity}, // no header: the plain bytes
             {"", true, true, Identity},
             {"gzip, deflate", true, true, Gzip}, // what the program's client sends
             {"gzip, deflate, br", true, true, Brotli},
             {"gzip, deflate, br", true, false, Gzip},
             {"br", true, false, Identity}, // nothing offered that it names
             {"GZIP", true, true, Gzip},
             {"x-gzip", true, true, Gzip},
             {"gzip;q=0", true, true, Identity},
             {"gzip ; q=0.000", true, true, Identity},
             {"gzip;q=0.5, br;q=0.4", true, true, Gzip},
             {"br;q=1.0, gzip;q=1", true, true, Brotli}, // equal: the smaller
             {"gzip;q=0.001", true, true, Gzip},         // any weight beats an unnamed identity
             {"identity;q=1, gzip;q=0.5", true, true, Identity},
             {"gzip;q=0.5, identity", true, true, Identity},
             {"*", true, true, Brotli},
             {"*;q=0.3, gzip;q=0.2", true, true, Brotli},
             {"*;q=0", true, true, Identity}, // nothing acceptable: plain all the same
             {"identity;q=0", false, false, Identity},
             {"identity;q=0, gzip", true, true, Gzip},
             {"gzip;q=2", true, true, Identity}, // malformed weights name nothing
             {"gzip;q=0.5555", true, true, Identity},
             {"gzip;q=", true, true, Identity},
             {"gzip;level=9", true, true, Gzip}, // other parameters do not matter
             {" , ,gzip ,", true, true, Gzip},
             {"compress, deflate", true, true, Identity},
         }) {
        // The message prints the header, or "(none)", and both availabilities, so a failing case
        // can be identified.
        EXPECT_EQ(ChooseCoding(c.Header, c.Gzip, c.Brotli), c.Expected)
            << (c.Header ? std::string(*c.Header) : "(none)") << " gzip " << c.Gzip << " br "
            << c.Brotli;
    }
}

TEST(ContentCodingCompression, RoundTripsAndOnlyWhenSmaller) {
    const std::string text = test::ShippedSeasonText(1);
    // Each function returns a compressed form only when it is smaller than its input, otherwise
    // nullopt.
    const std::optional<std::string> gzip = GzipSmaller(text);
    const std::optional<std::string> brotli = BrotliSmaller(text);
    ASSERT_TRUE(gzip && brotli);
    EXPECT_EQ(Gunzip(*gzip), text);
    EXPECT_EQ(Unbrotli(*brotli), text);
    // Made once per answer set: the same bytes every time.
    EXPECT_EQ(GzipSmaller(text), gzip);

    // The fixed seed gives the same 200 noise bytes every run, and noise does not compress.
    std::mt19937 random(27);
    std::string noise(200, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    // Random bytes, a single byte and an empty input all give no form from either coding.
    for (const std::string_view incompressible :
         {std::string_view(noise), std::string_view("a"), std::string_view()}) {
        EXPECT_FALSE(GzipSmaller(incompressible));
        EXPECT_FALSE(BrotliSmaller(incompressible));
    }
}

class CompressedAnswers : public ::testing::Test {
protected:
    // The answer set and its compressed forms are built once for the whole suite, so every test
    // sees the same forms and ETags.
    static void SetUpTestSuite() {
        answers_ = new Answers(LoadAnswers(test::ShippedDataFolder(), {}, Base));
        EXPECT_TRUE(MakeCompressedForms(*answers_, [] { return false; }));
    }
    static void TearDownTestSuite() { delete answers_; }

    static Reply Ask(std::string_view target, RequestHeaders headers) {
        const auto [path, query] = test::SplitTarget(target);
        // The program's agent is set on every request, because a season request without it would
        // get the blocked answer.
        static const std::string agent = test::ClientAgent();
        headers.Agent = agent;
        return AnswerRequest(*answers_, path, query, headers);
    }

    static Answers* answers_;
};

Answers* CompressedAnswers::answers_ = nullptr;

TEST_F(CompressedAnswers, EveryFormCarriesThePlainBytesWithAnETagOfItsOwn) {
    struct Target {
        std::string Path;
        bool BrowserText; // Brotli too
    };
    // The .php program answers get only gzip. Pages and live fragments are browser text and also
    // get Brotli.
    std::vector<Target> targets = {
        {"/vrk/dl/fw1920.php?s=1", false},
        {"/", true},
        {"/?s=report", true},
        {"/?s=download", true},
        {"/?s=donate", true},
        {"/?s=fanclub", true},
        {"/live/tabelle?liga=1", true},
        {"/live/spieltag.html?liga=3&spieltag=5", true},
        // A favourite variant, made on demand into the bounded cache.
        {"/live/tabelle.html?liga=2&spieltag=30&favorit=" + std::to_string(TeamId(1, 4)), true},
    };
    for (eLiga league = 0; league < LeagueCapacity; ++league) {
        targets.push_back({SeasonDataRequestPath(league, 0), false});
    }
    for (const Target& target : targets) {
        SCOPED_TRACE(target.Path);
        // A request without Accept-Encoding gets the plain bytes and no Content-Encoding.
        const Reply plain = Ask(target.Path, {});
        ASSERT_EQ(plain.Status, 200);
        EXPECT_EQ(plain.ContentEncoding, "");
        std::set<std::string> etags = {HeaderValue(plain.ExtraHeaders, "ETag")};
        // Each pair is an Accept-Encoding value and the Content-Encoding expected for it, where
        // empty means plain.
        for (const auto& [accept, expected] :
             std::vector<std::pair<std::string_view, std::string_view>>{
                 {"gzip, deflate", "gzip"},
                 {"gzip, deflate, br", target.BrowserText ? "br" : "gzip"},
                 {"br", target.BrowserText ? "br" : ""},
                 {"identity", ""}}) {
            SCOPED_TRACE(accept);
            const Reply coded = Ask(target.Path, {.AcceptEncoding = accept});
            ASSERT_EQ(coded.Status, 200);
            EXPECT_EQ(coded.ContentEncoding, expected);
            // Decoded undoes whichever coding the reply names, so every form must carry exactly
            // the plain body.
            EXPECT_EQ(Decoded(coded), plain.Body);
            EXPECT_EQ(coded.ContentType, plain.ContentType);
            // Every form says that the choice depends on the request's codings.
            EXPECT_NE(HeaderValue(coded.ExtraHeaders, "Vary").find("Accept-Encoding"),
                      std::string::npos)
                << coded.ExtraHeaders;
            // A compressed form must be smaller than the plain body and adds its own ETag to the
            // set.
            if (!expected.empty()) {
                EXPECT_LT(coded.Body.size(), plain.Body.size());
                etags.insert(HeaderValue(coded.ExtraHeaders, "ETag"));
            }
        }
        // Pages and live fragments: one ETag per form; no-store texts carry none.
        const bool validated = !HeaderValue(plain.ExtraHeaders, "ETag").empty();
        EXPECT_EQ(validated, target.Path.find(".php") == std::string::npos);
        if (validated) {
            // Three tags are the plain, gzip and Brotli forms of browser text; two are plain and
            // gzip.
            EXPECT_EQ(etags.size(), target.BrowserText ? 3u : 2u);
        }
    }
}

TEST_F(CompressedAnswers, SeasonsGoOutInAThirdOfTheirBytesAtMost) {
    std::size_t plain = 0;
    std::size_t coded = 0;
    for (eLiga league = 0; league < LeagueCapacity; ++league) {
        // The sizes are summed over all leagues, so the bound holds for the whole set rather than
        // for each season.
        plain += Ask(SeasonDataRequestPath(league, 0), {}).Body.size();
        coded +=
            Ask(SeasonDataRequestPath(league, 0), {.AcceptEncoding = "gzip, deflate"}).Body.size();
    }
    EXPECT_LE(coded * 3, plain) << coded << " of " << plain << " bytes";
}

TEST_F(CompressedAnswers, NotModifiedIsAnsweredPerForm) {
    for (const std::string_view target : {"/?s=report", "/live/tabelle.html?liga=4&spieltag=3"}) {
        SCOPED_TRACE(target);
        const Reply gzip = Ask(target, {.AcceptEncoding = "gzip"});
        const std::string gzipTag = HeaderValue(gzip.ExtraHeaders, "ETag");
        const Reply plain = Ask(target, {});
        const std::string plainTag = HeaderValue(plain.ExtraHeaders, "ETag");
        // The forms must have different tags, or the per-form checks below could not tell them
        // apart.
        ASSERT_NE(gzipTag, plainTag);

        // The client's copy is the compressed one: current while it asks for gzip ...
        const Reply again = Ask(target, {.IfNoneMatch = gzipTag, .AcceptEncoding = "gzip"});
        EXPECT_EQ(again.Status, 304);
        EXPECT_TRUE(again.Body.empty());
        // The 304 repeats the gzip reply's headers, ETag included, with an empty body and no
        // Content-Encoding.
        EXPECT_EQ(again.ExtraHeaders, gzip.ExtraHeaders);
        EXPECT_EQ(again.ContentEncoding, "");
        // ... but not when it now gets another form.
        for (const std::optional<std::string_view> accept :
             {std::optional<std::string_view>(), std::optional<std::string_view>("br")}) {
            const Reply other = Ask(target, {.IfNoneMatch = gzipTag, .AcceptEncoding = accept});
            EXPECT_EQ(other.Status, 200);
            EXPECT_EQ(Decoded(other), plain.Body);
        }
        EXPECT_EQ(Ask(target, {.IfNoneMatch = plainTag}).Status, 304);
        // A plain copy (stored while the forms were being made) stays current for a client
        // that accepts it; one that refuses identity gets the compressed form.
        const Reply stored = Ask(target, {.IfNoneMatch = plainTag, .AcceptEncoding = "gzip"});
        EXPECT_EQ(stored.Status, 304);
        EXPECT_EQ(stored.ExtraHeaders, plain.ExtraHeaders);
        // identity;q=0 refuses the plain form, so the client's plain copy is not current and the
        // gzip form is sent in full.
        const Reply refused =
            Ask(target, {.IfNoneMatch = plainTag, .AcceptEncoding = "gzip, identity;q=0"});
        EXPECT_EQ(refused.Status, 200);
        EXPECT_EQ(refused.ContentEncoding, "gzip");
    }
}

TEST_F(CompressedAnswers, SecurityPoliciesAllowWhatThePagesUseAndNoScript) {
    for (const std::string_view target :
         {"/", "/?s=report", "/?s=download", "/?s=donate", "/?s=fanclub"}) {
        SCOPED_TRACE(target);
        const Reply page = Ask(target, {});
        const std::string policy = HeaderValue(page.ExtraHeaders, "Content-Security-Policy");
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
        EXPECT_NE(policy.find("frame-ancestors 'self'"), std::string::npos) << policy;
        EXPECT_EQ(policy.find("unsafe"), std::string::npos) << policy;
        // Styles come only from the host's own style sheet, which the page links with its
        // version; nothing is inline.
        EXPECT_NE(policy.find("style-src 'self';"), std::string::npos) << policy;
        EXPECT_EQ(page.Body.find("<style"), std::string_view::npos);
        const std::string link =
            "<link rel=\"stylesheet\" href=\"" + std::string(StyleSheetPath) + "?v=";
        const std::size_t linked = page.Body.find(link);
        ASSERT_NE(linked, std::string_view::npos);
        // From the tag's start, link.size() reaches past "?v="; stepping back over "?v=" and the
        // path lands on the href's first character. The href then runs to the closing quote, for
        // example path?v=version.
        const std::string_view href = page.Body.substr(
            linked + link.size() - std::string_view("?v=").size() - StyleSheetPath.size());
        const Reply sheet =
            Ask("/" + std::string(href.substr(0, href.find('"'))), {.AcceptEncoding = "br"});
        EXPECT_EQ(sheet.Status, 200);
        EXPECT_EQ(sheet.ContentType, "text/css; charset=utf-8");
        EXPECT_EQ(Decoded(sheet), PageStyleSheet());
        // The sheet's address carries its version, so it can be cached with a max-age.
        EXPECT_NE(HeaderValue(sheet.ExtraHeaders, "Cache-Control").find("max-age="),
                  std::string::npos);
        // No inline style, script, event handler or javascript: address may appear, since the
        // policy allows none of them.
        for (const std::string_view inline_ : {" style=", "<script", " onclick=", "javascript:"}) {
            EXPECT_EQ(page.Body.find(inline_), std::string_view::npos) << inline_;
        }
    }
    // Live fragments may be framed by any site. Their images come from the host and from Base, and
    // they allow no script.
    for (const std::string_view target : {"/live/tabelle?liga=1", "/live/spieltag.html?liga=8"}) {
        SCOPED_TRACE(target);
        const Reply live = Ask(target, {.AcceptEncoding = "gzip"});
        const std::string policy = HeaderValue(live.ExtraHeaders, "Content-Security-Policy");
        EXPECT_NE(policy.find("frame-ancestors *"), std::string::npos) << policy;
        EXPECT_NE(policy.find("img-src 'self' https://vrk.test:8443;"), std::string::npos)
            << policy;
        EXPECT_EQ(policy.find("script"), std::string::npos) << policy;
        EXPECT_NE(policy.find("default-src 'none'"), std::string::npos) << policy;
        // The 304 carries the same policy: a browser updates its stored headers with it.
        const Reply again = Ask(target, {.IfNoneMatch = HeaderValue(live.ExtraHeaders, "ETag"),
                                         .AcceptEncoding = "gzip"});
        EXPECT_EQ(again.Status, 304);
        // The 304 carries the same Content-Security-Policy as the full gzip reply.
        EXPECT_EQ(HeaderValue(again.ExtraHeaders, "Content-Security-Policy"), policy);
    }
}

} // namespace
} // namespace vrk
