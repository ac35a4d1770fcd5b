/*
 * Runs a watcher thread that sleeps until the last Touch plus the stretch, reads the stored time
 * again on waking, and calls onIdle once that time has really passed. Touch only stores a tick
 * count atomically, so requests never take the mutex or wake the watcher.
 */
#include "engine/idle_exit.h"

#include <utility>

namespace vrk {

// last_ starts at construction time, so an IdleExit that is never touched fires one stretch after
// it is made.
IdleExit::IdleExit(std::chrono::seconds stretch, std::function<void()> onIdle)
    : stretch_(stretch), onIdle_(std::move(onIdle)), last_(Clock::now().time_since_epoch().count()),
      watcher_([this](std::stop_token stop) { Watch(stop); }) {}

IdleExit::~IdleExit() {
    Cancel();
}

void IdleExit::Cancel() {
    watcher_.request_stop();
    if (watcher_.joinable()) {
        watcher_.join();
    }
}

void IdleExit::Touch() {
    last_.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

void IdleExit::Watch(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    while (!stop.stop_requested()) {
        const Clock::time_point due =
            Clock::time_point(Clock::duration(last_.load(std::memory_order_relaxed))) + stretch_;
        if (Clock::now() >= due) {
            lock.unlock();
            // onIdle runs with the lock released, and the watcher returns right after it, so
            // onIdle runs at most once.
            onIdle_();
            return;
        }
        // A Touch meanwhile only moves the next look further out; only a stop wakes early.
        wake_.wait_until(lock, stop, due, [] { return false; });
    }
}

} // namespace vrk
