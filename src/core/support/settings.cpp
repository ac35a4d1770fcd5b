#include "core/support/settings.h"

#include "core/support/numbers.h"

#include <array>

namespace vrk {

std::string SectionName(int section) {
    static constexpr std::array<std::string_view, 5> names = {"HTML", "Start", "Data", "Proxy",
                                                              "Server"};
    if (section < 0 || section >= static_cast<int>(names.size())) {
        return {};
    }
    return std::string(names[static_cast<std::size_t>(section)]);
}

std::string LeagueKey(std::string_view prefix, eLiga liga) {
    return std::string(prefix) + std::to_string(liga);
}

bool ReadFlagValue(std::string_view stored) {
    const auto value = ReadInt16(stored);
    return value && *value == 1;
}

std::string MemorySettingsStore::Key(SettingsSection section, std::string_view key) {
    std::string full = SectionName(section) + '\n';
    for (const char c : key) {
        full.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return full;
}

std::string MemorySettingsStore::ReadSetting(SettingsSection section, std::string_view key,
                                             std::string_view defaultValue) {
    const auto found = values_.find(Key(section, key));
    return found == values_.end() ? std::string(defaultValue) : found->second;
}

bool MemorySettingsStore::WriteSetting(SettingsSection section, std::string_view key,
                                       std::string_view value) {
    ++writes_;
    values_[Key(section, key)] = std::string(value);
    return !failWrites_;
}

bool MemorySettingsStore::Contains(SettingsSection section, std::string_view key) const {
    return values_.contains(Key(section, key));
}

} // namespace vrk
