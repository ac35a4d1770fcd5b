/*
 * Lines gather in pending_ under mutex_. A flush swaps them out and writes them under writeMutex_
 * with mutex_ released, so Add never waits on the descriptor. A timer thread flushes each
 * interval, Add flushes at batchBytes_, and the destructor stops the thread and flushes the rest.
 */
#include "log/log_buffer.h"

#include <cerrno>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vrk {

LogBuffer::LogBuffer(int descriptor, std::size_t batchBytes, std::chrono::milliseconds interval)
    : descriptor_(descriptor), batchBytes_(batchBytes), interval_(interval) {
    pending_.reserve(batchBytes_);
    spare_.reserve(batchBytes_);
    timer_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            wake_.wait_for(lock, interval_);
            lock.unlock();
            Flush();
            lock.lock();
        }
    });
}

LogBuffer::~LogBuffer() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    timer_.join();
    // Catches lines added after the timer's last flush.
    Flush();
}

void LogBuffer::Add(std::string_view line) {
    bool full = false;
    {
        const std::lock_guard lock(mutex_);
        pending_ += line;
        pending_ += '\n';
        full = pending_.size() >= batchBytes_;
    }
    if (full) {
        Flush();
    }
}

void LogBuffer::Flush() {
    // Held across the write so that batches reach the descriptor in the order they were taken.
    const std::lock_guard writing(writeMutex_);
    std::string batch;
    {
        const std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return;
        }
        batch.swap(pending_);
        // The emptied batch later becomes spare_, so the two buffers alternate and reuse their
        // capacity.
        pending_.swap(spare_); // the storage of the batch before
    }
    Write(batch);
    batch.clear();
    const std::lock_guard lock(mutex_);
    spare_.swap(batch);
}

void LogBuffer::Write(const std::string& batch) const {
    std::size_t written = 0;
    while (written < batch.size()) {
#if defined(_WIN32)
        const int result = ::_write(descriptor_, batch.data() + written,
                                    static_cast<unsigned>(batch.size() - written));
#else
        const ssize_t result = ::write(descriptor_, batch.data() + written, batch.size() - written);
#endif
        // A write interrupted by a signal is retried. Any other failure, or zero bytes written,
        // drops the rest of the batch.
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result <= 0) {
            return; // the log is gone (a closed pipe): the server goes on without it
        }
        written += static_cast<std::size_t>(result);
    }
}

} // namespace vrk
