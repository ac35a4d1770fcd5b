/*
 * Builds a printout as a list of lines, each stamped with the font, size and bold state the
 * PrintJob holds at the moment Print is called. BuildPrintout writes the title first and the
 * footer last, with the matchday's fixtures and the standings table in between as the request
 * asks. Every step writes into the same job, so the call order is the line order, and a size or
 * bold setting carries over until it is set again. Columns line up only in the fixed-pitch font
 * the title sets, with blanks added by Left and Right.
 */
#include "core/output/printout.h"

#include "core/season/catalogue.h"
#include "core/season/kickoff_date.h"
#include "core/season/match_store.h"
#include "core/season/standings.h"
#include "core/support/product.h"

#include <memory>

namespace vrk {
namespace {

constexpr const char* PrintFont = "Courier New";
constexpr std::size_t HomeNameWidth = 27;
constexpr std::size_t TableNameWidth = 29;
// The weekday, kick-off and team names are cut or padded to this width, so the result column
// starts at the same place on every matchday line.
constexpr std::size_t MatchBodyWidth = 76;

// Cut to the column, or padded with blanks on the right.
std::string Left(std::string_view text, std::size_t width) {
    // substr takes the whole text when it is shorter than width, and resize then pads it; for
    // example Left("abc", 5) is "abc  " and Left("abcdef", 4) is "abcd".
    std::string cell(text.substr(0, width));
    cell.resize(width, ' ');
    return cell;
}

// Padded with blanks on the left; a longer text is cut from the left so the column's
// right edge holds.
std::string Right(std::string_view text, std::size_t width) {
    if (text.size() >= width) {
        // For example Right("12345", 3) is "345" and Right("7", 3) is "  7".
        return std::string(text.substr(text.size() - width));
    }
    return std::string(width - text.size(), ' ') + std::string(text);
}

std::string Right(int number, std::size_t width) {
    return Right(std::to_string(number), width);
}

std::string FirstEight(const std::string& text) {
    // A text shorter than eight characters comes back whole.
    return text.substr(0, 8);
}

std::string TwoDigits(unsigned value) {
    // For 0 to 99 this gives two digits: 7 gives "07" and 42 gives "42".
    return std::string(1, static_cast<char>('0' + value / 10)) +
           static_cast<char>('0' + value % 10);
}

} // namespace

std::string GermanWeekdayName(Date date) {
    static constexpr const char* names[] = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                            "Donnerstag", "Freitag", "Samstag"};
    // c_encoding counts Sunday as 0, which is why the table starts with Sonntag.
    return names[std::chrono::weekday{std::chrono::sys_days{date}}.c_encoding()];
}

void PrintTitle(PrintJob& job, const MatchStore& matches, const PrintRequest& request) {
    // Later lines keep this font, so PrintTitle has to run before the other print steps.
    job.SetFont(PrintFont);
    job.SetSize(13);
    job.Print();
    job.Print();
    job.SetSize(16);
    job.Print("  Tabelle der " + LeagueName(request.Liga, true) + " 2019 / 2020");
    job.SetSize(13);
    job.Print();
    job.Print();
    job.SetBold(true);
    if (!request.MatchdaysAvailable) {
        job.Print("  1. Spieltag");
    } else {
        const int dayIndex = request.Day - 1;
        // The check guards the store lookups. For an unknown league or matchday both dates stay
        // empty and the line reads "( bis )".
        const bool known = IsLeague(request.Liga) && dayIndex >= 0 && dayIndex < DayCapacity;
        const std::string first =
            known ? FirstEight(matches(0, request.Liga, dayIndex).KickOff) : "";
        // Clamped to 0, so a negative last index still reads slot 0 rather than a slot before it.
        const int lastSlot = std::max<int>(LastMatchIndex(request.Liga), 0);
        const std::string last =
            known ? FirstEight(matches(lastSlot, request.Liga, dayIndex).KickOff) : "";
        job.Print("  " + std::to_string(request.Day) + ". Spieltag (" + first + " bis " + last +
                  ")");
    }
    job.SetBold(false);
    job.Print();
    job.Print();
}

