// The checked data folder: a file that fails or goes keeps its last good version, its
// problems are logged once, and the status names each file's state.

#include "answers/answer_store.h"
#include "data/checked_folder.h"
#include "data/folder_status.h"
#include "server/server_test_support.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace vrk {
namespace {

using namespace std::chrono_literals;

// Refreshes up to one that begins 2 s after the call, past the time a written file needs
// to settle, however long each refresh takes; the log texts.
std::vector<std::string> SettleAndLog(AnswerStore& store) {
    const auto settled = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        const auto began = std::chrono::steady_clock::now();
        store.Refresh();
        if (began >= settled) {
            return store.TakeLogTexts();
        }
        std::this_thread::sleep_for(50ms);
    }
}

std::string WithLine(const std::string& season, std::size_t index, std::string_view text) {
    std::size_t begin = 0;
    for (std::size_t k = 0; k < index; ++k) {
        begin = season.find('\n', begin) + 1;
    }
    return season.substr(0, begin) + std::string(text) + season.substr(season.find('\n', begin));
}

const DataFileStatus& StatusOf(const std::vector<DataFileStatus>& status, std::string_view name) {
    const auto found =
        std::find_if(status.begin(), status.end(),
                     [name](const DataFileStatus& file) { return file.Name == name; });
    EXPECT_NE(found, status.end()) << name;
    return *found;
}

TEST(CheckedFolder, AFailingOrMissingFileKeepsItsLastGoodVersion) {
    const test::TempFolder folder;
    const std::filesystem::path data = folder.CopyShippedData();
    const std::string good = test::FileBytes(data / "liga1.txt");
    // Line 2 of the 1. Bundesliga is "1|1708191530|7|9|5|1".
    folder.Write("data/liga1.txt", WithLine(good, 1, "1|1708191530|27|9|5|1"));
    folder.Write("data/news.txt", "");

    // At start without a good version: not served.
    AnswerStore store(data);
    EXPECT_FALSE(store.Current()->Leagues[0]);
    EXPECT_FALSE(store.Current()->News);
    EXPECT_TRUE(store.Current()->Leagues[1]);
    // Files are logged in the order they settle, which follows the file system's clock.
    std::vector<std::string> log = store.TakeLogTexts();
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Datei abgelehnt / file refused: liga1.txt:2: Heimmannschaft \"27\" ist "
                       "nicht 0 bis 17 / home team \"27\" is not 0 to 17 (nicht bereitgestellt / "
                       "not served)",
                       "Datei abgelehnt / file refused: news.txt:1: erste Zeile leer / first line "
                       "empty (nicht bereitgestellt / not served)"}));
    std::vector<DataFileStatus> status = store.Status();
    ASSERT_EQ(status.size(), 12u);
    EXPECT_EQ(StatusOf(status, "liga1.txt").State, FileState::Failing);
    EXPECT_FALSE(StatusOf(status, "liga1.txt").LastGood);
    EXPECT_EQ(StatusOf(status, "liga2.txt").State, FileState::Ok);
    EXPECT_TRUE(StatusOf(status, "liga2.txt").LastGood);

    // Repaired: served.
    folder.Write("data/liga1.txt", good);
    EXPECT_TRUE(SettleAndLog(store).empty());
    ASSERT_TRUE(store.Current()->Leagues[0]);
    const LeagueAnswer served = *store.Current()->Leagues[0];
    EXPECT_EQ(StatusOf(store.Status(), "liga1.txt").State, FileState::Ok);

    // A letter as a goal: the last good version stays, the problem is logged once.
    folder.Write("data/liga1.txt", WithLine(good, 1, "1|1708191530|7|9|x|1"));
    log = SettleAndLog(store);
    EXPECT_EQ(log, std::vector<std::string>{
                       "Datei abgelehnt / file refused: liga1.txt:2: Tore \"x\":\"1\" sind kein "
                       "Ergebnis (beide leer oder beide 0 bis 99) / goals \"x\":\"1\" are no "
                       "result (both empty or both 0 to 99) (die letzte gute Fassung bleibt / the "
                       "last good version stays)"});
    EXPECT_EQ(store.Current()->Leagues[0], served);
    status = store.Status();
    EXPECT_EQ(StatusOf(status, "liga1.txt").State, FileState::Failing);
    EXPECT_TRUE(StatusOf(status, "liga1.txt").LastGood);
    EXPECT_EQ(StatusOf(status, "liga1.txt").Problems.size(), 1u);

    // Deleted: still the last good version.
    folder.Remove("data/liga1.txt");
    log = SettleAndLog(store);
    EXPECT_EQ(log, std::vector<std::string>{"Datei fehlt, die letzte gute Fassung bleibt / file "
                                            "missing, the last good version stays: liga1.txt"});
    EXPECT_EQ(store.Current()->Leagues[0], served);
    EXPECT_EQ(StatusOf(store.Status(), "liga1.txt").State, FileState::Missing);

    // The status answer names every file with its state.
    const Reply reply = StatusReply(store, "/status");
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Kind, AnswerKind::Status);
    const std::string text(reply.Body);
    EXPECT_NE(text.find("\nliga1.txt  missing  20"), std::string::npos) << text;
    EXPECT_NE(text.find("\nliga2.txt  ok  20"), std::string::npos) << text;
    EXPECT_NE(text.find("\nnews.txt  failing  -\n    news.txt:1: erste Zeile leer / first line "
                        "empty\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(StatusReply(store, "/other").Status, 404);
}

TEST(CheckedFolder, AFileIsTakenOnlyWhenSettled) {
    const test::TempFolder folder;
    folder.Write("a.txt", "abc");
    EXPECT_EQ(ReadSettledFile(folder.Path() / "a.txt", SettleNs).Result,
              FileRead::Outcome::Changing); // just written
    const FileRead read = ReadSettledFile(folder.Path() / "a.txt", 0);
    EXPECT_EQ(read.Result, FileRead::Outcome::Read);
    EXPECT_EQ(read.Bytes, "abc");
    EXPECT_EQ(ReadSettledFile(folder.Path() / "b.txt", 0).Result, FileRead::Outcome::Missing);
    std::filesystem::create_directory(folder.Path() / "c.txt");
    EXPECT_EQ(ReadSettledFile(folder.Path() / "c.txt", 0).Result, FileRead::Outcome::Missing);
}

} // namespace
} // namespace vrk
