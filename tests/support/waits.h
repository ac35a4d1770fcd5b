#pragma once

// How long tests wait. A test waits for an event (a line, a file, an answer, a process's
// end), never a fixed time, and gives up only at a deadline that the slowest build meets
// (a sanitizer build on a busy 2-core machine): a passing test never waits that long.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <thread>

namespace vrk::test {

// For everything that must happen.
inline constexpr std::chrono::seconds EventDeadline{60};
// The same for interfaces that count in milliseconds (poll, Qt's waits).
inline constexpr int EventDeadlineMs = static_cast<int>(EventDeadline.count()) * 1000;

// Added to a limit the program under test keeps (a time-out of the server, say) where a
// test checks that the limit was kept: a busy machine delays a timer by far less, and a
// program that lost the limit keeps going far longer.
inline constexpr std::chrono::seconds TimerSlack{5};

// Checks the condition every step until it holds or the limit passes; whether it held.
template <typename Condition>
bool PollUntil(Condition condition, std::chrono::milliseconds limit = EventDeadline,
               std::chrono::milliseconds step = std::chrono::milliseconds{20}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(step);
    }
    return true;
}

// The end of a helper's log for a failure message: where it stopped is at the end.
inline std::string LogTail(std::string_view log, std::size_t limit = 6000) {
    if (log.empty()) {
        return "(empty)";
    }
    if (log.size() <= limit) {
        return std::string(log);
    }
    return "[... the last " + std::to_string(limit) + " of " + std::to_string(log.size()) +
           " bytes]\n" + std::string(log.substr(log.size() - limit));
}

} // namespace vrk::test
