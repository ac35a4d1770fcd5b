/*
 * Keeps one immutable Answers set behind a shared_ptr and swaps in a whole new set when the data
 * folder changes. The constructor stamps the data files and reads them through checked_, waiting
 * for files just written. Current builds the set lazily on first use, Refresh rebuilds only when
 * the stamp moved or a file is still recent, and SetBaseAddress rebuilds at once. refreshMutex_
 * serializes stamping, reading and building, so only one build runs at a time. currentMutex_
 * guards just the pointer, so readers never wait for a build, and statusMutex_ guards the log
 * texts and status copied out of each read.
 */
#include "answers/answer_store.h"

#include "engine/platform.h"

#include <iterator>
#include <utility>

namespace vrk {
namespace {

// A file changed less than this long ago is read again at the next look: a second
// change within the file system's time stamp resolution would leave the stamp equal.
constexpr std::int64_t RecentNs = 2'000'000'000;

// One path per data file index, in DataFileName order, so stamp entries line up by index from look
// to look and a file that appears or goes shows as Exists flipping in a fixed slot.
std::vector<std::filesystem::path> DataFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (int file = 0; file < DataFileCount; ++file) {
        files.push_back(folder / DataFileName(file));
    }
    return files;
}

} // namespace

AnswerStore::AnswerStore(std::filesystem::path dataFolder, std::filesystem::path webFolder)
    : folder_(std::move(dataFolder)), webFolder_(std::move(webFolder)), checked_(folder_) {
    stamp_ = TakeStamp();
    const bool unsettled = ReadFolder(true);
    // While recent_ holds, Refresh reads again even with an equal stamp; it stays set while a file
    // was unsettled or touched less than RecentNs before now.
    recent_ = unsettled || IsRecent(stamp_);
}

std::shared_ptr<const Answers> AnswerStore::Build() const {
    std::shared_ptr<const Answers> previous;
    {
        const std::lock_guard lock(currentMutex_);
        // Copied under currentMutex_ and released before LoadAnswers, so readers are not blocked
        // while the build reuses the unchanged parts of the served set.
        previous = current_;
    }
    return std::make_shared<const Answers>(
        LoadAnswers(checked_.Files(), webFolder_, base_, previous.get()));
}

bool AnswerStore::ReadFolder(bool waitForSettled) {
    const std::time_t now = std::time(nullptr);
    // Only the constructor waits for settled files; Refresh reads what is there and relies on
    // recent_ to look again.
    CheckedFolder::Look look = waitForSettled ? checked_.ReadSettled(now) : checked_.Read(now);
    const std::lock_guard lock(statusMutex_);
    logTexts_.insert(logTexts_.end(), std::make_move_iterator(look.Log.begin()),
                     std::make_move_iterator(look.Log.end()));
    status_ = checked_.Status();
    return look.Unsettled;
}

std::vector<std::string> AnswerStore::TakeLogTexts() {
    const std::lock_guard lock(statusMutex_);
    return std::exchange(logTexts_, {});
}

std::vector<DataFileStatus> AnswerStore::Status() const {
    const std::lock_guard lock(statusMutex_);
    return status_;
}

std::shared_ptr<const Answers> AnswerStore::Current() const {
    {
        const std::lock_guard lock(currentMutex_);
        if (current_) {
            return current_;
        }
    }
    // Another thread may have built while this one waited for refreshMutex_, so current_ is
    // checked again before building a second time.
    const std::lock_guard refreshLock(refreshMutex_);
    if (const std::lock_guard lock(currentMutex_); current_) {
        return current_;
    }
    std::shared_ptr<const Answers> built = Build();
    const std::lock_guard lock(currentMutex_);
    current_ = built;
    return built;
}

bool AnswerStore::Refresh() {
    const std::lock_guard refreshLock(refreshMutex_);
    FolderStamp stamp = TakeStamp();
    // An equal stamp with no recent file means nothing is read and nothing is built.
    if (stamp == stamp_ && !recent_) {
        return false;
    }
    // The stamp is taken before reading: a change during the read shows at the next look.
    stamp_ = std::move(stamp);
    const bool unsettled = ReadFolder(false);
    recent_ = unsettled || IsRecent(stamp_);
    // The web folder changes only with a new installation; it is read again with the data.
    std::shared_ptr<const Answers> answers = Build();
    const std::lock_guard lock(currentMutex_);
    // Returns true only when a set was already being served and the new one differs; an equal set
    // keeps the old object and its compressed forms.
    const bool served = current_ != nullptr; // a first build changes nothing served
    if (served && *answers == *current_) {
        return false;
    }
    current_ = std::move(answers);
    return served;
}

void AnswerStore::SetBaseAddress(std::string baseAddress) {
    const std::lock_guard refreshLock(refreshMutex_);
    base_ = std::move(baseAddress);
    std::shared_ptr<const Answers> answers = Build();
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
        // A missing file never counts; an existing one counts when its modified or changed time is
        // under 2 s old, e.g. changed 1.5 s ago.
        if (file.Exists &&
            (nowNs - file.ModifiedNs < RecentNs || nowNs - file.ChangedNs < RecentNs)) {
            return true;
        }
    }
    return false;
}

} // namespace vrk
