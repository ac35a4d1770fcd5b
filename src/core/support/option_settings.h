#pragma once

// The options as the options window holds them, read from and written to the settings
// store, and the program-wide values derived from them.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

class SettingsStore;
struct IdentificationValues;
struct OptionValues;

// Server time-outs offered: positions 0..11 for 5..60 seconds.
inline constexpr int TimeoutChoices = 12;
inline constexpr int DefaultTimeoutPosition = 5; // 30 seconds
constexpr int TimeoutSeconds(int position) {
    return 5 * (position + 1);
}
std::string TimeoutCaption(int position); // "30 Sekunden"

// The state of the options window's controls.
struct OptionControls {
    bool AutoDownload = true;
    bool AutoUpdate = true;
    bool UsingProxy = false;
    std::string ProxyServer;
    std::string ProxyPort; // as typed
    std::string ProxyUser;
    std::string ProxyPassword; // plain
    int TimeoutPosition = DefaultTimeoutPosition;
};

// The controls from the store. Values that are no valid flag or position (a damaged
// file) fall back to the defaults instead of being taken as they stand.
OptionControls ReadOptionControls(SettingsStore& settings);

// The values read at every load besides the controls: the data versions and the
// identification.
void ReadStoredValues(SettingsStore& settings, OptionValues& options,
                      IdentificationValues& identification);

// Writes the controls back and derives the program-wide values from them. A port that
// is no number keeps the previous port.
void ApplyOptions(SettingsStore& settings, const OptionControls& controls, OptionValues& options,
                  const IdentificationValues& identification);

} // namespace vrk
