#pragma once

// The server's log lines written in batches, as a buffered access log does: a request
// then costs no system call of its own. The batch goes out when it reaches its size,
// once a second, and when the log ends (at the server's exit).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace vrk {

class LogBuffer {
public:
    static constexpr std::size_t DefaultBatchBytes = 64 * 1024;
    static constexpr std::chrono::milliseconds DefaultInterval{1000};

    explicit LogBuffer(int descriptor, std::size_t batchBytes = DefaultBatchBytes,
                       std::chrono::milliseconds interval = DefaultInterval);
    // Writes what is left.
    ~LogBuffer();
    LogBuffer(const LogBuffer&) = delete;
    LogBuffer& operator=(const LogBuffer&) = delete;

    // The line and a line end; whole lines go out in order.
    void Add(std::string_view line);
    void Flush();

private:
    // Writes the batch whole; called with writeMutex_ held.
    void Write(const std::string& batch) const;

    int descriptor_;
    std::size_t batchBytes_;
    std::chrono::milliseconds interval_;
    std::mutex writeMutex_; // one batch after the other, in order
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    std::string spare_; // the storage of the batch written last, for the next one
    bool stopping_ = false;
    std::thread timer_;
};

} // namespace vrk
