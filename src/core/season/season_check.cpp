#include "core/season/season_check.h"

#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/support/numbers.h"

#include <chrono>
#include <map>
#include <set>
#include <tuple>

namespace vrk {
namespace {

// A broken file can have a problem on every line: the first ones say enough, the rest
// are counted, so that a log gets a few lines and not thousands.
constexpr std::size_t MostProblems = 20;

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

struct Line {
    int Number = 0;
    std::string_view Text; // without LF and one trailing CR
};

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back({++number, line});
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// A field as a problem text shows it: printable ASCII, others as '?', at most 20
// characters.
std::string Shown(std::string_view field) {
    std::string shown = "\"";
    for (std::size_t k = 0; k < field.size() && k < 20; ++k) {
        const char ch = field[k];
        shown += ch >= ' ' && ch < 0x7F ? ch : '?';
    }
    if (field.size() > 20) {
        shown += "...";
    }
    return shown + "\"";
}

// Digits only, one to three of them.
std::optional<int> SmallNumber(std::string_view field) {
    return field.size() <= 3 ? ReadDigits(field) : std::nullopt;
}

int TwoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::chrono::sys_days Day(int day, int month, int year) {
    return std::chrono::sys_days(std::chrono::year(year) /
                                 std::chrono::month(static_cast<unsigned>(month)) /
                                 std::chrono::day(static_cast<unsigned>(day)));
}

std::chrono::sys_days SeasonDay(std::string_view ddmmyyyy) {
    return Day(TwoDigits(ddmmyyyy, 0), TwoDigits(ddmmyyyy, 3),
               TwoDigits(ddmmyyyy, 6) * 100 + TwoDigits(ddmmyyyy, 8));
}

// Empty when the kick-off DDMMYYHHMM is a real time within the season, else the problem.
std::optional<FileProblem> KickOffProblem(int line, std::string_view kickOff) {
    const bool digits =
        kickOff.size() == 10 && kickOff.find_first_not_of("0123456789") == std::string_view::npos;
    if (!digits) {
        return FileProblem{line, "Anstoß " + Shown(kickOff) + " ist nicht TTMMJJhhmm",
                           "kick-off " + Shown(kickOff) + " is not DDMMYYhhmm"};
    }
    const int day = TwoDigits(kickOff, 0);
    const int month = TwoDigits(kickOff, 2);
    const int year = 2000 + TwoDigits(kickOff, 4);
    const int hour = TwoDigits(kickOff, 6);
    const int minute = TwoDigits(kickOff, 8);
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(static_cast<unsigned>(month)),
                                           std::chrono::day(static_cast<unsigned>(day))};
    if (!date.ok() || hour > 23 || minute > 59) {
        return FileProblem{line, "Anstoß " + Shown(kickOff) + " ist keine gültige Zeit",
                           "kick-off " + Shown(kickOff) + " is no valid time"};
    }
    const std::chrono::sys_days when(date);
    if (when < SeasonDay(FirstSeasonDay) || when > SeasonDay(LastSeasonDay)) {
        return FileProblem{
            line,
            "Anstoß " + Shown(kickOff) + " liegt nicht in der Saison (" +
                std::string(FirstSeasonDay) + " bis " + std::string(LastSeasonDay) + ")",
            "kick-off " + Shown(kickOff) + " is not within the season (" +
                std::string(FirstSeasonDay) + " to " + std::string(LastSeasonDay) + ")"};
    }
    return std::nullopt;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t bar = line.find('|');
        fields.push_back(line.substr(0, bar));
        if (bar == std::string_view::npos) {
            return fields;
        }
        line.remove_prefix(bar + 1);
    }
}

// Collects problems up to MostProblems and counts the rest.
class ProblemList {
public:
    void Add(FileProblem problem) {
        if (problems_.size() < MostProblems) {
            problems_.push_back(std::move(problem));
        } else {
            ++more_;
        }
    }
    void Add(int line, std::string german, std::string english) {
        Add(FileProblem{line, std::move(german), std::move(english)});
    }
    std::vector<FileProblem> Take() {
        if (more_ > 0) {
            problems_.push_back({0, "und " + std::to_string(more_) + " weitere Fehler",
                                 "and " + std::to_string(more_) + " more problems"});
        }
        return std::move(problems_);
    }

private:
    std::vector<FileProblem> problems_;
    std::size_t more_ = 0;
};

