/*
 * Turns operators' UTF-8 result texts into catalogue positions. Input is converted to Windows-1252
 * and folded (trimmed, case folded with FoldCase, blank runs collapsed) so it compares with the
 * catalogue's names in that encoding; texts for messages go back out as UTF-8. ParseResultText
 * walks the lines, and heading lines set the league and matchday that the following match lines
 * use. ParseMatchText splits a match line into teams and result and resolves each side with
 * ResolveTeam. Headings go through MatchdayOf and LeagueOfHeading to ResolveLeague.
 */
#include "data/result_entry.h"

#include "core/season/catalogue.h"
#include "core/season/cp1252.h"

#include <algorithm>

namespace vrk {
namespace {

// Single Windows-1252 bytes: texts are converted from UTF-8 before they are searched, so a dash
// typed in UTF-8 is found as one of these.
constexpr char EnDash = '\x96'; // Windows-1252
constexpr char EmDash = '\x97';

// 0xA0 is the Windows-1252 no-break space; CR counts as blank so a line ending in CRLF loses its
// CR when trimmed.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\xA0';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Windows-1252, lower case, trimmed, runs of blanks as one.
std::string Folded(std::string_view cp1252) {
    std::string folded;
    for (const char c : Trimmed(cp1252)) {
        if (IsBlank(c)) {
            // A blank is added only after a non-blank and the ends are already trimmed, so
            // "Regionalliga \t Nord" becomes "regionalliga nord".
            if (!folded.empty() && folded.back() != ' ') {
                folded += ' ';
            }
            continue;
        }
        folded += static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
    }
    return folded;
}

// The name starts with the text, or one of its words does.
bool BeginsWith(std::string_view name, std::string_view text) {
    // Word starts are position 0 and every character after a blank, hyphen, slash or dot: for
    // "borussia mönchengladbach" the text "mön" matches at the second word, while "gladbach",
    // inside that word, does not.
    for (std::size_t at = 0; at < name.size(); ++at) {
        const bool wordStart = at == 0 || name[at - 1] == ' ' || name[at - 1] == '-' ||
                               name[at - 1] == '/' || name[at - 1] == '.';
        if (wordStart && name.substr(at).starts_with(text)) {
            return true;
        }
    }
    return false;
}

std::string Quoted(std::string_view utf8) {
    return "\"" + std::string(utf8) + "\"";
}

// Only unsigned decimal digits, at most mostDigits of them, so with 2 the value stays in 0..99 and
// cannot overflow; empty text gives nothing.
std::optional<int> Number(std::string_view text, std::size_t mostDigits) {
    if (text.empty() || text.size() > mostDigits ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// The matchday of "Spieltag 3", "3. Spieltag", "Matchday 3"; nothing for other texts.
std::optional<int> MatchdayOf(std::string_view folded) {
    // The first word found at either end decides and returns even when no number follows; only
    // blanks and a ':' (word first) or a '.' (word last) may stand between word and number.
    // "spieltag: 3" and "3. spieltag" give 3, "spieltag drei" gives nothing.
    for (const std::string_view word : {"spieltag", "matchday"}) {
        if (folded.starts_with(word)) {
            std::string_view rest = Trimmed(folded.substr(word.size()));
            if (rest.starts_with(':')) {
                rest = Trimmed(rest.substr(1));
            }
            return Number(rest, 2);
        }
        if (folded.ends_with(word)) {
            std::string_view rest = Trimmed(folded.substr(0, folded.size() - word.size()));
            if (rest.ends_with('.')) {
                rest.remove_suffix(1);
            }
            return Number(rest, 2);
        }
    }
    return std::nullopt;
}

// A league part of a heading: "Liga 1", "League: 3. Liga", "Regionalliga Nord".
Resolved<eLiga> LeagueOfHeading(std::string_view folded) {
    // The keyword must be followed by a blank or a colon, so "liga 3" leaves "3" and "league: 3.
    // liga" leaves "3. liga", while "ligapokal" is resolved whole. The rest goes back to UTF-8
    // because ResolveLeague takes UTF-8.
    for (const std::string_view word : {"liga ", "liga:", "league ", "league:"}) {
        if (folded.starts_with(word)) {
            std::string_view rest = Trimmed(folded.substr(word.size()));
            if (rest.starts_with(':')) {
                rest = Trimmed(rest.substr(1));
            }
            return ResolveLeague(Cp1252ToUtf8(rest));
        }
    }
    return ResolveLeague(Cp1252ToUtf8(folded));
}

} // namespace

std::string ShownTeamName(eLiga liga, int position) {
    // Trimmed before the conversion, so trailing blanks, 0xA0 among them, never reach the UTF-8
    // name.
    return Cp1252ToUtf8(Trimmed(TeamName(liga, position)));
}

Resolved<eLiga> ResolveLeague(std::string_view text) {
    const std::string folded = Folded(Utf8ToCp1252(text));
    // A lone digit 1..8 is a league number whose index is one less: "3" gives index 2. "0", "9"
    // and two-digit texts go on to name matching.
    if (const std::optional<int> number = Number(folded, 1);
        number && *number >= 1 && *number <= 8) {
        return {static_cast<eLiga>(*number - 1), {}};
    }
    std::vector<eLiga> candidates;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        // An exact match of the short or long name returns at once; otherwise each league whose
        // folded name begins with the text is collected once, however many of its names match.
        for (const bool longName : {false, true}) {
            const std::string name = Folded(LeagueName(liga, longName));
            if (name == folded) {
                return {liga, {}};
            }
            if (!folded.empty() && name.starts_with(folded) &&
                std::find(candidates.begin(), candidates.end(), liga) == candidates.end()) {
                candidates.push_back(liga);
            }
        }
    }
    // One prefix candidate is taken; none gives the unknown-league error, several the ambiguous
    // one listing their short names.
    if (candidates.size() == 1) {
        return {candidates.front(), {}};
    }
    if (candidates.empty()) {
        return {std::nullopt,
                "Liga " + Quoted(text) + " unbekannt / unknown league " + Quoted(text) + " (1..8)"};
    }
    std::string names;
    for (const eLiga liga : candidates) {
        names += (names.empty() ? "" : ", ") + Cp1252ToUtf8(LeagueName(liga, false));
    }
    return {std::nullopt, "Liga " + Quoted(text) + " nicht eindeutig / ambiguous league " +
                              Quoted(text) + ": " + names};
}

Resolved<int> ResolveTeam(eLiga liga, std::string_view text) {
    // Works like ResolveLeague but with BeginsWith, so the text may begin any word of a name:
    // "bayern" matches "fc bayern münchen". An exact full name returns at once, even when earlier
    // teams were already collected as candidates.
    const std::string folded = Folded(Utf8ToCp1252(text));
    const std::string league = Cp1252ToUtf8(LeagueName(liga, false));
    std::vector<int> candidates;
    for (int position = 0; position < TeamCount(liga); ++position) {
        const std::string name = Folded(TeamName(liga, position));
        if (name == folded) {
            return {position, {}};
        }
        if (!folded.empty() && BeginsWith(name, folded)) {
            candidates.push_back(position);
        }
    }
    if (candidates.size() == 1) {
        return {candidates.front(), {}};
    }
    if (candidates.empty()) {
        return {std::nullopt, "Mannschaft " + Quoted(text) + " gibt es in " + league +
                                  " nicht / no team " + Quoted(text) + " in " + league};
    }
    std::string names;
    for (const int position : candidates) {
        names += (names.empty() ? "" : ", ") + ShownTeamName(liga, position);
    }
    return {std::nullopt, "Mannschaft " + Quoted(text) + " nicht eindeutig / ambiguous team " +
                              Quoted(text) + ": " + names};
}

Resolved<ResultChange> ParseMatchText(eLiga liga, int matchday, std::string_view text) {
    ResultChange change;
    change.Liga = liga;
    change.Matchday = matchday;
    // Checked before the text, so a matchday outside 1..DayCount is reported for any line.
    if (matchday < 1 || matchday > DayCount(liga)) {
        return {std::nullopt, "Spieltag " + std::to_string(matchday) +
                                  " gibt es nicht / no matchday " + std::to_string(matchday)};
    }
    const std::string line(Trimmed(Utf8ToCp1252(text)));
    // The result is the last blank-separated token and everything before it the team part; a line
    // without blanks gives an empty result, refused below as not N:N.
    const std::size_t lastBlank = line.find_last_of(" \t");
    const std::string_view result = lastBlank == std::string::npos
                                        ? std::string_view()
                                        : std::string_view(line).substr(lastBlank + 1);
    const std::string_view teams = lastBlank == std::string::npos
                                       ? std::string_view(line)
                                       : Trimmed(std::string_view(line).substr(0, lastBlank));
    const std::string usage =
        "\"HEIM – GAST 2:1\" erwartet / expected \"HOME – AWAY 2:1\": " + Quoted(text);

    // The clearing forms compared as Windows-1252 bytes, where 0x96 is the en dash and 0x97 the em
    // dash, so "–:–" typed in UTF-8 arrives as "\x96:\x96".
    if (result == "-:-" || result == "-" || result == "\x96:\x96" || result == "\x96" ||
        result == "\x97" || result == ":") {
        change.Goals.reset();
    } else {
        // Both sides need 1 or 2 digits around a colon: "2:1" gives (2, 1), while "2:", "100:0"
        // and "2-1" are refused.
        const std::size_t colon = result.find(':');
        const std::optional<int> home =
            colon == std::string_view::npos ? std::nullopt : Number(result.substr(0, colon), 2);
        const std::optional<int> away =
            colon == std::string_view::npos ? std::nullopt : Number(result.substr(colon + 1), 2);
        if (!home || !away) {
            return {std::nullopt, "Ergebnis " + Quoted(Cp1252ToUtf8(result)) +
                                      " ist nicht N:N (0..99) oder -:- / result " +
                                      Quoted(Cp1252ToUtf8(result)) + " is not N:N (0..99) or -:-"};
        }
        change.Goals = std::pair{*home, *away};
    }

    // An en or em dash is preferred; only without one is a hyphen between blanks taken, so a
    // hyphen inside a name such as "X-Y" never splits it.
    std::size_t separator = teams.find_first_of(std::string{EnDash, EmDash});
    std::size_t separatorLength = 1;
    if (separator == std::string_view::npos) {
        separator = teams.find(" - ");
        separatorLength = 3;
    }
    if (separator == std::string_view::npos) {
        return {std::nullopt, usage};
    }
    const std::string home = Cp1252ToUtf8(Trimmed(teams.substr(0, separator)));
    const std::string away = Cp1252ToUtf8(Trimmed(teams.substr(separator + separatorLength)));
    // Both sides are resolved before failing, so one error text reports both, joined by "; ".
    const Resolved<int> homeTeam = ResolveTeam(liga, home);
    const Resolved<int> awayTeam = ResolveTeam(liga, away);
    if (!homeTeam.Value || !awayTeam.Value) {
        std::string error = homeTeam.Error;
        if (!awayTeam.Error.empty()) {
            error += (error.empty() ? "" : "; ") + awayTeam.Error;
        }
        return {std::nullopt, error};
    }
    change.Home = *homeTeam.Value;
    change.Away = *awayTeam.Value;
    return {change, {}};
}

ResultText ParseResultText(std::string_view text) {
    ResultText parsed;
    // Set by the headings; -1 and 0 until then (plain values: GCC takes optionals read
    // in a loop for uninitialized).
    int liga = -1;
    int matchday = 0;
    int lineNumber = 0;
    // The prefix is the 1-based number of the current line, counting blank and comment lines too.
    const auto fail = [&](std::string_view error) {
        parsed.Errors.push_back("Zeile " + std::to_string(lineNumber) + " / line " +
                                std::to_string(lineNumber) + ": " + std::string(error));
    };
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // A last line without newline is still read, and a trailing newline ends the loop without
        // an extra empty line.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const std::string cp1252 = Utf8ToCp1252(line);
        // A line with a dash or " - " anywhere is a match line, every other line a heading;
        // searched in the converted bytes so UTF-8 dashes are seen.
        const bool matchLine =
            cp1252.find_first_of(std::string{EnDash, EmDash}) != std::string::npos ||
            cp1252.find(" - ") != std::string::npos;
        if (matchLine) {
            // Until a heading has set both a league and a valid matchday, every match line is
            // refused.
            if (liga < 0 || matchday == 0) {
                fail("Liga und Spieltag zuerst angeben / league and matchday first");
                continue;
            }
            Resolved<ResultChange> change =
                ParseMatchText(static_cast<eLiga>(liga), matchday, line);
            if (!change.Value) {
                fail(change.Error);
                continue;
            }
            change.Value->SourceLine = lineNumber;
            parsed.Changes.push_back(*change.Value);
            continue;
        }
        // A heading: league and matchday parts, separated by commas.
        std::string_view parts = cp1252;
        while (!parts.empty()) {
            const std::size_t comma = parts.find(',');
            // Each comma part is tried as a matchday first and then as a league, so "Liga 1,
            // Spieltag 3" sets both; a part that is neither gives the league's error and leaves
            // the league unchanged.
            const std::string folded = Folded(parts.substr(0, comma));
            parts = comma == std::string_view::npos ? std::string_view() : parts.substr(comma + 1);
            if (const std::optional<int> day = MatchdayOf(folded)) {
                // Day 0 is kept as -1 so the range check below reports it, while 0 keeps meaning
                // that no matchday is set.
                matchday = *day == 0 ? -1 : *day;
                continue;
            }
            const Resolved<eLiga> league = LeagueOfHeading(folded);
            if (!league.Value) {
                fail(league.Error);
                continue;
            }
            liga = *league.Value;
        }
        // Checked once the whole heading is read, against the league in force then, so "Spieltag
        // 34, Liga 3" is judged by league 3. A bad day is reported (-1 as 0) and reset, so the
        // match lines below fail until a valid heading.
        if (liga >= 0 && matchday != 0 &&
            (matchday < 1 || matchday > DayCount(static_cast<eLiga>(liga)))) {
            fail("Spieltag " + std::to_string(std::max(matchday, 0)) +
                 " gibt es nicht / no matchday " + std::to_string(std::max(matchday, 0)));
            matchday = 0;
        }
    }
    return parsed;
}

} // namespace vrk
