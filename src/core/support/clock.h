#pragma once

#include <chrono>

namespace vrk {

using Date = std::chrono::year_month_day;

// Today's date on the user's calendar. Algorithms take the date as a value; only the
// program's edge asks a clock, so tests fix the day.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date Today() const = 0;
};

} // namespace vrk
