#pragma once

// The command line of vrk-placements: --league L --after C [--by D] SEASONFILE.

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vrk {

struct PlacementsOptions {
    int League = 0;        // 1..8, as in the season files' names
    int After = 0;         // results of matchdays 1..After count
    std::optional<int> By; // the matchday the places are for; nothing: the league's last
    std::string SeasonFile;
    bool Help = false;
};

// An error is one line "German / English".
using PlacementsParse = std::variant<PlacementsOptions, std::string>;

PlacementsParse ParsePlacementsOptions(const std::vector<std::string>& arguments);

// The help text, German and English.
const char* PlacementsUsage();

} // namespace vrk