struct MatchdayTally {
    int FirstLine = 0;
    int Matches = 0;
    std::set<int> Teams;
};

// "Spieltage 12 bis 34" / "matchdays 12 to 34", or the one matchday.
FileProblem MissingMatchdays(int first, int last) {
    if (first == last) {
        return {0, "Spieltag " + std::to_string(first) + " fehlt",
                "matchday " + std::to_string(first) + " is missing"};
    }
    return {0, "Spieltage " + std::to_string(first) + " bis " + std::to_string(last) + " fehlen",
            "matchdays " + std::to_string(first) + " to " + std::to_string(last) + " are missing"};
}

// The code points of UTF-8 text, or the first malformed place.
bool NextCodePoint(std::string_view& text, char32_t& codePoint) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 1;
    char32_t least = 0;
    if (lead < 0x80) {
        codePoint = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        codePoint = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        codePoint = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
        length = 4;
        codePoint = lead & 0x07;
        least = 0x10000;
    } else {
        return false;
    }
    if (text.size() < length) {
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return false;
        }
        codePoint = (codePoint << 6) | (byte(k) & 0x3F);
    }
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint < 0xE000)) {
        return false;
    }
    text.remove_prefix(length);
    return true;
}

// "U+20AC".
std::string CodePointName(char32_t codePoint) {
    constexpr std::string_view Digits = "0123456789ABCDEF";
    std::string hex;
    for (int shift = codePoint > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) {
        hex += Digits[(codePoint >> shift) & 0xF];
    }
    return "U+" + hex;
}

// The lines of a UTF-8 text file; its characters must be UTF-8 that Windows-1252 can
// serve.
std::vector<Line> TextLines(std::string_view bytes, ProblemList& problems) {
    if (bytes.starts_with(Utf8ByteOrderMark)) {
        bytes.remove_prefix(Utf8ByteOrderMark.size());
    }
    std::vector<Line> lines = SplitLines(bytes);
    for (const Line& line : lines) {
        std::string_view rest = line.Text;
        while (!rest.empty()) {
            char32_t codePoint = 0;
            if (!NextCodePoint(rest, codePoint)) {
                problems.Add(line.Number, "kein UTF-8", "not UTF-8");
                break;
            }
            if (CodePointToCp1252(codePoint) < 0 || codePoint < 0x09 ||
                (codePoint > 0x0D && codePoint < 0x20) || codePoint == 0x7F) {
                problems.Add(line.Number,
                             "Zeichen " + CodePointName(codePoint) +
                                 " ist in Windows-1252 nicht darstellbar",
                             "character " + CodePointName(codePoint) +
                                 " cannot be served in Windows-1252");
                break;
            }
        }
    }
    return lines;
}

// The first line as served: without trailing blanks.
std::string_view FirstLine(const std::vector<Line>& lines) {
    std::string_view line = lines.empty() ? std::string_view() : lines.front().Text;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

bool IsVersionText(std::string_view text) {
    int parts = 0;
    while (true) {
        const std::size_t dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        if (part.empty() || part.size() > 5 ||
            part.find_first_not_of("0123456789") != std::string_view::npos) {
            return false;
        }
        ++parts;
        if (dot == std::string_view::npos) {
            return parts <= 4;
        }
        text.remove_prefix(dot + 1);
    }
}

} // namespace

