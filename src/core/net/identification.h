#pragma once

// The three values that identify an installation to the data server: the hardware
// address of the first network adapter, the computer name and a number for the
// operating system. Determined once, kept coded in the settings store.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vrk {

class SettingsStore;

struct IdentificationValues {
    std::string AdapterAddress;   // "XX-XX-XX-XX-XX-XX"; empty = not yet known
    std::string ComputerName;     // at most 15 characters; empty = not yet known
    std::int16_t SystemCode = -1; // -1 = not yet known
};

inline constexpr std::string_view NoAdapterAddress = "00-00-00-00-00-00";
inline constexpr std::size_t ComputerNameLength = 15;

// NUL, tab and space removed at both ends.
std::string TrimBlanks(std::string_view text);

// The first six bytes as upper-case hexadecimal pairs joined by "-"; fewer bytes are
// padded with zeros, none at all gives "00-00-00-00-00-00".
std::string FormatAdapterAddress(std::span<const std::uint8_t> bytes);

// The fields of an operating system's version record that classify it.
struct OsVersionRecord {
    int Platform = -1; // 0 Win32s, 1 Windows 9x, 2 NT, anything else: another system
    unsigned Major = 0;
    unsigned Minor = 0;
    std::string ServicePack;
    int ProductType = 0; // 1 = workstation
    unsigned SuiteMask = 0;
};

// The system code of a version record; 99 when no record could be read.
std::int16_t SystemCodeFor(const std::optional<OsVersionRecord>& record);

// Where the values come from on this computer.
class IdentificationSource {
public:
    virtual ~IdentificationSource() = default;
    virtual std::string GetAdapterAddress() = 0;
    virtual std::string GetComputerNameText() = 0;
    virtual std::int16_t GetSystemCode() = 0;
};

// Reads the three coded keys; an empty or unreadable "id1" gives -1.
IdentificationValues ReadIdentification(SettingsStore& settings);

// Determines and stores each value that is still missing.
void FillIdentification(SettingsStore& settings, IdentificationValues& values,
                        IdentificationSource& source);

} // namespace vrk
