#pragma once

#include <chrono>

namespace vrk {

using Date = std::chrono::year_month_day;

// Today's date and the time on the user's calendar and clock. Algorithms take the date as a value; only the
// program's edge asks a clock, so tests fix the day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Today() const = 0;
    // The local wall-clock time, counted as if it were UTC.
    virtual std::chrono::sys_seconds LocalNow() const = 0;
};

} // namespace vrk
