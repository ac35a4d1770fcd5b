#include "desktop/support/system_clock.h"

#include <QDate>

namespace vrk {

Date SystemClock::Today() const {
    const QDate today = QDate::currentDate();
    return Date{std::chrono::year{today.year()},
                std::chrono::month{static_cast<unsigned>(today.month())},
                std::chrono::day{static_cast<unsigned>(today.day())}};
}

} // namespace vrk
