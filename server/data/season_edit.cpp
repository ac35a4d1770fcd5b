/*
 * Applies result changes to the season files and writes them. WriteResults takes an exclusive
 * flock on the folder's lock file, groups the changes by league, reads each season file and lets
 * ApplyChanges rewrite only the goal fields and check the new bytes again. Only when no league has
 * an error does it replace the files one after another with ReplaceFile and append each applied
 * change, stamped and with the operator's name, to the change log. OperatorName supplies that name
 * from the process's user and SUDO_USER.
 */
#include "data/season_edit.h"

#include "core/season/catalogue.h"
#include "core/season/season_check.h"
#include "data/checked_folder.h"
#include "engine/descriptor.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vrk {
namespace {

std::string Goals(int home, int away) {
    // A negative side means no result and prints "-:-"; ApplyChanges keeps a cleared result as
    // (-1, -1) for this.
    return home < 0 || away < 0 ? "-:-" : std::to_string(home) + ":" + std::to_string(away);
}

std::string MatchText(const ResultChange& change) {
    // The three bytes between the names are the UTF-8 en dash.
    return ShownTeamName(change.Liga, change.Home) + " \xE2\x80\x93 " +
           ShownTeamName(change.Liga, change.Away);
}

std::string Matchday(int day) {
    return std::to_string(day) + ". Spieltag / matchday " + std::to_string(day);
}

// Loops because write may take only part of the bytes; EINTR retries, while a failing or zero-byte
// write gives false.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string SystemError(std::string_view what, const std::filesystem::path& file) {
    // Reads errno, so it must be called straight after the failing call, before anything else can
    // change errno.
    return std::string(what) + ": " + file.string() + ": " + std::strerror(errno);
}

// Writes beside the file, flushes it to disk and renames it over the file; the folder is
// flushed too, so the rename survives a crash.
std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view bytes) {
    // mkostemp replaces the XXXXXX with a unique suffix; the hidden name in the same folder keeps
    // the rename within one file system, where it replaces the file in one step.
    std::string temporary =
        (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
    const Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
    if (out.Get() < 0) {
        return SystemError("Kann nicht schreiben / cannot write", temporary);
    }
    struct stat original {};
    // The new file keeps the old one's permission bits; a file not yet there gets 0644.
    const mode_t mode = ::stat(file.c_str(), &original) == 0 ? (original.st_mode & 07777) : 0644;
    // fsync comes before rename so the file that appears under the name already has its bytes on
    // disk; after any failure the original file is unchanged.
    if (!WriteAll(out.Get(), bytes) || ::fchmod(out.Get(), mode) != 0 || ::fsync(out.Get()) != 0 ||
        ::rename(temporary.c_str(), file.c_str()) != 0) {
        // The error text is built before unlink, which could change errno.
        std::string error = SystemError("Kann nicht schreiben / cannot write", file);
        ::unlink(temporary.c_str());
        return error;
    }
    const Descriptor folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A folder that cannot be opened is no error: the file is already replaced.
    if (folder.Get() >= 0) {
        ::fsync(folder.Get());
    }
    return std::nullopt;
}

std::string Stamp(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    std::array<char, 32> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &local);
    return {text.data(), length};
}

} // namespace

std::string ChangeText(const AppliedChange& applied) {
    return MatchText(applied.Change) + " " + applied.New + " (vorher / before " + applied.Old + ")";
}

SeasonEdit ApplyChanges(eLiga liga, std::string_view bytes,
                        const std::vector<ResultChange>& changes) {
    SeasonEdit edit;
    const std::string name = DataFileName(liga);
    const SeasonCheck before = CheckSeasonFile(liga, bytes);
    // A file that fails its check is not edited at all: the records and their text positions used
    // below come only from a passing check.
    if (!before.Problems.empty()) {
        for (const FileProblem& problem : before.Problems) {
            edit.Errors.push_back("schon fehlerhaft / already failing: " +
                                  ProblemText(name, problem));
        }
        return edit;
    }
    // Goal fields by line: every change replaces the text after the fourth "|".
    std::map<int, std::string> newEnds;
    // The goals as edited so far, by line, so a second change of the same match reports the first
    // change's result as Old.
    std::map<int, std::pair<int, int>> current;
    for (const SeasonRecord& record : before.Records) {
        current[record.Line] = {record.HomeGoals, record.AwayGoals};
    }
    for (const ResultChange& change : changes) {
        const SeasonRecord* found = nullptr;
        std::optional<int> elsewhere;
        bool reversed = false;
        // Every record is scanned: found is the pairing on the requested matchday, elsewhere a
        // matchday where the same pairing stands instead, and reversed whether the two teams meet
        // the other way round that day; the last two only shape the error text.
        for (const SeasonRecord& record : before.Records) {
            if (record.Home == change.Home && record.Away == change.Away) {
                if (record.Matchday == change.Matchday) {
                    found = &record;
                } else {
                    elsewhere = record.Matchday;
                }
            }
            reversed = reversed || (record.Matchday == change.Matchday &&
                                    record.Home == change.Away && record.Away == change.Home);
        }
        if (found == nullptr) {
            std::string error =
                MatchText(change) + " gibt es am " + std::to_string(change.Matchday) +
                ". Spieltag nicht / is not on matchday " + std::to_string(change.Matchday);
            // When both hold, the reversed pairing is named rather than the other matchday.
            if (reversed) {
                error += " (umgekehrt / the other way round: " + ShownTeamName(liga, change.Away) +
                         " \xE2\x80\x93 " + ShownTeamName(liga, change.Home) + ")";
            } else if (elsewhere) {
                error += " (sondern am / but on " + Matchday(*elsewhere) + ")";
            }
            edit.Errors.push_back(error);
            continue;
        }
        std::pair<int, int>& goals = current[found->Line];
        AppliedChange applied{change, Goals(goals.first, goals.second), "-:-"};
        goals = change.Goals.value_or(std::pair{-1, -1});
        applied.New = Goals(goals.first, goals.second);
        // (2, 1) writes "2|1" and a cleared result "|", both goal fields empty; a later change of
        // the same line replaces an earlier one.
        newEnds[found->Line] =
            change.Goals ? std::to_string(goals.first) + "|" + std::to_string(goals.second) : "|";
        edit.Applied.push_back(applied);
    }
    // One unknown match refuses every change of the league: no bytes are built.
    if (!edit.Errors.empty()) {
        return edit;
    }
    // Rebuilt line by line; lines without a change, and every line end, stay as they were.
    std::size_t at = 0;
    for (const SeasonRecord& record : before.Records) {
        const auto change = newEnds.find(record.Line);
        if (change == newEnds.end()) {
            continue;
        }
        // record.Text must view into bytes, so its distance from bytes.data() is the line's
        // offset. The copy stops just past the line's fourth '|' and the rest of the line is
        // replaced: "a|b|c|d|2|1" keeps "a|b|c|d|" and appends "3|0". at only moves forward, so
        // records are taken in file order.
        const auto offset = static_cast<std::size_t>(record.Text.data() - bytes.data());
        std::size_t goalsAt = offset;
        for (int bar = 0; bar < 4; ++bar) {
            goalsAt = bytes.find('|', goalsAt) + 1;
        }
        edit.Bytes.append(bytes.substr(at, goalsAt - at));
        edit.Bytes += change->second;
        at = offset + record.Text.size();
    }
    edit.Bytes.append(bytes.substr(at));
    // The rebuilt bytes are checked again; any problem becomes an error, and WriteResults then
    // writes no file.
    const SeasonCheck after = CheckSeasonFile(liga, edit.Bytes);
    for (const FileProblem& problem : after.Problems) {
        edit.Errors.push_back(ProblemText(name, problem));
    }
    return edit;
}

