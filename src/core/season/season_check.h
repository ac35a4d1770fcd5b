#pragma once

// The complete check of the data folder's files before anything of them is served: a
// season file against its league (every record, every matchday whole), the four text
// files as far as their answers need. Problems carry the line and a reason in German and
// English, as the data server's log and its operators' tools print them.

#include "core/season/league.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

// One problem of a data file: its line, counted from 1 (0: the file as a whole).
struct FileProblem {
    int Line = 0;
    std::string German;
    std::string English;

    bool operator==(const FileProblem&) const = default;
};

// One record of a season file as its line gives it, with the matchday and kick-off that
// empty fields take over from the record before.
struct SeasonRecord {
    int Line = 0;          // counted from 1
    std::string_view Text; // the line without its line end
    int Matchday = 0;      // 1..DayCount
    std::string_view KickOff;
    int Home = 0; // catalogue positions
    int Away = 0;
    int HomeGoals = -1; // -1: no result
    int AwayGoals = -1;
};

struct SeasonCheck {
    std::vector<SeasonRecord> Records; // the records that could be read, in file order
    std::vector<FileProblem> Problems; // empty: the file may be served
};

// Kick-offs lie within these days, both included: the season 2019/2020 as extended to the
// end of August 2020.
inline constexpr std::string_view FirstSeasonDay = "01.07.2019";
inline constexpr std::string_view LastSeasonDay = "31.08.2020";

// A season file (records one per line, six fields "|", empty lines skipped) against the
// league liga: fields, numbers, dates, teams, and every matchday 1..DayCount holding
// exactly MatchesPerDay matches, each team at most once, in one block of lines.
SeasonCheck CheckSeasonFile(eLiga liga, std::string_view bytes);

// The text files, UTF-8 served in Windows-1252.
std::vector<FileProblem> CheckVersionFile(std::string_view bytes);  // "2.5.0" on line 1
std::vector<FileProblem> CheckHistoryFile(std::string_view bytes);  // some text
std::vector<FileProblem> CheckDownloadFile(std::string_view bytes); // an address on line 1
std::vector<FileProblem> CheckNewsFile(std::string_view bytes);     // a text on line 1

// The files of a data folder, in the order the checks and the status name them.
inline constexpr int DataFileCount = LeagueCapacity + 4;
std::string DataFileName(int file); // "liga1.txt" ... "liga8.txt", "version.txt", ...

// The league of a season file's index, nothing for the text files.
std::optional<eLiga> DataFileLeague(int file);

// The check of data file number file (0..DataFileCount-1).
std::vector<FileProblem> CheckDataFile(int file, std::string_view bytes);

// "liga1.txt:12: <German> / <English>"; "liga1.txt: ..." for the file as a whole.
std::string ProblemText(std::string_view fileName, const FileProblem& problem);

} // namespace vrk
