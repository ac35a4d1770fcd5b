#pragma once

// The data file: the stored season data of all eight leagues and the start and proxy
// options in one file, to move them to another computer. The values travel exactly as
// they lie in the settings store, coded ones coded, so neither direction decodes or
// re-codes season data.
//
// Format: 15 fields joined by ExportFieldSeparator, Windows-1252 bytes, no header and
// no terminator.
//   0..7  "Data" "190".."197"  ("" when missing)
//   8     "Start" "autodl"     ("0")
//   9     "Start" "autoup"     ("0")
//   10    "Proxy" "en"         ("0")
//   11    "Proxy" "Address"    ("")
//   12    "Proxy" "Port"       ("0" when missing or empty)
//   13    "Proxy" "User"       ("")
//   14    "Proxy" "Pass"       ("", coded as stored)

#include "core/season/league.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

class SettingsStore;
struct OptionValues;
struct RefreshContext;

inline constexpr std::string_view ExportFieldSeparator = "GA\\(x";
inline constexpr std::size_t ExportFieldCount = 15;
inline constexpr std::string_view DataFileFilter =
    "VRK-Daten Datei (*.vrk)|*.vrk|Alle Dateien (*.*)|*.*";

// A real data file holds at most eight leagues of 380 short records, well under 1 MB.
// Anything larger is no data file and is refused before it is read.
inline constexpr std::uintmax_t MaxDataFileSize = 4 * 1024 * 1024;

// The separator a directory is given when it lacks one; both "\" and "/" are read as
// separators everywhere.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif
constexpr bool IsPathSeparator(char c) {
    return c == '\\' || c == '/';
}

using ExportFields = std::array<std::string, ExportFieldCount>;

// The 15 fields as the store holds them at the moment of the call.
ExportFields ReadExportFields(SettingsStore& settings);
std::string JoinExportFields(const ExportFields& fields);
std::string BuildExportText(SettingsStore& settings);

// The first field that contains the separator. Such a field would split into two on
// import, so a file with it could never be read back: the export refuses it.
std::optional<std::size_t> FieldHoldingSeparator(const ExportFields& fields);

// The fields of a data file: exactly 15, and the three flags decimal numbers (a flag
// that is not, is a sign of a damaged or foreign file). Nothing otherwise.
std::optional<ExportFields> SplitExportText(std::string_view text);

// Writes the 15 values unchanged to their keys.
void StoreImportedFields(SettingsStore& settings, const ExportFields& fields);

// The program-wide options from imported fields: flags are "the number 1", the password
// is decoded here and only here, and a port that is no TCP port keeps the previous one.
void ApplyImportedOptions(const ExportFields& fields, OptionValues& options);

// The whole import of a file's text: all or nothing. A text that is no data file
// changes nothing and is reported. Otherwise the fields are stored, every league is
// loaded from its new stored copy (downloaded where that is empty or damaged, with the
// options in force before the import), the options are set, showCurrentLeague redraws
// the main window and success is reported. True when the fields were taken.
bool ImportDataText(std::string_view text, RefreshContext& context,
                    const std::function<void()>& showCurrentLeague);

// The part of the path up to and including its last separator; a path without one is
// returned unchanged when longer than two characters, otherwise with a separator
// appended ("C:" gives "C:\").
std::string DirectoryOf(std::string_view path);

// The directory text the writability probe uses: blanks trimmed, a separator appended
// when it lacks one.
std::string ProbeDirectory(std::string_view directory);

// Whether a typed export target can be tried: it names a folder and is longer than
// three characters ("C:\" is not enough, "C:\a" is).
bool ExportTargetUsable(std::string_view text);

// Message texts (Windows-1252).
inline constexpr std::string_view ExportedMessage = "Die Daten wurden erfolgreich exportiert.";
inline constexpr std::string_view TargetNotFoundMessage =
    "Der Zielpfad konnte nicht gefunden werden. Bitte \xFC"
    "berpr\xFC"
    "fen Sie Ihre Eingabe.";
inline constexpr std::string_view WrongFormatMessage =
    "Importdatei konnte nicht geladen werden. Die Datei hat ein falsches Format oder ist "
    "fehlerhaft.";
inline constexpr std::string_view ImportedMessage = "Daten wurden erfolgreich importiert.";

// "Der Pfad "<directory>" existiert nicht. Soll dieser angelegt werden?"
std::string CreateDirectoryQuestion(std::string_view directory);

// Why an export with the separator inside a value is refused, naming where it sits.
std::string SeparatorInValueMessage(std::size_t field);

} // namespace vrk
