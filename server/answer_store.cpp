#include "answer_store.h"

#include "platform.h"

#include <utility>

namespace vrk {
namespace {

// A file changed less than this long ago is read again at the next look: a second
// change within the file system's time stamp resolution would leave the stamp equal.
constexpr std::int64_t RecentNs = 2'000'000'000;

std::vector<std::filesystem::path> DataFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (int liga = 0; liga < LeagueCapacity; ++liga) {
        files.push_back(folder / SeasonFileName(static_cast<eLiga>(liga)));
    }
    for (const std::string_view name :
         {VersionFileName, HistoryFileName, DownloadFileName, NewsFileName}) {
        files.push_back(folder / name);
    }
    return files;
}

} // namespace

AnswerStore::AnswerStore(std::filesystem::path dataFolder, std::filesystem::path webFolder)
    : folder_(std::move(dataFolder)), webFolder_(std::move(webFolder)) {
    stamp_ = TakeStamp();
    recent_ = IsRecent(stamp_);
    current_ = std::make_shared<const Answers>(LoadAnswers(folder_, webFolder_));
}

std::shared_ptr<const Answers> AnswerStore::Current() const {
    const std::lock_guard lock(currentMutex_);
    return current_;
}

bool AnswerStore::Refresh() {
    const std::lock_guard refreshLock(refreshMutex_);
    FolderStamp stamp = TakeStamp();
    if (stamp == stamp_ && !recent_) {
        return false;
    }
    // The stamp is taken before reading: a change during the read shows at the next look.
    recent_ = IsRecent(stamp);
    stamp_ = std::move(stamp);
    // The web folder changes only with a new installation; it is read again with the data.
    auto answers = std::make_shared<const Answers>(LoadAnswers(folder_, webFolder_, base_));
    // Only Refresh replaces current_, so reading it needs no lock here.
    if (*answers == *current_) {
        return false;
    }
    const std::lock_guard lock(currentMutex_);
    current_ = std::move(answers);
    return true;
}

void AnswerStore::SetBaseAddress(std::string baseAddress) {
    const std::lock_guard refreshLock(refreshMutex_);
    base_ = std::move(baseAddress);
    stamp_ = TakeStamp();
    recent_ = IsRecent(stamp_);
    auto answers = std::make_shared<const Answers>(LoadAnswers(folder_, webFolder_, base_));
    const std::lock_guard lock(currentMutex_);
    current_ = std::move(answers);
}

AnswerStore::FolderStamp AnswerStore::TakeStamp() const {
    FolderStamp stamp;
    for (const std::filesystem::path& file : DataFiles(folder_)) {
        FileStamp fileStamp;
        if (const auto status = platform::StatFile(file)) {
            fileStamp.Exists = true;
            fileStamp.Size = status->Size;
            fileStamp.Inode = status->Inode;
            fileStamp.ModifiedNs = status->ModifiedNs;
            fileStamp.ChangedNs = status->ChangedNs;
        }
        stamp.push_back(fileStamp);
    }
    return stamp;
}

bool AnswerStore::IsRecent(const FolderStamp& stamp) {
    const std::int64_t nowNs = platform::NowNs();
    for (const FileStamp& file : stamp) {
        if (file.Exists &&
            (nowNs - file.ModifiedNs < RecentNs || nowNs - file.ChangedNs < RecentNs)) {
            return true;
        }
    }
    return false;
}

} // namespace vrk
