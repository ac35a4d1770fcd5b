#include "core/support/common_dialog_rules.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

const char* const HtmlFilter =
    "HTML-Dateien (*.html)|*.html|HTM-Dateien (*.htm)|*.htm|Alle Dateien (*.*)|*.*";

TEST(CommonDialogRules, Filters) {
    const auto entries = ParseFilter(HtmlFilter);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Description, "HTML-Dateien (*.html)");
    EXPECT_EQ(entries[0].Pattern, "*.html");
    EXPECT_EQ(entries[2].Pattern, "*.*");
    // A trailing bar changes nothing; no filter offers all files.
    const auto withBar = ParseFilter(std::string(HtmlFilter) + "|");
    ASSERT_EQ(withBar.size(), 3u);
    EXPECT_EQ(withBar[1].Pattern, entries[1].Pattern);
    const auto all = ParseFilter("");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Description, "Alle Dateien (*.*)");
    EXPECT_EQ(all[0].Pattern, "*.*");
}

TEST(CommonDialogRules, SaveNameRepair) {
    const auto filters = ParseFilter(HtmlFilter);
    const struct {
        const char* Typed;
        int FilterIndex;
        const char* DefaultExt;
        const char* Result;
    } cases[] = {
        {"x.html", 1, "", "x.html.html"},
        {"x.htm", 1, "", "x.htm"},
        {"x", 1, "", "x.html"},
        {"x", 2, "", "x.htm"},
        {"tabelle", 3, "", "tabelle.*"},
        {"", 0, "", ""},
        {"", 1, "", ".html"},
        {"daten", 0, "vrk", "daten.vrk"},
        {"daten.vrk", 0, ".vrk", "daten.vrk"},
        {"ab", 0, "", "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepairSaveName(c.Typed, filters, c.FilterIndex, c.DefaultExt), c.Result)
            << c.Typed << " / " << c.FilterIndex;
    }
}

TEST(CommonDialogRules, FileTitleAndErrors) {
    EXPECT_EQ(FileTitleOf("C:\\Daten\\liga.vrk"), "liga.vrk");
    EXPECT_EQ(FileTitleOf("/home/fan/liga.vrk"), "liga.vrk");
    EXPECT_EQ(FileTitleOf("liga.vrk"), "liga.vrk");
    EXPECT_EQ(DialogErrorText(12291),
              "The function was provided with a filename buffer which was too small.");
    EXPECT_EQ(DialogErrorText(4103), "The function could not find any printers.");
    EXPECT_EQ(DialogErrorText(77), "");
    const CommonDialogError error(65535);
    EXPECT_EQ(error.Number(), 65535);
    EXPECT_STREQ(error.what(), "The function could not open the dialog box.");
    EXPECT_EQ(CommonDialogError::Source, "VB-CommonDialog 6.0");
}

} // namespace
} // namespace vrk
