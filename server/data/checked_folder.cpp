/*
 * Reads the data files only once they have stopped changing and keeps, for each of them, a state,
 * its problems and the last bytes that passed CheckDataFile. ReadSettledFile refuses a file whose
 * status change time is younger than settleNs, reads it into a buffer one byte longer than its
 * size, then checks that neither the open file nor the file behind its name changed during the
 * read. CheckedFolder::Read does this for every data file, moves each between Ok, Failing and
 * Missing, and logs each distinct refused content once; ReadSettled repeats Read while any file is
 * still changing. CheckDataFolder gives a one-shot report of the same checks.
 */
#include "data/checked_folder.h"

#include "engine/platform.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>
#if defined(_WIN32)
#include <windows.h>
#else
#include "engine/descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vrk {
namespace {

// Far above any season or text file; a larger file is no data file.
constexpr std::int64_t MostFileBytes = 16 * 1024 * 1024;

// Xor-then-multiply hash over each byte, used only to recognise a refused content that was already
// logged.
std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : bytes) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

#if defined(_WIN32)

namespace {

// FILETIME-like counts of 100 ns from 1601, as nanoseconds from 1970.
std::int64_t Nanoseconds(LARGE_INTEGER time) {
    constexpr std::int64_t EpochDifference100ns = 116'444'736'000'000'000;
    return (time.QuadPart - EpochDifference100ns) * 100;
}

// Volume and index name the file itself; size and both times show a write. The defaulted ==
// compares all five, so any difference means the file changed or was replaced.
struct OpenFileStatus {
    std::uint64_t Volume = 0;
    std::uint64_t Index = 0;
    std::uint64_t Size = 0;
    std::int64_t WrittenNs = 0;
    std::int64_t ChangedNs = 0;
    bool operator==(const OpenFileStatus&) const = default;
};

// Needs both queries: index and size come from one, the change time from the other; if either
// fails, status is left untouched and the result is false.
bool StatusOf(HANDLE handle, OpenFileStatus& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandle(handle, &info) == 0 ||
        ::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) == 0) {
        return false;
    }
    status.Volume = info.dwVolumeSerialNumber;
    status.Index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.WrittenNs = Nanoseconds(basic.LastWriteTime);
    status.ChangedNs = Nanoseconds(basic.ChangeTime);
    return true;
}

// Opened without keeping writers out or the name from being replaced, as on POSIX.
HANDLE OpenShared(const std::filesystem::path& file) {
    return ::CreateFileW(file.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Closes the handle when it goes out of scope; copying is deleted so the handle is closed exactly
// once.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

FileRead ReadSettledFile(const std::filesystem::path& file, std::int64_t settleNs) {
    FileRead read;
    std::error_code error;
    // Checked by path before opening, so a folder or device is reported Missing instead of being
    // opened.
    if (!std::filesystem::is_regular_file(file, error)) {
        read.Result = FileRead::Outcome::Missing; // no file, or a folder or device
        return read;
    }
    const Handle handle(OpenShared(file));
    if (handle.Get() == INVALID_HANDLE_VALUE) {
        const DWORD failure = ::GetLastError();
        read.Result = failure == ERROR_FILE_NOT_FOUND || failure == ERROR_PATH_NOT_FOUND
                          ? FileRead::Outcome::Missing
                          : FileRead::Outcome::Unreadable;
        return read;
    }
    OpenFileStatus before;
    if (!StatusOf(handle.Get(), before)) {
        read.Result = FileRead::Outcome::Unreadable;
        return read;
    }
    read.ChangedNs = before.ChangedNs;
    // A change time in the future gives a negative age and counts as settled; e.g. with a settle
    // time of 2 s, a file changed 0.5 s ago is Changing.
    const std::int64_t age = platform::NowNs() - read.ChangedNs;
    if (age >= 0 && age < settleNs) {
        read.Result = FileRead::Outcome::Changing;
        return read;
    }
    // The size check comes after the settle check, so a large file still being written is reported
    // as Changing first.
    if (before.Size > static_cast<std::uint64_t>(MostFileBytes)) {
        read.Result = FileRead::Outcome::Unreadable;
        return read;
    }
    // One byte more than the size: if that byte gets filled, the file grew after its status was
    // taken, and the read ends as Changing.
    read.Bytes.resize(static_cast<std::size_t>(before.Size) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == read.Bytes.size()) {
            read.Result = FileRead::Outcome::Changing; // grew while read
            read.Bytes.clear();
            return read;
        }
        DWORD count = 0;
        if (::ReadFile(handle.Get(), read.Bytes.data() + got,
                       static_cast<DWORD>(read.Bytes.size() - got), &count, nullptr) == 0) {
            read.Result = FileRead::Outcome::Unreadable;
            read.Bytes.clear();
            return read;
        }
        // A read of zero bytes is the end of the file.
        if (count == 0) {
            break;
        }
        got += count;
    }
    read.Bytes.resize(got);
    // Unchanged across the read: the open file kept its size and times, and the name
    // still leads to it (not replaced by a rename meanwhile).
    OpenFileStatus after;
    OpenFileStatus named;
    // A second open by name shows whether the name still leads to the same volume and index with
    // the same size and times; got differing from Size catches a file that shrank.
    const Handle again(OpenShared(file));
    if (!StatusOf(handle.Get(), after) || again.Get() == INVALID_HANDLE_VALUE ||
        !StatusOf(again.Get(), named) || !(before == after) || !(before == named) ||
        got != before.Size) {
        read.Result = FileRead::Outcome::Changing;
        read.Bytes.clear();
        return read;
    }
    read.Result = FileRead::Outcome::Read;
    return read;
}

#else

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 +
           static_cast<std::int64_t>(time.tv_nsec);
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           Nanoseconds(a.st_mtim) == Nanoseconds(b.st_mtim) &&
           Nanoseconds(a.st_ctim) == Nanoseconds(b.st_ctim);
}

} // namespace

