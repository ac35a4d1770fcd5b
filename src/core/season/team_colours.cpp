#include "core/season/team_colours.h"

#include "core/season/catalogue.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vrk {

namespace {

// The palette reads like web colours (red, green, blue); the values are stored the
// program's way round.
constexpr std::uint32_t FromRgb(std::uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

constexpr std::uint32_t White = FromRgb(0xFFFFFF);
constexpr std::uint32_t Black = FromRgb(0x161616);
constexpr std::uint32_t Red = FromRgb(0xD7101E);
constexpr std::uint32_t Maroon = FromRgb(0x8C1A2B);
constexpr std::uint32_t Yellow = FromRgb(0xFDD900);
constexpr std::uint32_t Gold = FromRgb(0xD9A818);
constexpr std::uint32_t Blue = FromRgb(0x1453A8);
constexpr std::uint32_t Navy = FromRgb(0x0D2A5E);
constexpr std::uint32_t SkyBlue = FromRgb(0x5FA8E0);
constexpr std::uint32_t Green = FromRgb(0x1B8A4A);
constexpr std::uint32_t LimeGreen = FromRgb(0x5DAE32);
constexpr std::uint32_t DarkGreen = FromRgb(0x0B5A30);
constexpr std::uint32_t Brown = FromRgb(0x5E3B22);
constexpr std::uint32_t Violet = FromRgb(0x5B2C86);

using LeagueColours = std::array<TeamColours, TeamCapacity>;

// In catalogue order; positions beyond a league's team count stay zero and are never
// read, because an empty name answers with the neutral pair first.
constexpr std::array<LeagueColours, LeagueCapacity> ColourTable = {{
    // 1. Bundesliga
    {{
        {Red, White},       // 1. FC Köln
        {Red, White},       // 1. FC Union Berlin
        {Red, White},       // 1. FSV Mainz 05
        {Blue, White},      // 1899 Hoffenheim
        {Red, Black},       // Bayer Leverkusen
        {Red, White},       // Bayern München
        {Black, LimeGreen}, // Bor. Mönchengladbach
        {Yellow, Black},    // Borussia Dortmund
        {Black, Red},       // Eintracht Frankfurt
        {Red, Green},       // FC Augsburg
        {Blue, White},      // FC Schalke 04
        {Red, White},       // Fortuna Düsseldorf
        {Blue, White},      // Hertha BSC
        {White, Red},       // RB Leipzig
        {Red, Black},       // SC Freiburg
        {Navy, Black},      // SC Paderborn 07
        {LimeGreen, White}, // VfL Wolfsburg
        {Green, White},     // Werder Bremen
    }},
    // 2. Bundesliga
    {{
        {Red, Navy},        // 1. FC Heidenheim 1846
        {Maroon, Black},    // 1. FC Nürnberg
        {Blue, Black},      // Arminia Bielefeld
        {Yellow, Black},    // Dynamo Dresden
        {Violet, White},    // Erzgebirge Aue
        {Brown, White},     // FC St. Pauli
        {Navy, White},      // Hamburger SV
        {Red, Black},       // Hannover 96
        {Navy, Red},        // Holstein Kiel
        {Red, White},       // Jahn Regensburg
        {Blue, White},      // Karlsruher SC
        {DarkGreen, White}, // SpVgg Greuther Fürth
        {Navy, White},      // SV Darmstadt 98
        {Black, White},     // SV Sandhausen
        {Red, Black},       // SV Wehen Wiesbaden
        {White, Red},       // VfB Stuttgart
        {Blue, White},      // VfL Bochum
        {Violet, White},    // VfL Osnabrück
    }},
    // 3. Liga
    {{
        {Red, White},     // 1. FC Kaiserslautern
        {Blue, White},    // 1. FC Magdeburg
        {Red, White},     // Bayern München II
        {SkyBlue, White}, // Chemnitzer FC
        {Yellow, Blue},   // Eintracht Braunschweig
        {Blue, Yellow},   // FC Carl Zeiss Jena
        {Black, Red},     // FC Ingolstadt 04
        {Red, White},     // FSV Zwickau
        {Red, White},     // Hallescher FC
        {Blue, White},    // Hansa Rostock
        {Red, Blue},      // KFC Uerdingen 05
        {Blue, White},    // MSV Duisburg
        {Green, Black},   // Preußen Münster
        {Black, White},   // SG Sonnenhof Großaspach
        {Red, Blue},      // SpVgg Unterhaching
        {Blue, White},    // SV Meppen
        {SkyBlue, White}, // TSV 1860 München
        {Red, White},     // Viktoria Köln
        {Blue, Black},    // Waldhof Mannheim
        {Red, White},     // Würzburger Kickers
    }},
    // Regionalliga Nord
    {{
        {Black, Red},       // Altona 93
        {Blue, Red},        // Eintracht Norderstedt
        {Brown, White},     // FC St. Pauli II
        {Navy, White},      // Hamburger SV II
        {Red, Black},       // Hannover 96 II
        {Blue, White},      // Heider SV
        {Navy, Red},        // Holstein Kiel II
        {Red, White},       // HSC Hannover
        {Blue, Yellow},     // Lüneburger SK Hansa
        {Black, White},     // Schwarz-Weiß Rehden
        {Green, Black},     // SSV Jeddeloh
        {Blue, White},      // SV Drochtersen/Assel
        {Blue, White},      // TSV Havelse
        {Green, White},     // VfB Lübeck
        {Blue, White},      // VfB Oldenburg
        {LimeGreen, White}, // VfL Wolfsburg II
        {Blue, Red},        // Weiche Flensburg 08
        {Green, White},     // Werder Bremen II
    }},
    // Regionalliga Nordost
    {{
        {Blue, Yellow},   // 1. FC Lok Leipzig
        {Red, White},     // Berliner AK 07
        {Maroon, White},  // BFC Dynamo
        {Blue, White},    // Bischofswerdaer FV
        {Green, White},   // BSG Chemie Leipzig
        {Red, White},     // Energie Cottbus
        {SkyBlue, White}, // FC Viktoria 1889 Berlin
        {Navy, White},    // Germania Halberstadt
        {Blue, White},    // Hertha BSC II
        {Blue, White},    // Optik Rathenow
        {Red, White},     // Rot-Weiß Erfurt
        {Blue, White},    // SV Babelsberg 03
        {Red, White},     // SV Lichtenberg 47
        {Red, White},     // Union Fürstenwalde
        {Green, White},   // VfB Auerbach
        {Red, Blue},      // VSG Altglienicke
        {Blue, White},    // Wacker Nordhausen
        {Blue, Yellow},   // ZFC Meuselwitz
    }},
    // Regionalliga West
    {{
        {Red, White},       // 1. FC Köln II
        {Black, Yellow},    // Alemannia Aachen
        {Red, Black},       // Bonner SC
        {Black, LimeGreen}, // Bor. Mönchengladbach II
        {Yellow, Black},    // Borussia Dortmund II
        {Blue, White},      // FC Schalke 04 II
        {Red, White},       // Fortuna Düsseldorf II
        {Red, White},       // Fortuna Köln
        {Red, White},       // Rot-Weiss Essen
        {Red, White},       // Rot-Weiß Oberhausen
        {Black, White},     // SC Verl
        {Black, White},     // SG Wattenscheid 09
        {Blue, White},      // Sportfreunde Lotte
        {Red, White},       // SV Bergisch Gladbach 09
        {Red, White},       // SV Lippstadt 08
        {Blue, White},      // SV Rödinghausen
        {Blue, Yellow},     // TuS Haltern
        {Blue, White},      // VfB Homberg
        {Red, Blue},        // Wuppertaler SV
    }},
    // Regionalliga Südwest
    {{
        {Blue, Black},  // 1. FC Saarbrücken
        {Red, White},   // 1. FSV Mainz 05 II
        {Blue, White},  // 1899 Hoffenheim II
        {Blue, White},  // Bahlinger SC
        {Red, White},   // Bayern Alzenau
        {Green, White}, // FC 08 Homburg
        {Blue, White},  // FC Astoria Walldorf
        {Blue, White},  // FC Gießen
        {Blue, White},  // FK Pirmasens
        {Navy, Black},  // FSV Frankfurt
        {Red, White},   // Kickers Offenbach
        {Red, White},   // Rot-Weiß Koblenz
        {Red, Black},   // SC Freiburg II
        {Black, White}, // SSV Ulm 1846
        {Black, White}, // SV 07 Elversberg
        {Red, Black},   // TSG Balingen
        {Navy, White},  // TSV Steinbach Haiger
        {Black, White}, // VfR Aalen
    }},
    // Regionalliga Bayern
    {{
        {Maroon, Black},    // 1. FC Nürnberg II
        {Green, White},     // 1. FC Schweinfurt 05
        {Red, Green},       // FC Augsburg II
        {Red, White},       // FC Memmingen
        {Blue, White},      // FV Illertissen
        {DarkGreen, White}, // SpVgg Greuther Fürth II
        {Gold, Black},      // SpVgg Oberfranken Bayreuth
        {Red, White},       // SV Heimstetten
        {Red, Blue},        // SV Schalding-Heining
        {Green, White},     // TSV 1860 Rosenheim
        {Red, White},       // TSV 1896 Rain am Lech
        {Red, White},       // TSV Aubstadt
        {Blue, White},      // TSV Buchbach
        {Red, White},       // Türkgücü-Ataspor München
        {Blue, White},      // VfB Eichstätt
        {Blue, White},      // VfR Garching
        {Blue, Gold},       // Viktoria Aschaffenburg
        {Black, White},     // Wacker Burghausen
    }},
}};

bool IsSeparator(char c) {
    return c == ' ' || c == '-' || c == '/' || c == '\t';
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsUpperLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x8A ||
           c == 0x8C || c == 0x8E || c == 0x9F;
}

bool IsLowerLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c != 0xF7) || c == 0x83 || c == 0x9A ||
           c == 0x9C || c == 0x9E;
}

