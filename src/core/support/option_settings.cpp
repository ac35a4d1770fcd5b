#include "core/support/option_settings.h"

#include "core/net/identification.h"
#include "core/season/text_coding.h"
#include "core/support/numbers.h"
#include "core/support/options.h"
#include "core/support/settings.h"

namespace vrk {
namespace {

bool ReadFlag(SettingsStore& settings, SettingsSection section, std::string_view key,
              std::string_view defaultValue) {
    const auto value = ReadInt16(settings.ReadSetting(section, key, defaultValue));
    return value ? *value == 1 : ReadFlagValue(defaultValue);
}

std::string_view FlagText(bool on) {
    return on ? FlagOn : FlagOff;
}

} // namespace

std::string TimeoutCaption(int position) {
    return std::to_string(TimeoutSeconds(position)) + " Sekunden";
}

OptionControls ReadOptionControls(SettingsStore& settings) {
    OptionControls controls;
    controls.UsingProxy =
        ReadFlag(settings, SectionProxy, SettingKey::ProxyEnabled, SettingDefault::ProxyEnabled);
    controls.AutoDownload =
        ReadFlag(settings, SectionStart, SettingKey::AutoDownload, SettingDefault::AutoDownload);
    controls.AutoUpdate =
        ReadFlag(settings, SectionStart, SettingKey::AutoUpdate, SettingDefault::AutoUpdate);
    controls.ProxyServer = settings.ReadSetting(SectionProxy, SettingKey::ProxyAddress);
    controls.ProxyPort = settings.ReadSetting(SectionProxy, SettingKey::ProxyPort);
    controls.ProxyUser = settings.ReadSetting(SectionProxy, SettingKey::ProxyUser);
    controls.ProxyPassword =
        ScrambleText(settings.ReadSetting(SectionProxy, SettingKey::ProxyPassword));
    const auto position = ReadInt16(
        settings.ReadSetting(SectionServer, SettingKey::Timeout, SettingDefault::Timeout));
    controls.TimeoutPosition = position && *position >= 0 && *position < TimeoutChoices
                                   ? *position
                                   : DefaultTimeoutPosition;
    return controls;
}

void ReadStoredValues(SettingsStore& settings, OptionValues& options,
                      IdentificationValues& identification) {
    for (std::size_t n = 0; n < options.DataVersion.size(); ++n) {
        const auto version = ReadInt32(settings.ReadSetting(
            SectionData, LeagueKey(SettingKey::DataVersion, static_cast<eLiga>(n)),
            SettingDefault::DataVersion));
        options.DataVersion[n] = version ? *version : -1;
    }
    identification = ReadIdentification(settings);
}

void ApplyOptions(SettingsStore& settings, const OptionControls& controls, OptionValues& options,
                  const IdentificationValues& identification) {
    settings.WriteSetting(SectionStart, SettingKey::AutoDownload, FlagText(controls.AutoDownload));
    settings.WriteSetting(SectionStart, SettingKey::AutoUpdate, FlagText(controls.AutoUpdate));
    settings.WriteSetting(SectionStart, SettingKey::AdapterAddress,
                          ScrambleText(identification.AdapterAddress));
    settings.WriteSetting(SectionProxy, SettingKey::ProxyEnabled, FlagText(controls.UsingProxy));
    settings.WriteSetting(SectionProxy, SettingKey::ProxyAddress, controls.ProxyServer);
    settings.WriteSetting(SectionProxy, SettingKey::ProxyPort, controls.ProxyPort);
    settings.WriteSetting(SectionProxy, SettingKey::ProxyUser, controls.ProxyUser);
    settings.WriteSetting(SectionProxy, SettingKey::ProxyPassword,
                          ScrambleText(controls.ProxyPassword));
    settings.WriteSetting(SectionServer, SettingKey::Timeout,
                          std::to_string(controls.TimeoutPosition));

    if (const auto port = ReadInt32(controls.ProxyPort); port && *port >= 0 && *port <= 65535) {
        options.ProxyPort = static_cast<std::uint16_t>(*port);
    }
    options.ProxyServer = controls.ProxyServer;
    options.ProxyUser = controls.ProxyUser;
    options.ProxyPassword = controls.ProxyPassword;
    options.ProxyEnabled = controls.UsingProxy;
    options.AutoDownload = controls.AutoDownload;
    options.AutoUpdate = controls.AutoUpdate;
    options.ServerTimeoutMs = TimeoutSeconds(controls.TimeoutPosition) * 1000;
}

} // namespace vrk
