#include "core/season/catalogue.h"

#include "core/season/cp1252.h"
#include "core/season/standings_table.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace vrk {

// clang-format off
const std::array<std::string_view, LeagueCapacity> TeamNameList = {
    "1. FC Köln,1. FC Union Berlin,1. FSV Mainz 05,1899 Hoffenheim,Bayer Leverkusen,Bayern München,Bor. Mönchengladbach,Borussia Dortmund,Eintracht Frankfurt,FC Augsburg,FC Schalke 04,Fortuna Düsseldorf,Hertha BSC,RB Leipzig,SC Freiburg,SC Paderborn 07,VfL Wolfsburg,Werder Bremen,,",
    "1. FC Heidenheim 1846,1. FC Nürnberg,Arminia Bielefeld,Dynamo Dresden,Erzgebirge Aue,FC St. Pauli,Hamburger SV,Hannover 96,Holstein Kiel,Jahn Regensburg,Karlsruher SC,SpVgg Greuther Fürth,SV Darmstadt 98,SV Sandhausen,SV Wehen Wiesbaden,VfB Stuttgart,VfL Bochum,VfL Osnabrück,,",
    "1. FC Kaiserslautern,1. FC Magdeburg,Bayern München II,Chemnitzer FC,Eintracht Braunschweig,FC Carl Zeiss Jena,FC Ingolstadt 04,FSV Zwickau,Hallescher FC,Hansa Rostock,KFC Uerdingen 05,MSV Duisburg,Preußen Münster,SG Sonnenhof Großaspach,SpVgg Unterhaching,SV Meppen,TSV 1860 München,Viktoria Köln,Waldhof Mannheim,Würzburger Kickers",
    "Altona 93,Eintracht Norderstedt,FC St. Pauli II,Hamburger SV II,Hannover 96 II,Heider SV,Holstein Kiel II,HSC Hannover,Lüneburger SK Hansa,Schwarz-Weiß Rehden,SSV Jeddeloh,SV Drochtersen/Assel,TSV Havelse,VfB Lübeck,VfB Oldenburg,VfL Wolfsburg II,Weiche Flensburg 08,Werder Bremen II,,",
    "1. FC Lok Leipzig,Berliner AK 07,BFC Dynamo,Bischofswerdaer FV,BSG Chemie Leipzig,Energie Cottbus,FC Viktoria 1889 Berlin,Germania Halberstadt,Hertha BSC II,Optik Rathenow,Rot-Weiß Erfurt,SV Babelsberg 03,SV Lichtenberg 47,Union Fürstenwalde,VfB Auerbach,VSG Altglienicke,Wacker Nordhausen,ZFC Meuselwitz,,",
    "1. FC Köln II,Alemannia Aachen,Bonner SC,Bor. Mönchengladbach II,Borussia Dortmund II,FC Schalke 04 II,Fortuna Düsseldorf II,Fortuna Köln,Rot-Weiss Essen,Rot-Weiß Oberhausen,SC Verl,SG Wattenscheid 09,Sportfreunde Lotte,SV Bergisch Gladbach 09,SV Lippstadt 08,SV Rödinghausen,TuS Haltern,VfB Homberg,Wuppertaler SV,",
    "1. FC Saarbrücken,1. FSV Mainz 05 II,1899 Hoffenheim II,Bahlinger SC,Bayern Alzenau,FC 08 Homburg,FC Astoria Walldorf,FC Gießen ,FK Pirmasens,FSV Frankfurt,Kickers Offenbach,Rot-Weiß Koblenz,SC Freiburg II,SSV Ulm 1846,SV 07 Elversberg,TSG Balingen,TSV Steinbach Haiger,VfR Aalen,,",
    "1. FC Nürnberg II,1. FC Schweinfurt 05,FC Augsburg II,FC Memmingen,FV Illertissen,SpVgg Greuther Fürth II,SpVgg Oberfranken Bayreuth,SV Heimstetten,SV Schalding-Heining,TSV 1860 Rosenheim,TSV 1896 Rain am Lech,TSV Aubstadt,TSV Buchbach,Türkgücü-Ataspor München,VfB Eichstätt,VfR Garching,Viktoria Aschaffenburg,Wacker Burghausen,,",
};

