#pragma once

// Ends a server started on demand after a stretch without requests, the way a socket
// unit's service ends when idle: nothing of it stays running once nobody asks.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vrk {

class IdleExit {
public:
    using Clock = std::chrono::steady_clock;

    // onIdle runs once, on a thread of its own, when stretch has passed since the last
    // Touch (or since construction).
    IdleExit(std::chrono::seconds stretch, std::function<void()> onIdle);
    ~IdleExit();
    IdleExit(const IdleExit&) = delete;
    IdleExit& operator=(const IdleExit&) = delete;

    // A request came in or ended; from any thread.
    void Touch();

    // onIdle will not run from now on (and is not running when this returns).
    void Cancel();

private:
    void Watch(std::stop_token stop);

    std::chrono::seconds stretch_;
    std::function<void()> onIdle_;
    std::atomic<Clock::rep> last_;
    std::mutex mutex_;
    std::condition_variable_any wake_;
    std::jthread watcher_; // last: stops before the members it uses go
};

} // namespace vrk
