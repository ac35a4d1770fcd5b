#include "core/output/data_file.h"

#include "core/net/data_refresh.h"
#include "core/season/catalogue.h"
#include "core/season/text_coding.h"
#include "core/support/messages.h"
#include "core/support/numbers.h"
#include "core/support/options.h"
#include "core/support/progress.h"
#include "core/support/settings.h"

namespace vrk {
namespace {

static_assert(ExportFieldCount == LeagueCapacity + 7);

struct OptionField {
    SettingsSection Section;
    std::string_view Key;
    std::string_view ExportDefault;
};

// Fields 8..14 in file order.
constexpr std::array<OptionField, ExportFieldCount - LeagueCapacity> OptionFields = {{
    {SectionStart, SettingKey::AutoDownload, SettingDefault::FlagForExport},
    {SectionStart, SettingKey::AutoUpdate, SettingDefault::FlagForExport},
    {SectionProxy, SettingKey::ProxyEnabled, SettingDefault::ProxyEnabled},
    {SectionProxy, SettingKey::ProxyAddress, ""},
    {SectionProxy, SettingKey::ProxyPort, SettingDefault::ProxyPortForExport},
    {SectionProxy, SettingKey::ProxyUser, ""},
    {SectionProxy, SettingKey::ProxyPassword, ""},
}};

constexpr std::size_t AutoDownloadField = 8;
constexpr std::size_t AutoUpdateField = 9;
constexpr std::size_t ProxyEnabledField = 10;
constexpr std::size_t ProxyServerField = 11;
constexpr std::size_t ProxyPortField = 12;
constexpr std::size_t ProxyUserField = 13;
constexpr std::size_t ProxyPasswordField = 14;

eLiga LeagueOfField(std::size_t field) {
    return static_cast<eLiga>(field);
}

} // namespace

ExportFields ReadExportFields(SettingsStore& settings) {
    ExportFields fields;
    for (std::size_t n = 0; n < LeagueCapacity; ++n) {
        fields[n] =
            settings.ReadSetting(SectionData, LeagueKey(SettingKey::SeasonData, LeagueOfField(n)));
    }
    for (std::size_t k = 0; k < OptionFields.size(); ++k) {
        const OptionField& option = OptionFields[k];
        fields[LeagueCapacity + k] =
            settings.ReadSetting(option.Section, option.Key, option.ExportDefault);
    }
    if (fields[ProxyPortField].empty()) {
        fields[ProxyPortField] = SettingDefault::ProxyPortForExport;
    }
    return fields;
}

std::string JoinExportFields(const ExportFields& fields) {
    std::size_t size = (ExportFieldCount - 1) * ExportFieldSeparator.size();
    for (const std::string& field : fields) {
        size += field.size();
    }
    std::string text;
    text.reserve(size);
    for (std::size_t n = 0; n < fields.size(); ++n) {
        if (n != 0) {
            text += ExportFieldSeparator;
        }
        text += fields[n];
    }
    return text;
}

std::string BuildExportText(SettingsStore& settings) {
    return JoinExportFields(ReadExportFields(settings));
}

std::optional<std::size_t> FieldHoldingSeparator(const ExportFields& fields) {
    for (std::size_t n = 0; n < fields.size(); ++n) {
        if (fields[n].find(ExportFieldSeparator) != std::string::npos) {
            return n;
        }
    }
    return std::nullopt;
}

std::optional<ExportFields> SplitExportText(std::string_view text) {
    ExportFields fields;
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        if (count == ExportFieldCount) {
            return std::nullopt; // a sixteenth field
        }
        const std::size_t at = text.find(ExportFieldSeparator, start);
        fields[count++] = text.substr(start, at == std::string_view::npos ? at : at - start);
        if (at == std::string_view::npos) {
            break;
        }
        start = at + ExportFieldSeparator.size();
    }
    if (count != ExportFieldCount) {
        return std::nullopt;
    }
    for (const std::size_t flag : {AutoDownloadField, AutoUpdateField, ProxyEnabledField}) {
        if (!ReadInt16(fields[flag])) {
            return std::nullopt;
        }
    }
    return fields;
}