const std::array<std::string_view, LeagueCapacity> TeamIdList = {
    "213,330,337,442,236,222,221,210,205,342,206,223,209,13247,245,422,246,202,0,0",
    "4497,212,228,242,424,234,211,218,385,355,208,331,235,491,437,215,229,341,0,0",
    "214,427,434,340,217,372,4856,401,373,243,233,216,207,6015,248,378,204,381,338,363",
    "462,448,454,449,3145,2858,4935,17648,11781,3458,18938,12084,403,402,379,693,13547,426,0,0",
    "244,4960,470,478,17717,249,727,4859,464,479,371,334,4360,16329,4968,15948,474,4965,0,0",
    "2413,225,395,725,433,697,2932,231,224,336,428,241,4440,4297,4986,20645,22647,4493,230,0",
    "203,692,4951,2442,6066,238,4971,16831,345,354,226,24569,691,368,435,12039,21462,440,0,0",
    "2860,352,4632,4953,12041,3483,351,5861,718,714,705,16646,11786,27611,16651,20574,404,436,0,0",
};
// clang-format on

namespace {

struct LeagueInfo {
    std::int16_t Teams;
    std::string_view ShortName;
    std::string_view LongName;
};

constexpr std::array<LeagueInfo, LeagueCapacity> Leagues = {{
    {18, "1. Bundesliga", "1. Fußball Bundesliga"},
    {18, "2. Bundesliga", "2. Fußball Bundesliga"},
    {20, "3. Liga", "3. Fußball Liga"},
    {18, "Regionalliga Nord", "Fußball Regionalliga Nord"},
    {18, "Regionalliga Nordost", "Fußball Regionalliga Nordost"},
    {19, "Regionalliga West", "Fußball Regionalliga West"},
    {18, "Regionalliga Südwest", "Fußball Regionalliga Südwest"},
    {18, "Regionalliga Bayern", "Fußball Regionalliga Bayern"},
}};

// Regionalliga West: 19 teams, one idle every matchday.
constexpr eLiga OddLeague = 5;

std::vector<std::string_view> SplitAtComma(std::string_view list) {
    std::vector<std::string_view> entries;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        entries.push_back(list.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return entries;
        }
        start = comma + 1;
    }
}

// The catalogue in the program's own text form, converted once.
struct ConvertedCatalogue {
    std::array<std::array<std::string, TeamCapacity>, LeagueCapacity> Names;
    std::array<std::array<std::int32_t, TeamCapacity>, LeagueCapacity> Ids{};
    std::array<std::string, LeagueCapacity> ShortNames;
    std::array<std::string, LeagueCapacity> LongNames;
};

std::int32_t DecimalId(std::string_view text) {
    std::int32_t value = 0;
    for (const char c : text) {
        value = value * 10 + (c - '0');
    }
    return value;
}

const ConvertedCatalogue& Converted() {
    static const ConvertedCatalogue catalogue = [] {
        ConvertedCatalogue c;
        for (std::size_t l = 0; l < LeagueCapacity; ++l) {
            const auto names = SplitAtComma(TeamNameList[l]);
            const auto ids = SplitAtComma(TeamIdList[l]);
            for (std::size_t k = 0; k < TeamCapacity && k < names.size(); ++k) {
                c.Names[l][k] = Utf8ToCp1252(names[k]);
                c.Ids[l][k] = k < ids.size() ? DecimalId(ids[k]) : 0;
            }
            c.ShortNames[l] = Utf8ToCp1252(Leagues[l].ShortName);
            c.LongNames[l] = Utf8ToCp1252(Leagues[l].LongName);
        }
        return c;
    }();
    return catalogue;
}

struct ColourRange {
    int FirstRow; // counted from 1
    int LastRow;
    std::uint32_t Colour;
};

template <std::size_t N>
constexpr std::array<std::uint32_t, TeamCapacity> Rows(const ColourRange (&ranges)[N]) {
    std::array<std::uint32_t, TeamCapacity> rows{};
    for (const ColourRange& range : ranges) {
        for (int r = range.FirstRow; r <= range.LastRow; ++r) {
            rows[static_cast<std::size_t>(r - 1)] = range.Colour;
        }
    }
    return rows;
}

} // namespace

