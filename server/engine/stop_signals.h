#pragma once

// The requests to stop the server from outside: SIGINT and SIGTERM on POSIX systems,
// Ctrl+C, Ctrl+Break, closing the console and shutting down on Windows.

#include <atomic>
#include <functional>
#include <thread>

namespace vrk {

class StopSignals {
public:
    // Takes the signals from the process before any other thread starts.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // From now on a stop request calls `stop` once, on a thread of its own.
    void OnStop(std::function<void()> stop);

    // No more calls; whether a stop was requested.
    bool Finish();

private:
    std::function<void()> stop_;
    std::atomic<bool> requested_ = false;
    std::atomic<bool> finished_ = false;
    std::thread watcher_;
};

} // namespace vrk