WriteOutcome WriteResults(const std::filesystem::path& folder,
                          const std::vector<ResultChange>& changes, std::string_view user,
                          std::time_t now) {
    WriteOutcome outcome;
    const std::filesystem::path lockFile = folder / ResultsLockName;
    // The lock file is created when absent; flock waits until another holder releases it, and the
    // lock stays for the rest of the call.
    const Descriptor lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.Get() < 0 || ::flock(lock.Get(), LOCK_EX) != 0) {
        outcome.Errors.push_back(SystemError("Keine Sperre / no lock", lockFile));
        return outcome;
    }
    // Read and applied under the lock: another operator's change, written before the
    // lock was ours, is in the bytes read here.
    std::map<eLiga, std::vector<ResultChange>> byLeague;
    for (const ResultChange& change : changes) {
        byLeague[change.Liga].push_back(change);
    }
    std::map<eLiga, SeasonEdit> edits;
    for (const auto& [liga, leagueChanges] : byLeague) {
        const std::filesystem::path file = folder / DataFileName(liga);
        // Settle time 0; any outcome but Read, Changing included, is refused here and not read
        // again.
        const FileRead read = ReadSettledFile(file, 0);
        if (read.Result != FileRead::Outcome::Read) {
            outcome.Errors.push_back("Nicht lesbar / cannot read: " + file.string());
            continue;
        }
        SeasonEdit edit = ApplyChanges(liga, read.Bytes, leagueChanges);
        outcome.Errors.insert(outcome.Errors.end(), edit.Errors.begin(), edit.Errors.end());
        edits[liga] = std::move(edit);
    }
    // Every league is read and checked before any file is written, so a refusal in one league
    // leaves all files as they were.
    if (!outcome.Errors.empty()) {
        return outcome;
    }
    std::string log;
    for (const auto& [liga, edit] : edits) {
        if (const std::optional<std::string> error =
                ReplaceFile(folder / DataFileName(liga), edit.Bytes)) {
            outcome.Errors.push_back(*error);
            break; // the leagues written so far are logged below
        }
        for (const AppliedChange& applied : edit.Applied) {
            // One line per applied change, all with the same stamp, user and file name.
            log += Stamp(now) + " " + std::string(user) + " " + DataFileName(liga) + " " +
                   std::to_string(applied.Change.Matchday) +
                   ". Spieltag: " + MatchText(applied.Change) + " " + applied.Old + " -> " +
                   applied.New + "\n";
            outcome.Applied.push_back(applied);
        }
    }
    const std::filesystem::path logFile = folder / ResultsLogName;
    // O_APPEND adds at the log's end; a failure here is reported though the season files are
    // already replaced.
    const Descriptor out(::open(logFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644));
    if (out.Get() < 0 || !WriteAll(out.Get(), log) || ::fsync(out.Get()) != 0) {
        outcome.Errors.push_back(
            SystemError("Änderungsprotokoll nicht geschrieben / change log not written", logFile));
    }
    return outcome;
}

std::string OperatorName() {
    // getpwuid gives the account of the real user id, or "uid N" when it has none; under sudo,
    // SUDO_USER is added when it differs, as in "root (sudo: op)".
    std::string name;
    if (const passwd* entry = ::getpwuid(::getuid());
        entry != nullptr && entry->pw_name != nullptr) {
        name = entry->pw_name;
    } else {
        name = "uid " + std::to_string(::getuid());
    }
    if (const char* sudoUser = std::getenv("SUDO_USER");
        sudoUser != nullptr && *sudoUser != '\0' && name != sudoUser) {
        name += " (sudo: " + std::string(sudoUser) + ")";
    }
    return name;
}

} // namespace vrk
