#include "desktop/support/system_clock.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

namespace vrk {

Date SystemClock::Today() const {
    const QDate today = QDate::currentDate();
    return Date{std::chrono::year{today.year()},
                std::chrono::month{static_cast<unsigned>(today.month())},
                std::chrono::day{static_cast<unsigned>(today.day())}};
}

} // namespace vrk

namespace vrk {

std::chrono::sys_seconds SystemClock::LocalNow() const {
    const QDateTime local = QDateTime::currentDateTime();
    const QDateTime asUtc(local.date(), local.time(), QTimeZone::utc());
    return std::chrono::sys_seconds{std::chrono::seconds{asUtc.toSecsSinceEpoch()}};
}

} // namespace vrk
