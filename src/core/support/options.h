#pragma once

#include "core/season/league.h"

#include <array>
#include <cstdint>
#include <string>

namespace vrk {

// The program-wide option values, derived from the settings store whenever the options
// are loaded or applied.
struct OptionValues {
    bool AutoDownload = false;
    bool AutoUpdate = false;
    bool ProxyEnabled = false;
    std::string ProxyServer;
    std::uint16_t ProxyPort = 0; // any TCP port, also above 32767
    std::string ProxyUser;
    std::string ProxyPassword; // plain; stored only coded
    std::int32_t ServerTimeoutMs = 30000;
    // Data version the server last sent per league; -1 = none.
    std::array<std::int32_t, LeagueCapacity> DataVersion = {-1, -1, -1, -1, -1, -1, -1, -1};
};

} // namespace vrk
