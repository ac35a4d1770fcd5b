// Fills a settings file with the shipped season of all eight leagues, as the data
// server would: for screenshots and by-hand checks.
//   vrk_seed_store FILE [LEAGUE]   (LEAGUE: the league index "liga" to show)

#include "core/program_state.h"
#include "core/season/stored_season.h"
#include "desktop/support/qt_settings_store.h"
#include "support/shipped_leagues.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vrk_seed_store FILE [LEAGUE]\n");
        return 2;
    }
    vrk::QtSettingsStore store(nullptr, QString::fromLocal8Bit(argv[1]));
    auto state = std::make_unique<vrk::ProgramState>();
    for (vrk::eLiga liga = 0; liga < vrk::LeagueCapacity; ++liga) {
        if (!vrk::test::ParseShippedLeague(state->Standings, state->Matches, liga) ||
            !vrk::SaveLeagueData(store, state->Matches, liga)) {
            return 1;
        }
    }
    if (argc > 2) {
        store.WriteSetting(vrk::SectionStart, "liga", argv[2]);
    }
    return 0;
}
