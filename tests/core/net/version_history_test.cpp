/*
 * Checks the release history built into the program and the helpers that decide what the history
 * and version displays show. A local Split cuts text at every separator, keeping empty parts, so
 * the history can be checked entry by entry and line by line. The remaining tests pin down the
 * exact text format (CR LF pairs, Windows-1252 bytes, no final line end) and how a server answer
 * is converted or rejected for display. They also pin down how a server version is compared as
 * plain text with the running one, in agreement with the start-up check.
 */
#include "core/net/data_refresh.h"
#include "core/net/protocol.h"
#include "core/net/version_history.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vrk {
namespace {

// Returns one more part than there are separators. A separator at either end gives an empty part,
// and text without one comes back whole, so "" gives one empty part.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end = text.find(separator); end != std::string::npos;
         end = text.find(separator, start)) {
        parts.push_back(text.substr(start, end - start));
        // Searching resumes after the whole separator, so the inner "\r\n" of a "\r\n\r\n" match
        // is not split again.
        start = end + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

TEST(BuiltInHistoryTest, HasEveryReleaseNewestFirstWithItsDate) {
    const std::vector<std::string> headers = {
        "v2.5.0 (10.08.2019)",   "v2.4.0 (15.07.2018)",   "v2.3.0 (13.08.2017)",
        "v2.2.0 (24.08.2016)",   "v2.1.1 (02.08.2015)",   "v2.1.0 (12.07.2015)",
        "v2.0.9.2 (17.05.2015)", "v2.0.9.1 (04.04.2015)", "v2.0.9 (19.07.2014)",
        "v2.0.8 (18.08.2013)",   "v2.0.7 (18.07.2012)",   "v2.0.6.1 (05.08.2011)",
        "v2.0.6 (14.07.2011)",   "v2.0.5 (25.04.2011)",   "v2.0.4 (01.11.2010)",
        "v2.0.3 (22.07.2010)",   "v2.0.2 (05.04.2010)",   "v2.0.1 (15.07.2009)",
        "v2.0.0 (15.07.2008)",   "v1.4.2 (12.05.2008)",   "v1.4.1 (27.10.2007)",
        "v1.4.0 (25.07.2007)",   "v1.3.0 (28.01.2007)",   "v1.2.3 (12.11.2006)",
        "v1.2.2 (12.08.2006)",   "v1.2.1 (02.07.2006)",   "v1.2.0 (28.06.2006)",
    };
    // Entries are split at the single empty line between them; an extra blank line would produce
    // an empty entry and break the count.
    const std::vector<std::string> entries = Split(BuiltInHistoryText(), "\r\n\r\n");
    ASSERT_EQ(entries.size(), headers.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(headers[i]);
        const std::vector<std::string> lines = Split(entries[i], "\r\n");
        EXPECT_EQ(lines.front(), headers[i]);
        EXPECT_GE(lines.size(), 2u) << "every release names at least one change";
        // A header plus at most three change lines.
        EXPECT_LE(lines.size(), 4u);
        for (std::size_t l = 1; l < lines.size(); ++l) {
            EXPECT_EQ(lines[l].substr(0, 2), "- ") << lines[l];
            EXPECT_GT(lines[l].size(), 3u) << "a change line says something";
        }
    }
}

TEST(BuiltInHistoryTest, FirstThreeReleasesReadExactly) {
    const std::string expected = "v2.5.0 (10.08.2019)\r\n"
                                 "- Neue Saison 2019 / 2020\r\n"
                                 "\r\n"
                                 "v2.4.0 (15.07.2018)\r\n"
                                 "- Neue Saison 2018 / 2019\r\n"
                                 "- 3 Punkte Abzug f\xFCr Waldhof Mannheim aus der Regionalliga "
                                 "S\xFC"
                                 "dwest\r\n"
                                 "\r\n"
                                 "v2.3.0 (13.08.2017)\r\n"
                                 "- Neue Saison 2017 / 2018\r\n"
                                 "\r\n"
                                 "v2.2.0 (";
    // The expected prefix stops inside the fourth header, so it also covers the blank line after
    // the third entry.
    EXPECT_EQ(BuiltInHistoryText().substr(0, expected.size()), expected);
}

TEST(BuiltInHistoryTest, IsWindows1252WithCrLfLinesAndNoFinalLineEnd) {
    const std::string text = BuiltInHistoryText();
    ASSERT_FALSE(text.empty());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // CR and LF may only appear together as a CR LF pair.
        if (text[i] == '\r') {
            ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "lone CR at " << i;
        }
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "lone LF at " << i;
        }
    }
    EXPECT_NE(text.back(), '\n');
    EXPECT_NE(text.back(), '\r');
    // Three CR LF pairs in a row would mean two empty lines between entries.
    EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos) << "one empty line between entries";
    // Umlauts are single Windows-1252 bytes, not UTF-8 sequences or replacement marks.
    EXPECT_EQ(text.find('\xC3'), std::string::npos);
    EXPECT_EQ(text.find('?'), std::string::npos);
    // At least one umlaut byte proves the check above is not passing on plain ASCII text.
    EXPECT_NE(text.find("\xFC"), std::string::npos);
}

