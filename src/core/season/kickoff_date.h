#pragma once

#include "core/support/clock.h"

#include <optional>
#include <string_view>

namespace vrk {

// The date in the first eight characters of a kick-off text, "DD.MM.YY" with the year
// 20YY; nothing when those characters are not such a date.
std::optional<Date> ReadKickOffDate(std::string_view kickOff);

// Calendar days from one date to another (positive when `to` is later).
int DaysBetween(Date from, Date to);

} // namespace vrk