void PrintMatchday(PrintJob& job, const MatchStore& matches, const PrintRequest& request) {
    job.SetSize(11);
    const int dayIndex = request.Day - 1;
    if (IsLeague(request.Liga) && dayIndex >= 0 && dayIndex < DayCapacity) {
        for (int s = 0; s <= LastMatchIndex(request.Liga); ++s) {
            const MatchRecord& match = matches(s, request.Liga, dayIndex);
            const auto date = ReadKickOffDate(match.KickOff);
            // When the kick-off text cannot be read as a date, two blanks keep the column aligned;
            // otherwise the first two letters of the weekday are used, such as "Sa".
            const std::string weekday = date ? GermanWeekdayName(*date).substr(0, 2) : "  ";
            std::string body = weekday + " " + match.KickOff + "  " +
                               Left(match.HomeTeam, HomeNameWidth) + " - " +
                               match.AwayTeam.substr(0, HomeNameWidth);
            body = Left(body, MatchBodyWidth);
            // Home goals are right-aligned and away goals left-aligned in three columns each, so 2
            // and 1 give "  2:1  ". Without a result, blanks of the same seven-character width are
            // printed.
            const std::string result =
                match.HasResult
                    ? Right(match.HomeGoals, 3) + ":" + Left(std::to_string(match.AwayGoals), 3)
                    : "   :   ";
            job.Print("  " + body + result);
        }
    }
    job.SetSize(13);
    for (int i = 0; i < 4; ++i) {
        job.Print();
    }
}

void PrintTable(PrintJob& job, const MatchStore& matches, const PrintRequest& request) {
    if (!IsLeague(request.Liga)) {
        return;
    }
    const auto day = static_cast<std::int16_t>(request.Day);
    // On matchday 1 there is no earlier table, so the bracketed earlier rank prints as "--".
    const auto current = std::make_unique<StandingsTable>(
        StandingsAfterDay(matches, day, request.Liga, request.Today));
    std::unique_ptr<StandingsTable> previous;
    if (request.Day > 1) {
        previous = std::make_unique<StandingsTable>(StandingsAfterDay(
            matches, static_cast<std::int16_t>(request.Day - 1), request.Liga, request.Today));
    }
    job.SetBold(true);
    job.Print("         MANNSCHAFT                   SP   S  U  N   TORE    DIFF   PKT");
    job.SetBold(false);

    const auto& colours = RowColours[static_cast<std::size_t>(request.Liga)];
    for (int p = 0; p < TeamCount(request.Liga); ++p) {
        int k = 0;
        // Looks up the catalogue slot holding rank p + 1, so rows print in rank order. When no
        // slot has that rank, the row is left out.
        while (k < TeamCapacity && (*current)(request.Liga, k).Rank != p + 1) {
            ++k;
        }
        if (k == TeamCapacity) {
            continue;
        }
        // RowColours is indexed by rank. A dashed line is drawn wherever the colour changes
        // between one rank and the next.
        if (p > 0 &&
            colours[static_cast<std::size_t>(p)] != colours[static_cast<std::size_t>(p - 1)]) {
            job.Print(" " + std::string(71, '-'));
        }
        const StandingRow& row = (*current)(request.Liga, k);
        // Uses the same slot k, so this is the same team's rank after the previous matchday. For
        // example, rank 3 that was 5 prints as "  3.( 5) ".
        const std::string before = previous ? Right((*previous)(request.Liga, k).Rank, 2) : "--";
        job.Print(Right(row.Rank, 3) + ".(" + before + ") " + Left(row.Name, TableNameWidth) +
                  Right(row.Played, 2) + "  " + Right(row.Won, 2) + " " + Right(row.Drawn, 2) +
                  " " + Right(row.Lost, 2) + " " + Right(row.GoalsFor, 4) + ":" +
                  Left(std::to_string(row.GoalsAgainst), 4) + " " + Right(row.GoalDiff, 4) + "  " +
                  Right(row.Points, 4));
    }
    for (int i = 0; i < 4; ++i) {
        job.Print();
    }
}

void PrintFooter(PrintJob& job, std::chrono::sys_seconds localNow) {
    using namespace std::chrono;
    job.SetSize(10);
    // Flooring to days splits the timestamp into a date and a time of day, so the hours fall in 0
    // to 23.
    const sys_days day = floor<days>(localNow);
    const Date date{day};
    const hh_mm_ss time{localNow - day};
    const std::string dateText = GermanWeekdayName(date) + ", " +
                                 TwoDigits(static_cast<unsigned>(date.day())) + "." +
                                 TwoDigits(static_cast<unsigned>(date.month())) + "." +
                                 std::to_string(static_cast<int>(date.year())) + "  " +
                                 TwoDigits(static_cast<unsigned>(time.hours().count())) + ":" +
                                 TwoDigits(static_cast<unsigned>(time.minutes().count())) + ":" +
                                 TwoDigits(static_cast<unsigned>(time.seconds().count()));
    // The date text is padded to 48 columns so the version notice always starts at the same place.
    job.Print("  " + Left(dateText, 48) + "VRK v" + std::string(ProductVersion) + " " +
              CopyrightNotice());
}

std::vector<PrintLine> BuildPrintout(const MatchStore& matches, const PrintRequest& request) {
    PrintJob job;
    PrintTitle(job, matches, request);
    if (request.Matchday) {
        PrintMatchday(job, matches, request);
    }
    if (request.Table) {
        PrintTable(job, matches, request);
    }
    PrintFooter(job, request.LocalNow);
    return job.Lines();
}

} // namespace vrk