// Upper case of a Windows-1252 letter; letters without one (ß, ƒ) and other bytes
// unchanged.
unsigned char UpperCase(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
        return static_cast<unsigned char>(c - 0x20);
    }
    switch (c) {
    case 0x9A: // š
    case 0x9C: // œ
    case 0x9E: // ž
        return static_cast<unsigned char>(c - 0x10);
    case 0xFF: // ÿ
        return 0x9F;
    default:
        return c;
    }
}

// "1.", "05", "1846": a number, with or without the ordinal point.
bool IsNumber(std::string_view token) {
    if (!token.empty() && token.back() == '.') {
        token.remove_suffix(1);
    }
    return !token.empty() && std::all_of(token.begin(), token.end(), [](char c) {
        return IsDigit(static_cast<unsigned char>(c));
    });
}

// Words that say what kind of club it is, not which one.
constexpr std::string_view GenericWords[] = {
    "AC",  "BFC", "BSC", "BSG", "BV",  "FC",  "FK",  "FSV",  "FV",    "HSC", "II",
    "III", "KFC", "MSV", "RB",  "SC",  "SG",  "SK",  "SpVg", "SpVgg", "SSV", "SV",
    "TSG", "TSV", "TuS", "U19", "U21", "U23", "VfB", "VfL",  "VfR",   "VSG", "ZFC",
};

