#pragma once

// The data folder's files as the server may serve them. Each file is taken only when it
// was read whole and unchanged (the same file, size and times before and after the
// read, its last change at least SettleNs old, so that no write of it was under way)
// and passes its check (core/season/season_check.h). A file that fails, or goes, keeps
// its last good version in service; a file that never had one is not served.

#include "core/season/season_check.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vrk {

// The bytes of every data file in DataFileName order; nothing for a file not served.
using DataFileBytes = std::array<std::optional<std::string>, DataFileCount>;

// One read of a file.
struct FileRead {
    enum class Outcome {
        Read,      // Bytes hold the whole file, unchanged across the read
        Missing,   // no such regular file
        Changing,  // it changed while it was read, or too recently: to be read again
        Unreadable // it exists but cannot be read, or is too large to be a data file
    };
    Outcome Result = Outcome::Missing;
    std::string Bytes;
    std::int64_t ChangedNs = 0; // the file's last status change (every write is one)
};

// A write of a data file takes microseconds; one that began a second ago is over.
inline constexpr std::int64_t SettleNs = 1'000'000'000;

// The file when it is unchanged across the read and its last change is settleNs old.
FileRead ReadSettledFile(const std::filesystem::path& file, std::int64_t settleNs);

enum class FileState { Ok, Failing, Missing };

struct DataFileStatus {
    std::string Name;
    FileState State = FileState::Missing;
    std::vector<std::string> Problems;   // ProblemText lines while failing
    std::optional<std::time_t> LastGood; // when the version in service was taken
};

// "ok", "failing", "missing".
std::string_view FileStateName(FileState state);

class CheckedFolder {
public:
    explicit CheckedFolder(std::filesystem::path folder);

    struct Look {
        bool Unsettled = false;       // a file changed while read, or too recently to judge
        std::vector<std::string> Log; // texts for the log, one per new problem
    };

    // Reads and checks every file again; now is the time a good version counts as taken.
    Look Read(std::time_t now);

    // The versions in service.
    const DataFileBytes& Files() const { return good_; }

    std::vector<DataFileStatus> Status() const;

    // Reads until no file is unsettled, at most about SettleNs: at start there is no last
    // good version to serve meanwhile.
    Look ReadSettled(std::time_t now);

private:
    struct Entry {
        DataFileStatus Status;
        std::optional<std::uint64_t> LoggedHash; // of the failing bytes already logged
        bool MissingLogged = false;
    };

    std::filesystem::path folder_;
    DataFileBytes good_;
    std::array<Entry, DataFileCount> entries_;
};

// Every problem of a folder's files, one line each (a missing file is one), for
// vrk-dataserver --check.
std::vector<std::string> CheckDataFolder(const std::filesystem::path& folder);

} // namespace vrk
