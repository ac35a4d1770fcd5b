#pragma once

// A season file of the data server read into a match store, after the server's own
// complete check of the file.

#include "core/season/league.h"
#include "core/season/season_check.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vrk {

class MatchStore;

struct SeasonFileStore {
    std::unique_ptr<MatchStore> Matches; // set when Problems is empty
    std::vector<FileProblem> Problems;
};

SeasonFileStore ReadSeasonFile(eLiga liga, std::string_view bytes);

} // namespace vrk