bool IsGeneric(std::string_view token) {
    return std::find(std::begin(GenericWords), std::end(GenericWords), token) !=
           std::end(GenericWords);
}

} // namespace

TeamColours TeamColoursOf(eLiga liga, int position) {
    if (TeamName(liga, position).empty()) {
        return NeutralTeamColours;
    }
    return ColourTable[static_cast<std::size_t>(liga)][static_cast<std::size_t>(position)];
}

std::string TeamInitials(std::string_view cp1252Name) {
    constexpr std::size_t MaxLetters = 3;
    std::string initials;
    std::size_t pos = 0;
    while (pos < cp1252Name.size() && initials.size() < MaxLetters) {
        while (pos < cp1252Name.size() && IsSeparator(cp1252Name[pos])) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < cp1252Name.size() && !IsSeparator(cp1252Name[end])) {
            ++end;
        }
        const std::string_view token = cp1252Name.substr(pos, end - pos);
        pos = end;
        if (token.empty() || IsNumber(token) || IsGeneric(token)) {
            continue;
        }
        const auto first = static_cast<unsigned char>(token.front());
        if (IsUpperLetter(first) || (IsLowerLetter(first) && token.size() > 3)) {
            initials.push_back(static_cast<char>(UpperCase(first)));
        }
    }
    if (initials.empty()) {
        const auto found = std::find_if(cp1252Name.begin(), cp1252Name.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return IsUpperLetter(b) || IsLowerLetter(b) || IsDigit(b);
        });
        if (found != cp1252Name.end()) {
            initials.push_back(static_cast<char>(UpperCase(static_cast<unsigned char>(*found))));
        }
    }
    return initials;
}

} // namespace vrk
