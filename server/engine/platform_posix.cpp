/*
 * POSIX versions of the platform calls: reentrant time conversions, the realtime clock and stat
 * times in nanoseconds since 1970, the program path from /proc, and a heap trim on glibc.
 */
#include "engine/platform.h"

#include <sys/stat.h>
#include <system_error>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vrk::platform {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
    // Seconds are scaled first and tv_nsec is added after, so 2 s and 500 ns give 2'000'000'500.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

} // namespace

std::tm UtcTime(std::time_t time) {
    std::tm utc{};
    ::gmtime_r(&time, &utc);
    return utc;
}

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    ::localtime_r(&time, &local);
    return local;
}

std::int64_t NowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

std::optional<FileStatus> StatFile(const std::filesystem::path& file) {
    struct stat status {};
    // stat follows symbolic links, as the header requires; any failure, such as a missing file,
    // gives no status.
    if (::stat(file.c_str(), &status) != 0) {
        return std::nullopt;
    }
    FileStatus result;
    result.Size = static_cast<std::uint64_t>(status.st_size);
    result.Inode = static_cast<std::uint64_t>(status.st_ino);
    result.ModifiedNs = Nanoseconds(status.st_mtim);
    result.ChangedNs = Nanoseconds(status.st_ctim);
    return result;
}

std::filesystem::path ExecutablePath(const char* argv0) {
    // /proc/self/exe names the program wherever it was started from; argv[0] may be a
    // bare name found through PATH.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        // Where /proc/self/exe cannot be read, the argument is made absolute against the current
        // directory; if that fails too, the path is empty.
        executable = std::filesystem::absolute(argv0, error);
    }
    return executable;
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

} // namespace vrk::platform
