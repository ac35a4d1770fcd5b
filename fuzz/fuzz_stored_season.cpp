// Any value in the settings store where a league's season is kept: it loads completely
// or is reported damaged, never read or written beyond the match store; what loads
// saves and loads again unchanged.

#include "core/season/match_store.h"
#include "core/season/standings_table.h"
#include "core/season/stored_season.h"
#include "core/support/messages.h"
#include "core/support/progress.h"
#include "core/support/settings.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vrk::MemorySettingsStore settings;
    settings.WriteSetting(vrk::SectionData, "193",
                          std::string(reinterpret_cast<const char*>(data), size));
    auto matches = std::make_unique<vrk::MatchStore>();
    auto table = std::make_unique<vrk::StandingsTable>();
    vrk::NullProgress progress;
    vrk::test::RecordingMessages messages;
    const vrk::Date today = vrk::test::MakeDate(2019, 11, 1);
    const bool loaded =
        vrk::LoadLeagueData(settings, *matches, *table, progress, messages, 3, today);
    if (loaded == (messages.Shown.size() == 1) && size > 0) {
        std::abort(); // either loaded silently or reported once
    }
    if (loaded) {
        vrk::SaveLeagueData(settings, *matches, 3);
        auto again = std::make_unique<vrk::MatchStore>();
        if (!vrk::LoadLeagueData(settings, *again, *table, progress, messages, 3, today) ||
            vrk::BuildStoredSeasonText(*again, 3) != vrk::BuildStoredSeasonText(*matches, 3)) {
            std::abort();
        }
    }
    return 0;
}