SeasonCheck CheckSeasonFile(eLiga liga, std::string_view bytes) {
    SeasonCheck check;
    ProblemList problems;
    const int teams = TeamCount(liga);
    const int days = DayCount(liga);
    const int perDay = MatchesPerDay(liga);
    std::map<int, MatchdayTally> tallies;
    std::set<int> closedMatchdays; // matchdays whose block of lines has ended
    int matchday = 0;              // of the record before; 0: none yet
    std::string_view kickOff;

    for (const Line& line : SplitLines(bytes)) {
        if (line.Text.empty()) {
            continue;
        }
        const std::vector<std::string_view> fields = SplitFields(line.Text);
        if (fields.size() != 6) {
            problems.Add(line.Number,
                         "6 Felder erwartet, " + std::to_string(fields.size()) + " gefunden",
                         "6 fields expected, " + std::to_string(fields.size()) + " found");
            continue;
        }
        SeasonRecord record;
        record.Line = line.Number;
        record.Text = line.Text;
        bool usable = true;

        if (fields[0].empty()) {
            if (matchday == 0) {
                problems.Add(line.Number, "Spieltag fehlt", "matchday missing");
                continue;
            }
            record.Matchday = matchday;
        } else {
            const std::optional<int> number = SmallNumber(fields[0]);
            if (!number || *number < 1 || *number > days) {
                problems.Add(
                    line.Number,
                    "Spieltag " + Shown(fields[0]) + " ist nicht 1 bis " + std::to_string(days),
                    "matchday " + Shown(fields[0]) + " is not 1 to " + std::to_string(days));
                continue;
            }
            record.Matchday = *number;
        }
        if (record.Matchday != matchday) {
            if (matchday != 0) {
                closedMatchdays.insert(matchday);
            }
            if (closedMatchdays.contains(record.Matchday)) {
                problems.Add(line.Number,
                             "Spieltag " + std::to_string(record.Matchday) +
                                 " steht nicht in einem Block von Zeilen",
                             "matchday " + std::to_string(record.Matchday) +
                                 " is not in one block of lines");
                usable = false;
            }
            matchday = record.Matchday;
        }

        if (fields[1].empty()) {
            if (kickOff.empty()) {
                problems.Add(line.Number, "Anstoß fehlt", "kick-off missing");
                usable = false;
            }
        } else {
            kickOff = fields[1];
            if (std::optional<FileProblem> problem = KickOffProblem(line.Number, fields[1])) {
                problems.Add(std::move(*problem));
                usable = false;
            }
        }
        record.KickOff = kickOff;

        const std::optional<int> home = SmallNumber(fields[2]);
        const std::optional<int> away = SmallNumber(fields[3]);
        for (const auto& [team, field, german, english] :
             {std::tuple{home, fields[2], "Heimmannschaft", "home team"},
              std::tuple{away, fields[3], "Gastmannschaft", "away team"}}) {
            if (!team || *team >= teams) {
                problems.Add(line.Number,
                             std::string(german) + " " + Shown(field) + " ist nicht 0 bis " +
                                 std::to_string(teams - 1),
                             std::string(english) + " " + Shown(field) + " is not 0 to " +
                                 std::to_string(teams - 1));
                usable = false;
            }
        }
        if (usable && *home == *away) {
            problems.Add(line.Number,
                         "Mannschaft " + std::to_string(*home) + " spielt gegen sich selbst",
                         "team " + std::to_string(*home) + " plays itself");
            usable = false;
        }

        if (!fields[4].empty() || !fields[5].empty()) {
            const std::optional<int> homeGoals = SmallNumber(fields[4]);
            const std::optional<int> awayGoals = SmallNumber(fields[5]);
            if (!homeGoals || !awayGoals || *homeGoals > 99 || *awayGoals > 99) {
                problems.Add(line.Number,
                             "Tore " + Shown(fields[4]) + ":" + Shown(fields[5]) +
                                 " sind kein Ergebnis (beide leer oder beide 0 bis 99)",
                             "goals " + Shown(fields[4]) + ":" + Shown(fields[5]) +
                                 " are no result (both empty or both 0 to 99)");
                usable = false;
            } else {
                record.HomeGoals = *homeGoals;
                record.AwayGoals = *awayGoals;
            }
        }

        MatchdayTally& tally = tallies[record.Matchday];
        if (tally.Matches++ == 0) {
            tally.FirstLine = line.Number;
        }
        if (home && away && *home != *away) {
            for (const int team : {*home, *away}) {
                if (team < teams && !tally.Teams.insert(team).second) {
                    problems.Add(line.Number,
                                 "Mannschaft " + std::to_string(team) + " spielt am " +
                                     std::to_string(record.Matchday) + ". Spieltag mehrmals",
                                 "team " + std::to_string(team) +
                                     " plays more than once on matchday " +
                                     std::to_string(record.Matchday));
                    usable = false;
                }
            }
        }
        if (usable) {
            record.Home = *home;
            record.Away = *away;
            check.Records.push_back(record);
        }
    }

    int missingFrom = 0;
    for (int day = 1; day <= days + 1; ++day) {
        const auto found = tallies.find(day);
        if (day <= days && found == tallies.end()) {
            if (missingFrom == 0) {
                missingFrom = day;
            }
            continue;
        }
        if (missingFrom != 0) {
            problems.Add(MissingMatchdays(missingFrom, day - 1));
            missingFrom = 0;
        }
        if (day <= days && found->second.Matches != perDay) {
            problems.Add(found->second.FirstLine,
                         "Spieltag " + std::to_string(day) + " hat " +
                             std::to_string(found->second.Matches) + " statt " +
                             std::to_string(perDay) + " Spiele",
                         "matchday " + std::to_string(day) + " has " +
                             std::to_string(found->second.Matches) + " matches instead of " +
                             std::to_string(perDay));
        }
    }
    check.Problems = problems.Take();
    return check;
}