// Title, promotion and qualification places at the top, relegation places at the
// bottom, window-face grey beyond the league's team count.
const RowColourTable RowColours = {
    Rows({{1, 1, 0xAFEFFF},
          {2, 4, 0xC4F9FF},
          {5, 5, 0xE2FCFF},
          {6, 6, 0xDDF0DD},
          {7, 15, 0xE0E0E0},
          {16, 16, 0xEEEEFF},
          {17, 18, 0xDDDDFF},
          {19, 20, 0xC8D0D4}}),
    Rows({{1, 2, 0xDDF0DD},
          {3, 3, 0xEEFFEE},
          {4, 15, 0xE0E0E0},
          {16, 16, 0xEEEEFF},
          {17, 18, 0xDDDDFF},
          {19, 20, 0xC8D0D4}}),
    Rows({{1, 2, 0xE2FCFF},
          {3, 3, 0xDDF0DD},
          {4, 4, 0xEEFFEE},
          {5, 16, 0xE0E0E0},
          {17, 20, 0xEEEEFF}}),
    Rows({{1, 1, 0xEEFFEE},
          {2, 14, 0xE0E0E0},
          {15, 15, 0xEEEEFF},
          {16, 18, 0xDDDDFF},
          {19, 20, 0xC8D0D4}}),
    Rows({{1, 1, 0xEEFFEE}, {2, 13, 0xE0E0E0}, {14, 18, 0xEEEEFF}, {19, 20, 0xC8D0D4}}),
    Rows({{1, 1, 0xEEFFEE}, {2, 13, 0xE0E0E0}, {14, 19, 0xEEEEFF}, {20, 20, 0xC8D0D4}}),
    Rows({{1, 1, 0xEEFFEE}, {2, 13, 0xE0E0E0}, {14, 18, 0xEEEEFF}, {19, 20, 0xC8D0D4}}),
    Rows({{1, 1, 0xEEFFEE},
          {2, 14, 0xE0E0E0},
          {15, 16, 0xEEEEFF},
          {17, 18, 0xDDDDFF},
          {19, 20, 0xC8D0D4}}),
};

std::int16_t TeamCount(eLiga liga) {
    return IsLeague(liga) ? Leagues[static_cast<std::size_t>(liga)].Teams : std::int16_t{0};
}

std::int16_t MatchesPerDay(eLiga liga) {
    if (!IsLeague(liga)) {
        return 0;
    }
    if (liga == OddLeague) {
        return 9;
    }
    // Half the teams, exact halves to the even neighbour.
    const int teams = TeamCount(liga);
    int half = teams / 2;
    if (teams % 2 != 0 && half % 2 != 0) {
        ++half;
    }
    return static_cast<std::int16_t>(half);
}

std::int16_t DayCount(eLiga liga) {
    if (!IsLeague(liga)) {
        return 0;
    }
    if (liga == OddLeague) {
        return 38;
    }
    return static_cast<std::int16_t>(2 * TeamCount(liga) - 2);
}

std::int16_t LastTeamIndex(eLiga liga) {
    return static_cast<std::int16_t>(TeamCount(liga) - 1);
}
std::int16_t LastMatchIndex(eLiga liga) {
    return static_cast<std::int16_t>(MatchesPerDay(liga) - 1);
}
std::int16_t LastDayIndex(eLiga liga) {
    return static_cast<std::int16_t>(DayCount(liga) - 1);
}

const std::string& LeagueName(eLiga liga, bool longName) {
    const std::size_t index = liga >= 1 && liga <= 7 ? static_cast<std::size_t>(liga) : 0;
    return longName ? Converted().LongNames[index] : Converted().ShortNames[index];
}

const std::string& TeamName(eLiga liga, int position) {
    static const std::string none;
    if (!IsLeague(liga) || position < 0 || position >= TeamCapacity) {
        return none;
    }
    return Converted().Names[static_cast<std::size_t>(liga)][static_cast<std::size_t>(position)];
}

std::int32_t TeamId(eLiga liga, int position) {
    if (!IsLeague(liga) || position < 0 || position >= TeamCapacity) {
        return 0;
    }
    return Converted().Ids[static_cast<std::size_t>(liga)][static_cast<std::size_t>(position)];
}

void LoadTeams(StandingsTable& table, eLiga liga) {
    if (!IsLeague(liga)) {
        return;
    }
    for (int k = 0; k < TeamCapacity; ++k) {
        StandingRow& row = table(liga, k);
        row.Name = TeamName(liga, k);
        row.TeamId = TeamId(liga, k);
    }
}

std::string RowColourText(eLiga liga, int row) {
    if (!IsLeague(liga) || row < 0 || row >= TeamCapacity) {
        return {};
    }
    char text[16];
    std::snprintf(text, sizeof text, "&H%06X",
                  RowColours[static_cast<std::size_t>(liga)][static_cast<std::size_t>(row)]);
    return text;
}

unsigned char FoldCase(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<unsigned char>(c + 0x20);
    }
    switch (c) {
    case 0x8A: // Š
    case 0x8C: // Œ
    case 0x8E: // Ž
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

bool SameText(std::string_view a, std::string_view b, int compareMode) {
    if (a.size() != b.size()) {
        return false;
    }
    if (compareMode == 0) {
        return a == b;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(a[i])) !=
            FoldCase(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

bool TextToFlag(std::string_view text) {
    return SameText(text, "Wahr", 0);
}

std::string FlagToText(bool flag) {
    return flag ? "Wahr" : "Falsch";
}

} // namespace vrk
