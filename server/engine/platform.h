#pragma once

// The few operating system calls the server makes outside Boost.Asio, for POSIX systems
// and for Windows.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>

namespace vrk::platform {

std::tm UtcTime(std::time_t time);
std::tm LocalTime(std::time_t time);

// The wall clock in nanoseconds since 1970, on the same scale as FileStatus's times.
std::int64_t NowNs();

struct FileStatus {
    std::uint64_t Size = 0;
    std::uint64_t Inode = 0;     // the file's identity: a replaced file has a new one
    std::int64_t ModifiedNs = 0; // last change of the contents
    std::int64_t ChangedNs = 0;  // last change of contents or attributes
};

// Follows links; none when the file cannot be looked at.
std::optional<FileStatus> StatFile(const std::filesystem::path& file);

// The running program's own file, wherever it was started from; `argv0` when the system
// cannot tell.
std::filesystem::path ExecutablePath(const char* argv0);

// Hands the heap's free memory back to the system where the allocator keeps it.
void ReleaseFreeMemory();

} // namespace vrk::platform
