#pragma once

// Results as operators write them, "VfL Wolfsburg – Bayern München 0:4", turned into
// catalogue positions: leagues by number or name, teams by name, unique beginning of the
// name or of one of its words, letter case ignored. Texts are UTF-8.

#include "core/season/league.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vrk {

struct ResultChange {
    eLiga Liga = 0;
    int Matchday = 0; // 1..DayCount
    int Home = 0;     // catalogue positions
    int Away = 0;
    std::optional<std::pair<int, int>> Goals; // nothing: the result is cleared
    int SourceLine = 0;                       // of the input text; 0: the command line
};

// A value, or the reason there is none (German / English).
template <typename T> struct Resolved {
    std::optional<T> Value;
    std::string Error;
};

// "1".."8", "1. Bundesliga", "Regionalliga Nord", "Fußball Regionalliga Nord", "regionalliga no".
Resolved<eLiga> ResolveLeague(std::string_view text);

// A team of the league: its full name, or the unique beginning of its name or of one of
// its words ("Wolfsburg", "Bayern", "Mönchengladbach"); ambiguous texts name the
// candidates.
Resolved<int> ResolveTeam(eLiga liga, std::string_view text);

// "HOME – AWAY 0:4" (en dash, em dash or a hyphen between blanks); "-:-", "-" or "–:–"
// clears the result.
Resolved<ResultChange> ParseMatchText(eLiga liga, int matchday, std::string_view text);

// A text of several results: lines "Liga 1" / "1. Bundesliga", "Spieltag 3" /
// "3. Spieltag" (also both on one line, with a comma between) set the league and
// matchday of the match lines below them; "#" starts a comment line.
struct ResultText {
    std::vector<ResultChange> Changes;
    std::vector<std::string> Errors; // "Zeile 3 / line 3: ..."
};
ResultText ParseResultText(std::string_view text);

// The team's name as the catalogue has it, UTF-8 without trailing blanks.
std::string ShownTeamName(eLiga liga, int position);

} // namespace vrk
