#pragma once

// The current answers of a data folder. The folder is read and checked at once; the
// answers are built on first use (or when the web host's address is set), once. Refresh
// looks at the files' size and times and, when any changed, reads the folder again and
// swaps the new answer set in at once; a reader holding the old set keeps it whole. The
// new set takes over whatever the change left as it was (a league's answers, pages,
// pictures and their compressed forms). Only files that were read whole and pass their
// check are served; one that fails or goes keeps its last good version
// (checked_folder.h).

#include "answers/answers.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vrk {

class AnswerStore {
public:
    // webFolder holds the web host's pictures; empty for none.
    explicit AnswerStore(std::filesystem::path dataFolder, std::filesystem::path webFolder = {});

    // The answers of the last look at the folder; take it once per request.
    std::shared_ptr<const Answers> Current() const;

    // Reads the folder again when a data file was changed, added or removed since the
    // last look (or changed so recently that a second change could hide behind an
    // equal time stamp). True when the answers changed.
    bool Refresh();

    // The web host's address the live fragments name; the answers follow at once.
    void SetBaseAddress(std::string baseAddress);

    const std::filesystem::path& DataFolder() const { return folder_; }

    // The problems and missing files found since the last call, one log text each.
    std::vector<std::string> TakeLogTexts();

    // The state of every data file, for the operator's status answer.
    std::vector<DataFileStatus> Status() const;

private:
    struct FileStamp {
        bool Exists = false;
        std::uint64_t Size = 0;
        std::uint64_t Inode = 0;
        std::int64_t ModifiedNs = 0;
        std::int64_t ChangedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    using FolderStamp = std::vector<FileStamp>;

    FolderStamp TakeStamp() const;
    static bool IsRecent(const FolderStamp& stamp);
    // Reads and checks the folder (under refreshMutex_), at start waiting for files just
    // written; true when a file must be read again soon.
    bool ReadFolder(bool waitForSettled);
    // The answers of the files read, taking over what current_ holds (under
    // refreshMutex_).
    std::shared_ptr<const Answers> Build() const;

    std::filesystem::path folder_;
    std::filesystem::path webFolder_;
    std::string base_;                // guarded by refreshMutex_
    mutable std::mutex refreshMutex_; // one Refresh or build at a time
    FolderStamp stamp_;
    bool recent_ = false;
    CheckedFolder checked_;
    std::vector<std::string> logTexts_;  // guarded by statusMutex_
    std::vector<DataFileStatus> status_; // guarded by statusMutex_
    mutable std::mutex statusMutex_;

    mutable std::mutex currentMutex_;
    mutable std::shared_ptr<const Answers> current_; // built on first use
};

} // namespace vrk
