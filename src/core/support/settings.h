#pragma once

// The per-user key-value store that holds every persistent value of the program:
// sections of case-insensitive keys with text values of any length and any bytes.

#include "core/season/league.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace vrk {

enum SettingsSection : std::int16_t {
    SectionHTML = 0,
    SectionStart = 1,
    SectionData = 2,
    SectionProxy = 3,
    SectionServer = 4,
};

// "HTML", "Start", "Data", "Proxy", "Server"; empty outside 0..4.
std::string SectionName(int section);

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    // The stored value, or defaultValue when the key or section does not exist. Reads the
    // store on every call.
    virtual std::string ReadSetting(SettingsSection section, std::string_view key,
                                    std::string_view defaultValue = {}) = 0;

    // Stores the value, replacing an earlier one; returns once it is durable. False when
    // it could not be stored (the value stays readable for the rest of the run).
    virtual bool WriteSetting(SettingsSection section, std::string_view key,
                              std::string_view value) = 0;
};

// A store in memory, for tests and tools.
class MemorySettingsStore final : public SettingsStore {
public:
    std::string ReadSetting(SettingsSection section, std::string_view key,
                            std::string_view defaultValue = {}) override;
    bool WriteSetting(SettingsSection section, std::string_view key,
                      std::string_view value) override;

    bool Contains(SettingsSection section, std::string_view key) const;
    int WriteCount() const { return writes_; }
    // Makes every following write fail, as a full disk would.
    void FailWrites(bool fail) { failWrites_ = fail; }

private:
    static std::string Key(SettingsSection section, std::string_view key);
    std::map<std::string, std::string> values_;
    int writes_ = 0;
    bool failWrites_ = false;
};

// The keys. League keys append the league digit: "fav3", "195", "19u5".
namespace SettingKey {
inline constexpr std::string_view Favourite = "fav";        // HTML
inline constexpr std::string_view ExactRows = "exakt";      // HTML, flag
inline constexpr std::string_view AutoDownload = "autodl";  // Start
inline constexpr std::string_view AutoUpdate = "autoup";    // Start
inline constexpr std::string_view League = "liga";          // Start
inline constexpr std::string_view AdapterAddress = "id";    // Start, coded
inline constexpr std::string_view ComputerName = "id0";     // Start, coded
inline constexpr std::string_view SystemCode = "id1";       // Start, coded
inline constexpr std::string_view SeasonData = "19";        // Data, coded
inline constexpr std::string_view DataVersion = "19u";      // Data
inline constexpr std::string_view ProxyEnabled = "en";      // Proxy
inline constexpr std::string_view ProxyAddress = "Address"; // Proxy
inline constexpr std::string_view ProxyPort = "Port";       // Proxy
inline constexpr std::string_view ProxyUser = "User";       // Proxy
inline constexpr std::string_view ProxyPassword = "Pass";   // Proxy, coded
inline constexpr std::string_view Timeout = "Timeout";      // Server
} // namespace SettingKey

// Defaults the readers pass.
namespace SettingDefault {
inline constexpr std::string_view Favourite = "0";
inline constexpr std::string_view ExactRows = "0";
inline constexpr std::string_view AutoDownload = "1";
inline constexpr std::string_view AutoUpdate = "1";
inline constexpr std::string_view FlagForExport = "0";
inline constexpr std::string_view League = "0";
inline constexpr std::string_view DataVersion = "-1";
inline constexpr std::string_view ProxyEnabled = "0";
inline constexpr std::string_view ProxyPortForExport = "0";
inline constexpr std::string_view Timeout = "5"; // 30 seconds
} // namespace SettingDefault

// A league key: the prefix followed by the league digit.
std::string LeagueKey(std::string_view prefix, eLiga liga);

// Flags are stored "1" / "0" and read back as "the number 1".
inline constexpr std::string_view FlagOn = "1";
inline constexpr std::string_view FlagOff = "0";
bool ReadFlagValue(std::string_view stored);

} // namespace vrk
