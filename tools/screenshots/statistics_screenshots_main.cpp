// The statistics window on the shipped season as it stood after a matchday, with the
// points-only and with the exact boxes, saved as PNG pictures:
//     vrk_statistics_screenshots FOLDER
// writes FOLDER/statistics-exact-<case>-<off|computing|on>.png.

#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/season_text.h"
#include "core/support/progress.h"
#include "core/support/settings.h"
#include "desktop/stats/statistics_window.h"
#include "desktop/support/application_setup.h"
#include "support/season_cut.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <cstdio>
#include <memory>

namespace {

// One picture case: its part of the file name, the league, the matchday after which the season is
// cut, and the favourite team's name in UTF-8.
struct Picture {
    const char* Name;
    vrk::eLiga Liga;
    int AfterMatchday;
    const char* Team;
};

// Catalogue names are compared with the given name converted to CP1252; -1 when no team of the
// league has that name.
int PositionOf(vrk::eLiga liga, const char* utf8Name) {
    for (int k = 0; k < vrk::TeamCount(liga); ++k) {
        if (vrk::TeamName(liga, k) == vrk::Utf8ToCp1252(utf8Name)) {
            return k;
        }
    }
    return -1;
}

// Builds a fresh program state for each picture, so the cut of one picture never carries into the
// next, and loads every league's shipped season before cutting the chosen one.
bool Save(const Picture& picture, bool exact, const QString& folder) {
    using namespace vrk;
    auto state = std::make_unique<ProgramState>();
    NullProgress progress;
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        ParseSeasonText(state->Standings, state->Matches, test::ShippedSeasonText(liga + 1),
                        progress, liga);
    }
    // today is empty when the cut cannot be made; otherwise the clock is fixed to it, so the
    // window sees the season as on that day.
    const auto today = test::CutAfterMatchday(state->Matches, picture.Liga, picture.AfterMatchday);
    const int team = PositionOf(picture.Liga, picture.Team);
    if (!today || team < 0) {
        std::fprintf(stderr, "%s: no such matchday or team\n", picture.Name);
        return false;
    }
    test::FixedClock clock{*today};
    MemorySettingsStore settings;
    // The favourite team and the exact-rows flag are set in memory, through the settings that the
    // window reads.
    settings.WriteSetting(SectionHTML, LeagueKey(SettingKey::Favourite, picture.Liga),
                          std::to_string(team));
    settings.WriteSetting(SectionHTML, SettingKey::ExactRows, exact ? FlagOn : FlagOff);
    state->CurrentLeague = picture.Liga;

    frmStats window(nullptr, *state, settings, clock);
    window.show();
    // Calls the timer handler directly so the window fills at once instead of waiting for its
    // timer.
    window.Timer1_Timer();
    const auto save = [&](const char* suffix) {
        const QString file =
            QDir(folder).filePath(QStringLiteral("statistics-exact-%1-%2.png")
                                      .arg(QLatin1String(picture.Name), QLatin1String(suffix)));
        if (!window.grab().save(file)) {
            std::fprintf(stderr, "%s: not written\n", qPrintable(file));
            return false;
        }
        std::printf("%s\n", qPrintable(file));
        return true;
    };
    // The rows arrive through the event loop, so the window still computes here.
    const bool computing = !exact || save("computing");
    // Waits in the event loop until the window hides its computing label; one more pass lets the
    // last rows paint before the final grab.
    while (!window.lblComputing->isHidden()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    QApplication::processEvents();
    // Both pictures must be written, and the final one is saved even when the computing one
    // failed.
    return save(exact ? "on" : "off") && computing;
}

} // namespace

int main(int argc, char* argv[]) {
    // Set before QApplication is built, so the window renders without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vrk_statistics_screenshots FOLDER\n");
        return 2;
    }
    vrk::UseProgramFont();
    const Picture pictures[] = {{"jena", 2, 28, "FC Carl Zeiss Jena"},
                                {"bielefeld", 1, 24, "Arminia Bielefeld"}};
    bool saved = true;
    for (const Picture& picture : pictures) {
        for (const bool exact : {false, true}) {
            // Save comes first in the expression, so a failure never skips the remaining pictures.
            saved = Save(picture, exact, QString::fromLocal8Bit(argv[1])) && saved;
        }
    }
    return saved ? 0 : 1;
}
