#include "core/season/kickoff_date.h"

namespace vrk {
namespace {

std::optional<unsigned> TwoDigits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') {
        return std::nullopt;
    }
    return static_cast<unsigned>((text[0] - '0') * 10 + (text[1] - '0'));
}

} // namespace

std::optional<Date> ReadKickOffDate(std::string_view kickOff) {
    if (kickOff.size() < 8 || kickOff[2] != '.' || kickOff[5] != '.') {
        return std::nullopt;
    }
    const auto day = TwoDigits(kickOff.substr(0, 2));
    const auto month = TwoDigits(kickOff.substr(3, 2));
    const auto year = TwoDigits(kickOff.substr(6, 2));
    if (!day || !month || !year) {
        return std::nullopt;
    }
    const Date date{std::chrono::year{2000 + static_cast<int>(*year)}, std::chrono::month{*month},
                    std::chrono::day{*day}};
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

int DaysBetween(Date from, Date to) {
    return static_cast<int>((std::chrono::sys_days{to} - std::chrono::sys_days{from}).count());
}

} // namespace vrk
