/*
 * Windows versions of the platform calls: FILETIME values are moved onto the POSIX epoch in
 * nanoseconds, size and identity come from an open handle, and the program path comes from the
 * module name.
 */
#include "engine/platform.h"

#include <string>
#include <system_error>
#include <windows.h>

namespace vrk::platform {

namespace {

// FILETIME counts 100 ns from 1601; the POSIX side counts from 1970.
constexpr std::int64_t EpochDifference100ns = 116'444'736'000'000'000;

std::int64_t Nanoseconds(const FILETIME& time) {
    // The two 32-bit halves join into one count of 100 ns ticks; subtracting the 1601-to-1970
    // difference and multiplying by 100 gives nanoseconds since 1970.
    const auto ticks = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - EpochDifference100ns) * 100;
}

} // namespace

std::tm UtcTime(std::time_t time) {
    std::tm utc{};
    ::gmtime_s(&utc, &time);
    return utc;
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    ::localtime_s(&local, &time);
    return local;
}

std::int64_t NowNs() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return Nanoseconds(now);
}

std::optional<FileStatus> StatFile(const std::filesystem::path& file) {
    // Opened without taking the file from writers or from its replacement by a rename.
    const HANDLE handle = ::CreateFileW(
        file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Backup semantics let the handle open a directory as well as a file; a path that cannot be
    // opened gives no status.
    if (handle == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
    ::CloseHandle(handle);
    if (!known) {
        return std::nullopt;
    }
    FileStatus result;
    result.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    result.Inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    result.ModifiedNs = Nanoseconds(info.ftLastWriteTime);
    // This information holds no separate time for attribute changes, so ChangedNs repeats the last
    // write time.
    result.ChangedNs = result.ModifiedNs;
    return result;
}

std::filesystem::path ExecutablePath(const char* argv0) {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            std::error_code error;
            return std::filesystem::absolute(argv0, error);
        }
        // A length equal to the buffer size means the name was cut short, so the buffer doubles
        // and the call repeats; a shorter length is the whole name.
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        // Starting from MAX_PATH, a longer name takes a buffer of 520, then 1040 characters, and
        // so on until it fits.
        name.resize(name.size() * 2);
    }
}

void ReleaseFreeMemory() {}

} // namespace vrk::platform