FileRead ReadSettledFile(const std::filesystem::path& file, std::int64_t settleNs) {
    FileRead read;
    // O_NONBLOCK keeps open from waiting on a FIFO placed under the data file's name.
    const Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0) {
        // Only a missing file or path component counts as Missing; any other open error, such as
        // denied permission, is Unreadable.
        read.Result = errno == ENOENT || errno == ENOTDIR ? FileRead::Outcome::Missing
                                                          : FileRead::Outcome::Unreadable;
        return read;
    }
    struct stat before {};
    if (::fstat(fd.Get(), &before) != 0) {
        read.Result = FileRead::Outcome::Unreadable;
        return read;
    }
    // The type is taken from the opened descriptor, so the file actually read is the one that must
    // be regular.
    if (!S_ISREG(before.st_mode)) {
        read.Result = FileRead::Outcome::Missing; // a folder or device is no data file
        return read;
    }
    // The status change time is the kernel's own (a program can set the modification
    // time to any value); it moves with every write.
    read.ChangedNs = Nanoseconds(before.st_ctim);
    const std::int64_t age = platform::NowNs() - read.ChangedNs;
    if (age >= 0 && age < settleNs) {
        read.Result = FileRead::Outcome::Changing;
        return read;
    }
    if (before.st_size > MostFileBytes) {
        read.Result = FileRead::Outcome::Unreadable;
        return read;
    }
    read.Bytes.resize(static_cast<std::size_t>(before.st_size) + 1);
    std::size_t got = 0;
    while (true) {
        if (got == read.Bytes.size()) {
            read.Result = FileRead::Outcome::Changing; // grew while read
            read.Bytes.clear();
            return read;
        }
        const ssize_t count = ::read(fd.Get(), read.Bytes.data() + got, read.Bytes.size() - got);
        // An interrupted read is retried without counting anything.
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            read.Result = FileRead::Outcome::Unreadable;
            read.Bytes.clear();
            return read;
        }
        if (count == 0) {
            break;
        }
        got += static_cast<std::size_t>(count);
    }
    read.Bytes.resize(got);
    // Unchanged across the read: the open file kept its size and times, and the name
    // still leads to it (not replaced by a rename meanwhile).
    struct stat after {};
    struct stat named {};
    // stat follows the name as it is now: SameFile against it catches a rename that put another
    // file there, and against fstat a write during the read.
    if (::fstat(fd.Get(), &after) != 0 || ::stat(file.c_str(), &named) != 0 ||
        !SameFile(before, after) || !SameFile(before, named) ||
        got != static_cast<std::size_t>(before.st_size)) {
        read.Result = FileRead::Outcome::Changing;
        read.Bytes.clear();
        return read;
    }
    read.Result = FileRead::Outcome::Read;
    return read;
}

#endif

std::string_view FileStateName(FileState state) {
    switch (state) {
    case FileState::Ok:
        return "ok";
    case FileState::Failing:
        return "failing";
    case FileState::Missing:
        return "missing";
    }
    // A value outside the three cases falls back to "missing".
    return "missing";
}

// Names are fixed at construction from DataFileName in index order; Read joins each to folder_.
CheckedFolder::CheckedFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    for (int file = 0; file < DataFileCount; ++file) {
        entries_[static_cast<std::size_t>(file)].Status.Name = DataFileName(file);
    }
}

