// The HTML fragments with arbitrary team names and kick-off texts: always well formed,
// every opened tag closed, no "<" from the data.

#include "core/output/html_export.h"
#include "core/season/match_store.h"
#include "fuzz_input.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tags must nest: every <x ...> has its </x>, void elements aside.
bool WellFormed(const std::string& html) {
    std::vector<std::string> open;
    std::size_t at = 0;
    while ((at = html.find('<', at)) != std::string::npos) {
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos) {
            return false;
        }
        std::string tag = html.substr(at + 1, end - at - 1);
        at = end + 1;
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) {
            tag.erase(0, 1);
        }
        const std::string name = tag.substr(0, tag.find_first_of(" \t\n/"));
        if (name == "img" || name == "br" || name.empty() || name.front() == '!') {
            continue;
        }
        if (!closing) {
            open.push_back(name);
        } else if (open.empty() || open.back() != name) {
            return false;
        } else {
            open.pop_back();
        }
    }
    return open.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = vrk::fuzz::Pieces(data, size, 4);
    auto matches = std::make_unique<vrk::MatchStore>();
    for (int slot = 0; slot < 9; ++slot) {
        vrk::MatchRecord& match = (*matches)(slot, 0, 0);
        match.HomeTeam = std::string(slot % 2 == 0 ? pieces[0] : pieces[1]);
        match.AwayTeam = std::string(pieces[1]);
        match.KickOff = std::string(pieces[2]);
        match.HomeGoals = static_cast<std::int16_t>(slot);
        match.AwayGoals = 1;
        match.HasResult = slot % 3 != 0;
    }
    const int favourite =
        pieces[3].empty() ? -1 : static_cast<unsigned char>(pieces[3][0]) % 22 - 1;
    const vrk::Date today{std::chrono::year{2019}, std::chrono::month{8}, std::chrono::day{20}};
    constexpr std::string_view server = "http://127.0.0.1:8019";
    for (const std::string& html : {vrk::BuildTableHtml(*matches, 0, 0, favourite, today, server),
                                    vrk::BuildMatchdayHtml(*matches, 0, 0, favourite, server)}) {
        if (!WellFormed(html)) {
            std::abort();
        }
    }
    return 0;
}
