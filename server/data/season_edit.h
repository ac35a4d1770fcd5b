#pragma once

// Writing results into the data folder's season files: under a lock on the folder (so
// that two operators cannot lose each other's change), checked whole before writing,
// written beside and renamed over the file (so the server never sees half of it), and
// noted in the folder's change log.

#include "data/result_entry.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

inline constexpr std::string_view ResultsLockName = ".vrk-results.lock";
inline constexpr std::string_view ResultsLogName = "results.log";

struct AppliedChange {
    ResultChange Change;
    std::string Old; // "2:1", "-:-"
    std::string New;
};

struct SeasonEdit {
    std::string Bytes; // the file with the changes
    std::vector<AppliedChange> Applied;
    std::vector<std::string> Errors; // German / English
};

// The changes of one league applied to its season file's bytes: only goal fields
// change, every other byte stays.
SeasonEdit ApplyChanges(eLiga liga, std::string_view bytes,
                        const std::vector<ResultChange>& changes);

struct WriteOutcome {
    std::vector<AppliedChange> Applied; // written and logged
    std::vector<std::string> Errors;    // when any: nothing was written
};

// Applies all changes, or none of them when any is refused.
WriteOutcome WriteResults(const std::filesystem::path& folder,
                          const std::vector<ResultChange>& changes, std::string_view user,
                          std::time_t now);

// "VfL Wolfsburg – Bayern München 0:4 (vorher / before -:-)"
std::string ChangeText(const AppliedChange& applied);

// The operating system's user name (and the one sudo was called by).
std::string OperatorName();

} // namespace vrk
