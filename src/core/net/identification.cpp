/*
 * Works out and keeps the three values that identify an installation. ReadIdentification loads
 * them from the settings store, each passed through ScrambleText, with -1 standing for a missing
 * or unreadable system code. FillIdentification then asks an IdentificationSource only for the
 * values that are still empty or -1, and writes each one back scrambled, so each value is
 * determined once and reused after that. SystemCodeFor turns an operating system version record
 * into a system code through Windows9xCode and NtCode.
 */
#include "core/net/identification.h"

#include "core/season/text_coding.h"
#include "core/support/numbers.h"
#include "core/support/settings.h"

#include <cstdio>

namespace vrk {
namespace {

// NUL counts as blank too, so trailing NUL bytes are trimmed along with spaces and tabs.
bool IsBlank(char c) {
    return c == '\0' || c == '\t' || c == ' ';
}

// Only ASCII a to z change, whatever the locale; every other byte, including letters above 127,
// stays as it is.
std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Minor 0 splits on the trimmed, upper-cased service pack text: "A" gives 1, "B" or "C" gives 2,
// and anything else, even an empty text, gives 3. Minor 10 gives 4 for "A" and 5 otherwise.
std::int16_t Windows9xCode(unsigned minor, const std::string& service) {
    switch (minor) {
    case 0:
        if (service == "A") {
            return 1;
        }
        return service == "B" || service == "C" ? 2 : 3;
    case 10:
        return service == "A" ? 4 : 5;
    case 90:
        return 6;
    default:
        return 99;
    }
}

// Major 4 looks only at the last service pack character, so "SERVICE PACK 6" on a workstation
// gives 8, while an empty text or one ending in "0" gives 10. For 5.0 on a non-workstation, suite
// bit 0x0002 is tested before 0x0080, so a mask with both gives 12.
std::int16_t NtCode(const OsVersionRecord& r, const std::string& service) {
    const bool workstation = r.ProductType == 1;
    switch (r.Major) {
    case 3:
        return 7;
    case 4: {
        const char last = service.empty() ? '\0' : service.back();
        if (last >= '6' && last <= '9') {
            return workstation ? 8 : 9;
        }
        return 10;
    }
    case 5:
        if (r.Minor == 0) {
            if (workstation) {
                return 11;
            }
            if ((r.SuiteMask & 0x0002) != 0) {
                return 12;
            }
            return (r.SuiteMask & 0x0080) != 0 ? 13 : 14;
        }
        if (r.Minor == 1 && workstation) {
            return (r.SuiteMask & 0x0200) != 0 ? 15 : 16;
        }
        return 17;
    default:
        return 18;
    }
}

} // namespace

std::string TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string FormatAdapterAddress(std::span<const std::uint8_t> bytes) {
    std::string address;
    for (std::size_t i = 0; i < 6; ++i) {
        char pair[4];
        // Each missing byte pads with 0, and bytes past the sixth are ignored. The 4-byte buffer
        // holds two hex digits plus the terminator.
        std::snprintf(pair, sizeof pair, "%02X", i < bytes.size() ? bytes[i] : 0u);
        if (i > 0) {
            address += '-';
        }
        address += pair;
    }
    return address;
}

// No record gives 99, the same as an unknown 9x minor. A platform outside 0 to 2 gives 18, the
// same as an unknown NT major.
std::int16_t SystemCodeFor(const std::optional<OsVersionRecord>& record) {
    if (!record) {
        return 99;
    }
    // Trimming and upper-casing first lets " a" match "A" in the 9x comparisons.
    const std::string service = UpperCase(TrimBlanks(record->ServicePack));
    switch (record->Platform) {
    case 0:
        return 0;
    case 1:
        return Windows9xCode(record->Minor, service);
    case 2:
        return NtCode(*record, service);
    default:
        return 18;
    }
}

IdentificationValues ReadIdentification(SettingsStore& settings) {
    IdentificationValues values;
    values.AdapterAddress =
        ScrambleText(settings.ReadSetting(SectionStart, SettingKey::AdapterAddress));
    values.ComputerName =
        ScrambleText(settings.ReadSetting(SectionStart, SettingKey::ComputerName));
    const auto code =
        ReadInt16(ScrambleText(settings.ReadSetting(SectionStart, SettingKey::SystemCode)));
    // A failed ReadInt16, including one on an empty setting, leaves -1, which FillIdentification
    // reads as not yet known.
    values.SystemCode = code ? *code : std::int16_t{-1};
    return values;
}

void FillIdentification(SettingsStore& settings, IdentificationValues& values,
                        IdentificationSource& source) {
    // Only empty values are replaced, so a stored address or name is never refreshed from the
    // source.
    if (values.AdapterAddress.empty()) {
        values.AdapterAddress = source.GetAdapterAddress();
        settings.WriteSetting(SectionStart, SettingKey::AdapterAddress,
                              ScrambleText(values.AdapterAddress));
    }
    if (values.ComputerName.empty()) {
        values.ComputerName = source.GetComputerNameText();
        settings.WriteSetting(SectionStart, SettingKey::ComputerName,
                              ScrambleText(values.ComputerName));
    }
    // A stored code of -1 cannot be told apart from a missing one, so it is fetched and written
    // again on each call.
    if (values.SystemCode == -1) {
        values.SystemCode = source.GetSystemCode();
        settings.WriteSetting(SectionStart, SettingKey::SystemCode,
                              ScrambleText(std::to_string(values.SystemCode)));
    }
}

} // namespace vrk
