// Reading a data folder and noticing its changes.

#include "answers/answer_store.h"
#include "answers/answers.h"
#include "core/net/protocol.h"
#include "core/season/text_coding.h"
#include "server/server_test_support.h"
#include "support/waits.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace vrk {
namespace {

std::string SeasonText(const Answers& answers, eLiga liga) {
    const auto& league = answers.Leagues[static_cast<std::size_t>(liga)];
    if (!league) {
        return "<missing>";
    }
    const std::string plain = ToggleHighBit(league->Coded);
    return plain.substr(0, plain.rfind(VersionSeparator));
}

TEST(DataServerStore, ReadsOnlyTheFilesThatExist) {
    const test::TempFolder folder;
    folder.Write("liga2.txt", "1|1708191530|7|9|5|1\r\n\r\n1|1708191530|4|15||\r\n");
    folder.Write(NewsFileName, "Neu\r\n");
    folder.Write("liga9.txt", "1|1708191530|7|9|5|1\n"); // no such league

    const Answers answers = LoadAnswers(folder.Path());
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        EXPECT_EQ(answers.Leagues[static_cast<std::size_t>(liga)].has_value(), liga == 1) << liga;
    }
    EXPECT_EQ(SeasonText(answers, 1), "1|1708191530|7|9|5|1;1|1708191530|4|15||");
    ASSERT_TRUE(answers.News);
    EXPECT_EQ(ToggleHighBit(*answers.News), "Neu");
    EXPECT_FALSE(answers.Version);
    EXPECT_FALSE(answers.History);
    EXPECT_FALSE(answers.Download);

    // A folder where a file should be counts as missing; so does a missing data folder.
    std::filesystem::create_directory(folder.Path() / "liga3.txt");
    EXPECT_FALSE(LoadAnswers(folder.Path()).Leagues[2]);
    EXPECT_EQ(LoadAnswers(folder.Path() / "nowhere"), Answers());
    EXPECT_FALSE(ReadFileBytes(folder.Path() / "nowhere.txt"));
}

TEST(DataServerStore, ReadsBytesUnchanged) {
    const test::TempFolder folder;
    const std::string bytes("a\0b\r\n\xFF\x80", 7);
    folder.Write("raw.txt", bytes);
    EXPECT_EQ(ReadFileBytes(folder.Path() / "raw.txt"), bytes);
}

TEST(DataServerStore, EqualContentGivesEqualAnswersInAnyFolder) {
    const test::TempFolder folder;
    const std::filesystem::path copy = folder.CopyShippedData();
    EXPECT_EQ(LoadAnswers(copy), LoadAnswers(test::ShippedDataFolder()));

    // The same records with CR LF line ends and blank lines: the same season text, so
    // the same data version.
    const std::string lf = test::FileBytes(copy / "liga4.txt");
    std::string crlf;
    for (const char ch : lf) {
        crlf += ch == '\n' ? std::string("\r\n\r\n") : std::string(1, ch);
    }
    folder.Write("data/liga4.txt", crlf);
    const Answers reread = LoadAnswers(copy);
    EXPECT_EQ(reread.Leagues[3], LoadAnswers(test::ShippedDataFolder()).Leagues[3]);
}

// A file just written is taken once it has settled (about a second): refreshes until
// the answers change.
bool RefreshUntilChanged(AnswerStore& store) {
    return test::PollUntil([&] { return store.Refresh(); }, test::EventDeadline,
                           std::chrono::milliseconds(50));
}

// True when no refresh changes the answers, up to one that begins 2 s after the call
// (past the settling time), however long each refresh takes.
bool StaysUnchanged(AnswerStore& store) {
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        if (store.Refresh()) {
            return false;
        }
        if (began >= settled) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// The season file with the result of its line index changed to goals.
std::string WithResult(const std::string& season, std::size_t index, std::string_view goals) {
    std::size_t begin = 0;
    for (std::size_t k = 0; k < index; ++k) {
        begin = season.find('\n', begin) + 1;
    }
    const std::size_t end = season.find('\n', begin);
    std::string line = season.substr(begin, end - begin);
    line = line.substr(0, line.rfind('|', line.rfind('|') - 1) + 1) + std::string(goals);
    return season.substr(0, begin) + line + season.substr(end);
}

TEST(DataServerStore, RefreshSwapsInChangedAndAddedFilesAndKeepsRemovedOnes) {
    const test::TempFolder folder;
    const std::filesystem::path data = folder.CopyShippedData();
    const std::string third = test::FileBytes(data / "liga3.txt");
    folder.Remove("data/liga3.txt");
    AnswerStore store(data);
    EXPECT_FALSE(store.Refresh()); // nothing changed
    EXPECT_FALSE(store.Current()->Leagues[2]);

    const std::shared_ptr<const Answers> before = store.Current();
    ASSERT_TRUE(before->Leagues[0]);
    const LeagueAnswer oldFirst = *before->Leagues[0];

    // Changed: the last match's result.
    const std::string original = test::FileBytes(data / "liga1.txt");
    const std::string changedSeason = WithResult(original, 305, "9|9");
    folder.Write("data/liga1.txt", changedSeason);
    EXPECT_TRUE(RefreshUntilChanged(store));
    const std::shared_ptr<const Answers> changed = store.Current();
    ASSERT_TRUE(changed->Leagues[0]);
    EXPECT_NE(changed->Leagues[0]->DataVersion, oldFirst.DataVersion);
    EXPECT_EQ(SeasonText(*changed, 0), JoinSeasonLines(changedSeason));
    EXPECT_EQ(changed->Leagues[1], before->Leagues[1]);
    // The set taken before stays whole.
    EXPECT_EQ(*before->Leagues[0], oldFirst);

    // Added.
    folder.Write("data/liga3.txt", third);
    EXPECT_TRUE(RefreshUntilChanged(store));
    EXPECT_EQ(SeasonText(*store.Current(), 2), JoinSeasonLines(third));

    // Removed: the last good version stays.
    const std::shared_ptr<const Answers> settled = store.Current();
    folder.Remove("data/liga3.txt");
    folder.Remove("data/news.txt");
    EXPECT_TRUE(StaysUnchanged(store));
    EXPECT_EQ(store.Current(), settled);

    // Written again with the same content: the same answers, nothing swapped.
    folder.Write("data/liga3.txt", third);
    EXPECT_TRUE(StaysUnchanged(store));
    EXPECT_EQ(store.Current(), settled);

    // The original content again gives the original version.
    folder.Write("data/liga1.txt", original);
    EXPECT_TRUE(RefreshUntilChanged(store));
    EXPECT_EQ(store.Current()->Leagues[0], oldFirst);
}

TEST(DataServerStore, ChangesOfEqualSizeWithinOneTimeStampAreSeen) {
    const test::TempFolder folder;
    const std::string season = test::FileBytes(test::ShippedDataFolder() / "liga1.txt");
    folder.Write("liga1.txt", WithResult(season, 0, "2|2"));
    AnswerStore store(folder.Path());
    // Same size, written at once: the stamp may be equal, the content is not.
    folder.Write("liga1.txt", WithResult(season, 0, "3|2"));
    EXPECT_TRUE(RefreshUntilChanged(store));
    EXPECT_EQ(SeasonText(*store.Current(), 0), JoinSeasonLines(WithResult(season, 0, "3|2")));
}

} // namespace
} // namespace vrk