void StoreImportedFields(SettingsStore& settings, const ExportFields& fields) {
    for (std::size_t n = 0; n < LeagueCapacity; ++n) {
        settings.WriteSetting(SectionData, LeagueKey(SettingKey::SeasonData, LeagueOfField(n)),
                              fields[n]);
    }
    for (std::size_t k = 0; k < OptionFields.size(); ++k) {
        settings.WriteSetting(OptionFields[k].Section, OptionFields[k].Key,
                              fields[LeagueCapacity + k]);
    }
}

void ApplyImportedOptions(const ExportFields& fields, OptionValues& options) {
    options.AutoDownload = ReadFlagValue(fields[AutoDownloadField]);
    options.AutoUpdate = ReadFlagValue(fields[AutoUpdateField]);
    options.ProxyEnabled = ReadFlagValue(fields[ProxyEnabledField]);
    options.ProxyServer = fields[ProxyServerField];
    if (const auto port = ReadInt32(fields[ProxyPortField]); port && *port >= 0 && *port <= 65535) {
        options.ProxyPort = static_cast<std::uint16_t>(*port);
    }
    options.ProxyUser = fields[ProxyUserField];
    options.ProxyPassword = ScrambleText(fields[ProxyPasswordField]);
}

bool ImportDataText(std::string_view text, RefreshContext& context,
                    const std::function<void()>& showCurrentLeague) {
    // Checked as a whole before the first write: a file that is no data file must not
    // leave half of its values behind.
    const std::optional<ExportFields> fields = SplitExportText(text);
    if (!fields) {
        context.Notices.ShowMessage(WrongFormatMessage, MessageIcon::Warning);
        return false;
    }
    StoreImportedFields(context.Settings, *fields);
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        RefreshLeague(context, liga, false, -1);
    }
    ApplyImportedOptions(*fields, context.Options);
    context.Status.SetText("Fertig");
    if (showCurrentLeague) {
        showCurrentLeague();
    }
    context.Notices.ShowMessage(ImportedMessage, MessageIcon::Information);
    return true;
}

std::string DirectoryOf(std::string_view path) {
    const std::size_t last = path.find_last_of("\\/");
    if (last != std::string_view::npos) {
        return std::string(path.substr(0, last + 1));
    }
    std::string directory(path);
    if (directory.size() <= 2) {
        directory += PathSeparator;
    }
    return directory;
}

std::string ProbeDirectory(std::string_view directory) {
    while (!directory.empty() && directory.front() == ' ') {
        directory.remove_prefix(1);
    }
    while (!directory.empty() && directory.back() == ' ') {
        directory.remove_suffix(1);
    }
    std::string probe(directory);
    if (probe.empty() || !IsPathSeparator(probe.back())) {
        probe += PathSeparator;
    }
    return probe;
}

bool ExportTargetUsable(std::string_view text) {
    return text.find_first_of("\\/") != std::string_view::npos && text.size() > 3;
}

std::string CreateDirectoryQuestion(std::string_view directory) {
    return "Der Pfad \"" + std::string(directory) +
           "\" existiert nicht. Soll dieser angelegt werden?";
}

std::string SeparatorInValueMessage(std::size_t field) {
    std::string text = "Die Daten konnten nicht exportiert werden: ";
    if (field < LeagueCapacity) {
        text +=
            "Die gespeicherten Daten der Liga \"" + LeagueName(LeagueOfField(field), false) + "\"";
    } else if (field <= AutoUpdateField) {
        text += "Die Einstellungen zum Programmstart";
    } else {
        text += "Die Proxyeinstellungen";
    }
    text += " enthalten die Zeichenfolge \"" + std::string(ExportFieldSeparator) +
            "\", die in der Datei die Felder trennt. ";
    text += field < LeagueCapacity ? "Bitte laden Sie die Daten dieser Liga erneut aus dem "
                                     "Internet."
                                   : "Bitte \xE4ndern Sie diese Einstellungen.";
    return text;
}

} // namespace vrk