CheckedFolder::Look CheckedFolder::Read(std::time_t now) {
    Look look;
    for (int file = 0; file < DataFileCount; ++file) {
        const auto index = static_cast<std::size_t>(file);
        Entry& entry = entries_[index];
        DataFileStatus& status = entry.Status;
        // Every call reads each file afresh; SettleNs keeps a file just written from being judged.
        const FileRead read = ReadSettledFile(folder_ / status.Name, SettleNs);
        if (read.Result == FileRead::Outcome::Changing) {
            look.Unsettled = true; // the state stays as it was until a settled read
            continue;
        }
        if (read.Result == FileRead::Outcome::Missing) {
            // Logs only when a good version is kept and the file was not already missing, so a
            // file that never passed is not reported lost and a missing file is logged once; good_
            // is left as it is.
            if (status.State != FileState::Missing && good_[index]) {
                look.Log.push_back(
                    "Datei fehlt, die letzte gute Fassung bleibt / file missing, the last good "
                    "version stays: " +
                    status.Name);
            }
            status.State = FileState::Missing;
            status.Problems.clear();
            // Clearing LoggedHash lets the same refused content be logged again if it comes back.
            entry.LoggedHash.reset();
            continue;
        }
        std::vector<FileProblem> problems;
        // An unreadable file has no bytes and gets one fixed problem instead of running
        // CheckDataFile.
        if (read.Result == FileRead::Outcome::Unreadable) {
            problems.push_back({0, "nicht lesbar oder zu groß", "unreadable or too large"});
        } else {
            problems = CheckDataFile(file, read.Bytes);
        }
        if (problems.empty()) {
            // LastGood is when the current good bytes were first accepted: rereading the same
            // content leaves it, new bytes or a first pass set it to now.
            if (good_[index] != read.Bytes || !status.LastGood) {
                good_[index] = read.Bytes;
                status.LastGood = now;
            }
            status.State = FileState::Ok;
            status.Problems.clear();
            entry.LoggedHash.reset();
            continue;
        }
        status.State = FileState::Failing;
        status.Problems.clear();
        for (const FileProblem& problem : problems) {
            status.Problems.push_back(ProblemText(status.Name, problem));
        }
        // Mixing the outcome into the hash keeps an unreadable file apart from a read empty one; a
        // refusal is logged once per distinct content, however many calls see it.
        const std::uint64_t hash = Fnv1a(read.Bytes) ^ static_cast<std::uint64_t>(read.Result);
        if (entry.LoggedHash == hash) {
            continue;
        }
        entry.LoggedHash = hash;
        // The log tells whether the last good version keeps being served or nothing of this file
        // is.
        const std::string kept = good_[index] ? " (die letzte gute Fassung bleibt / the last good "
                                                "version stays)"
                                              : " (nicht bereitgestellt / not served)";
        for (const std::string& line : status.Problems) {
            look.Log.push_back("Datei abgelehnt / file refused: " + line + kept);
        }
    }
    return look;
}

CheckedFolder::Look CheckedFolder::ReadSettled(std::time_t now) {
    Look look = Read(now);
    // Up to 12 more reads 100 ms apart, about 1.2 s beyond the first at most, all with the same
    // now; stops as soon as no file is changing.
    for (int wait = 0; look.Unsettled && wait < 12; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        Look again = Read(now);
        // Earlier log lines go first, so the log keeps the order in which things were seen.
        again.Log.insert(again.Log.begin(), look.Log.begin(), look.Log.end());
        look = std::move(again);
    }
    return look;
}

// Copies of every entry's status, in data-file index order.
std::vector<DataFileStatus> CheckedFolder::Status() const {
    std::vector<DataFileStatus> status;
    for (const Entry& entry : entries_) {
        status.push_back(entry.Status);
    }
    return status;
}

std::vector<std::string> CheckDataFolder(const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    for (int file = 0; file < DataFileCount; ++file) {
        const std::string name = DataFileName(file);
        // Run by hand on a folder at rest: a file written a moment ago is read at once.
        FileRead read = ReadSettledFile(folder / name, 0);
        // With no settle time only a change during the read itself gives Changing, so up to five
        // more tries are made before reporting it.
        for (int attempt = 0; attempt < 5 && read.Result == FileRead::Outcome::Changing;
             ++attempt) {
            read = ReadSettledFile(folder / name, 0);
        }
        // One line for a file that cannot be read, none for a file that passes, one per problem
        // otherwise.
        switch (read.Result) {
        case FileRead::Outcome::Missing:
            lines.push_back(name + ": Datei fehlt / file missing");
            break;
        case FileRead::Outcome::Changing:
            lines.push_back(name + ": ändert sich beim Lesen / changes while read");
            break;
        case FileRead::Outcome::Unreadable:
            lines.push_back(name + ": nicht lesbar oder zu groß / unreadable or too large");
            break;
        case FileRead::Outcome::Read:
            for (const FileProblem& problem : CheckDataFile(file, read.Bytes)) {
                lines.push_back(ProblemText(name, problem));
            }
            break;
        }
    }
    return lines;
}

} // namespace vrk
