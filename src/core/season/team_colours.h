#pragma once

// Club colours and crest initials of every catalogue team, for the pictures the
// window paints itself. Our own simple designs: two colours and a few letters.

#include "core/season/league.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

// Values &H00BBGGRR like every colour of the program.
struct TeamColours {
    std::uint32_t Primary;
    std::uint32_t Secondary;
    friend constexpr bool operator==(const TeamColours&, const TeamColours&) = default;
};

// What an unused or out-of-range position gets: two greys.
inline constexpr TeamColours NeutralTeamColours{0x808080, 0xC0C0C0};

// The colours of the team at a catalogue position.
TeamColours TeamColoursOf(eLiga liga, int position);

// One to three upper-case letters (Windows-1252) for a crest: the first letters of
// the first meaningful words of the name, leaving out numbers, generic club
// abbreviations ("1. FC", "SpVgg", "II", ...) and short lower-case joining words
// ("am", "an der").
// A name made only of such words gives its first letter or digit; an empty name
// gives empty text.
std::string TeamInitials(std::string_view cp1252Name);

} // namespace vrk