// A CR is inserted before every LF regardless of what precedes it, which is why an existing CR LF
// gets a second CR.
TEST(WithCrLfTest, PutsCrBeforeEveryLineFeed) {
    const struct {
        std::string In;
        std::string Out;
    } cases[] = {
        {"", ""},
        {"eine Zeile", "eine Zeile"},
        {"a\nb", "a\r\nb"},
        {"\n\n", "\r\n\r\n"},
        {"a\r\nb", "a\r\r\nb"}, // already CR LF: the CR doubles
        {"a\rb\n", "a\rb\r\n"}, // a lone CR stays as it is
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithCrLf(c.In), c.Out) << c.In;
    }
}

// The fallback answer shows the built-in history. Any other answer of three or more characters is
// shown with CR LF line ends, and a shorter one shows nothing.
TEST(HistoryTextToShowTest, ChoosesBuiltInTextAnswerOrNothing) {
    const struct {
        std::string Answer;
        std::string Shown;
    } cases[] = {
        {std::string(ConnectionFallback), BuiltInHistoryText()},
        {"v2.6.0 (01.08.2020)\n- Neu", "v2.6.0 (01.08.2020)\r\n- Neu"},
        {"a\r\nb\n", "a\r\r\nb\r\n"},
        {"abc", "abc"},
        {"ab", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryTextToShow(c.Answer), c.Shown) << c.Answer;
    }
}

TEST(UpdateStandingTest, ComparesVersionsAsText) {
    const struct {
        std::string Latest; // what GetLatestVersion returned
        std::string Shown;
        UpdateStanding Standing;
    } cases[] = {
        {"2.5.0", "2.5.0", UpdateStanding::UpToDate},
        {"2.6.0", "2.6.0", UpdateStanding::UpdateAvailable},
        {"2.4.9", "2.4.9", UpdateStanding::TestVersion},
        {"2.10.0", "2.10.0", UpdateStanding::TestVersion}, // '1' < '5'
        {"2.5.0\r", "2.5.0\r", UpdateStanding::UpdateAvailable},
        {"2.5.0.1", "2.5.0.1", UpdateStanding::UpdateAvailable},
        {"2.5", "2.5", UpdateStanding::TestVersion},                 // a prefix is smaller
        {"3.", "3.", UpdateStanding::UpdateAvailable},               // two characters count here
        {"\xE9t\xE9", "\xE9t\xE9", UpdateStanding::UpdateAvailable}, // bytes are unsigned
        {std::string(ConnectionFallback), "???", UpdateStanding::NoConnection},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Latest);
        const std::string shown = ShownServerVersion(c.Latest);
        EXPECT_EQ(shown, c.Shown);
        // Bytes compare as unsigned text against the running 2.5.0. A longer text sharing its
        // prefix is greater, a prefix is smaller, and the fallback gives NoConnection.
        EXPECT_EQ(CompareWithServerVersion(shown), c.Standing);
        // The start-up check agrees wherever it looks at the reply at all.
        if (c.Latest.size() > 2 && c.Latest != ConnectionFallback) {
            EXPECT_EQ(IsNewerVersion(c.Latest), c.Standing == UpdateStanding::UpdateAvailable);
        }
    }
    EXPECT_FALSE(IsNewerVersion("3.")) << "the start-up check ignores short replies";
}

} // namespace
} // namespace vrk