std::vector<FileProblem> CheckVersionFile(std::string_view bytes) {
    ProblemList problems;
    const std::string_view first = FirstLine(TextLines(bytes, problems));
    if (first.empty()) {
        problems.Add(1, "erste Zeile leer", "first line empty");
    } else if (!IsVersionText(first)) {
        problems.Add(1, "keine Versionsnummer wie 2.5.0: " + Shown(first),
                     "no version number like 2.5.0: " + Shown(first));
    }
    return problems.Take();
}

std::vector<FileProblem> CheckHistoryFile(std::string_view bytes) {
    ProblemList problems;
    const std::vector<Line> lines = TextLines(bytes, problems);
    bool text = false;
    for (const Line& line : lines) {
        text = text || line.Text.find_first_not_of(" \t") != std::string_view::npos;
    }
    if (!text) {
        problems.Add(0, "kein Text", "no text");
    }
    return problems.Take();
}

std::vector<FileProblem> CheckDownloadFile(std::string_view bytes) {
    ProblemList problems;
    const std::string_view first = FirstLine(TextLines(bytes, problems));
    const bool address = first.starts_with("http://") || first.starts_with("https://") ||
                         first.starts_with('/') || first.starts_with('?');
    if (first.empty()) {
        problems.Add(1, "erste Zeile leer", "first line empty");
    } else if (!address || first.find_first_of(" \t") != std::string_view::npos) {
        problems.Add(1, "keine Adresse (http://..., https://..., /... oder ?...): " + Shown(first),
                     "no address (http://..., https://..., /... or ?...): " + Shown(first));
    }
    return problems.Take();
}

std::vector<FileProblem> CheckNewsFile(std::string_view bytes) {
    ProblemList problems;
    if (FirstLine(TextLines(bytes, problems)).empty()) {
        problems.Add(1, "erste Zeile leer", "first line empty");
    }
    return problems.Take();
}

std::string DataFileName(int file) {
    constexpr std::array<std::string_view, 4> TextFiles = {"version.txt", "history.txt",
                                                           "download.txt", "news.txt"};
    if (file >= 0 && file < LeagueCapacity) {
        return "liga" + std::to_string(file + 1) + ".txt";
    }
    if (file >= LeagueCapacity && file < DataFileCount) {
        return std::string(TextFiles[static_cast<std::size_t>(file - LeagueCapacity)]);
    }
    return {};
}

std::optional<eLiga> DataFileLeague(int file) {
    if (file >= 0 && file < LeagueCapacity) {
        return static_cast<eLiga>(file);
    }
    return std::nullopt;
}

std::vector<FileProblem> CheckDataFile(int file, std::string_view bytes) {
    if (const std::optional<eLiga> liga = DataFileLeague(file)) {
        return CheckSeasonFile(*liga, bytes).Problems;
    }
    switch (file - LeagueCapacity) {
    case 0:
        return CheckVersionFile(bytes);
    case 1:
        return CheckHistoryFile(bytes);
    case 2:
        return CheckDownloadFile(bytes);
    case 3:
        return CheckNewsFile(bytes);
    default:
        return {};
    }
}

std::string ProblemText(std::string_view fileName, const FileProblem& problem) {
    std::string place(fileName);
    if (problem.Line > 0) {
        place += ':' + std::to_string(problem.Line);
    }
    return place + ": " + problem.German + " / " + problem.English;
}

} // namespace vrk
