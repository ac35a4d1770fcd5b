/*
 * Turns outside stop requests into one call of the stop function. On POSIX a watcher thread waits
 * in sigwait for the SIGINT or SIGTERM that the constructor blocked; on Windows a console handler
 * reaches the object through file-level pointers. Construct it before other threads start, call
 * OnStop once, and call Finish (or let the destructor run) before anything the function uses goes
 * away.
 */
#include "engine/stop_signals.h"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <csignal>
#include <pthread.h>
#endif

namespace vrk {

#if defined(_WIN32)

namespace {

// The console calls its handlers on a thread of its own.
std::atomic<StopSignals*> Receiver = nullptr;
std::function<void()>* StopCall = nullptr;
std::atomic<bool>* Requested = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        // The exchange turns any further event during the same stop into a no-op, while the event
        // is still reported as handled.
        if (Receiver.load() != nullptr && !Requested->exchange(true)) {
            (*StopCall)();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopSignals::StopSignals() = default;

StopSignals::~StopSignals() {
    Finish();
}

void StopSignals::OnStop(std::function<void()> stop) {
    stop_ = std::move(stop);
    StopCall = &stop_;
    Requested = &requested_;
    Receiver = this;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

bool StopSignals::Finish() {
    // Only the object that registered the handler removes it, and only once.
    if (!finished_.exchange(true) && Receiver.load() == this) {
        ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
        Receiver = nullptr;
    }
    return requested_;
}

#else

namespace {

sigset_t StopSet() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

} // namespace

StopSignals::StopSignals() {
    // Blocked before any thread starts, so every thread inherits the mask and only the
    // watcher receives them.
    const sigset_t signals = StopSet();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // With SIGPIPE ignored, a write to a client that has gone fails with an error instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

StopSignals::~StopSignals() {
    Finish();
}

void StopSignals::OnStop(std::function<void()> stop) {
    stop_ = std::move(stop);
    watcher_ = std::thread([this] {
        const sigset_t signals = StopSet();
        int received = 0;
        sigwait(&signals, &received);
        if (finished_) {
            return; // woken by Finish after the server ended on its own
        }
        requested_ = true;
        stop_();
    });
}

bool StopSignals::Finish() {
    if (!finished_.exchange(true) && watcher_.joinable()) {
        if (!requested_) {
            // When no signal came, the thread sends SIGTERM to the watcher itself to end its
            // sigwait; finished_ is already set, so the watcher returns without calling stop.
            pthread_kill(watcher_.native_handle(), SIGTERM);
        }
    }
    if (watcher_.joinable()) {
        watcher_.join();
    }
    return requested_;
}

#endif

} // namespace vrk
