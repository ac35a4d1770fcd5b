#pragma once

#include "core/support/clock.h"

namespace vrk {

// Today's date in the user's local time zone.
class SystemClock final : public Clock {
public:
    Date Today() const override;
    std::chrono::sys_seconds LocalNow() const override;
};

} // namespace vrk
