// The statistics window driven through its handlers and lists, on the shipped season,
// and the chart picture painting primitives.

#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/standings.h"
#include "core/support/product.h"
#include "core/support/settings.h"
#include "desktop/stats/chart_picture.h"
#include "desktop/stats/statistics_window.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"
#include "support/shipped_leagues.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace vrk {
namespace {

// Fixed date for the test clock; the rank-history check in the first test computes standings with
// this same date, so the window and the expected ranks count the same matches.
constexpr Date AfterTheSeason = test::MakeDate(2020, 8, 1);

// Reads from the HTML section with "none" as the fallback, so a key that was never written reads
// as "none" and cannot be mistaken for a stored team number.
std::string Favourite(SettingsStore& settings, const char* key) {
    return settings.ReadSetting(SectionHTML, key, "none");
}

// Each test starts with standings and matches parsed from the shipped leagues in SetUp; the
// settings store and fixed clock live for the whole test, so values written by one window are read
// back by the next one opened.
class StatisticsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::ParseShippedLeagues(state->Standings, state->Matches));
    }

    // CurrentLeague is set before construction because the window picks up its league from the
    // state when built. The old window is reset first, so the previous window is destroyed before
    // the new one is created.
    frmStats& Open(eLiga currentLeague) {
        state->CurrentLeague = currentLeague;
        window.reset();
        window = std::make_unique<frmStats>(nullptr, *state, settings, clock);
        return *window;
    }

    // Runs the timer's handler directly instead of waiting for the one-millisecond timer, so the
    // lists are enabled and the chart is built before the caller goes on.
    frmStats& OpenAndPrepare(eLiga currentLeague) {
        frmStats& w = Open(currentLeague);
        w.Timer1_Timer();
        return w;
    }

    // The team whose rank line the chart shows: the band of its last point.
    int LastBand() const {
        // Scans backwards for the last black rank line. Its end Y divided by the row height gives
        // the zero-based band, and adding one gives the rank. For example, an end Y of 400 with a
        // row height of 190 gives 400 / 190 = 2, which is band 3. Returns 0 when no black line
        // exists, a value no real rank has.
        const StatisticsChart& chart = window->Chart();
        for (auto p = chart.Primitives.rbegin(); p != chart.Primitives.rend(); ++p) {
            if (const auto* line = std::get_if<ChartLine>(&*p);
                line && line->Colour == RankLineBlack) {
                return static_cast<int>(line->To.Y / chart.RowHeight) + 1;
            }
        }
        return 0;
    }

    // Members are destroyed in reverse order, so the window goes first, before the clock, settings
    // and state it was given.
    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    MemorySettingsStore settings;
    test::FixedClock clock{AfterTheSeason};
    std::unique_ptr<frmStats> window;
};

TEST_F(StatisticsWindowTest, ListsWaitForTheRankHistoryThenShowTheCurrentLeague) {
    // A stale history from an earlier opening must not survive.
    for (int k = 0; k < TeamCapacity; ++k) {
        state->RankHistory(1, k, 33) = 99;
    }
    frmStats& w = Open(1);
    EXPECT_EQ(w.windowTitle(), ToQString("Statistiken  -  " + ProductCaption()));
    EXPECT_EQ(w.size(), QSize(TwipsToPixels(9015), TwipsToPixels(4500)));
    EXPECT_FALSE(w.cmbLiga->isEnabled());
    EXPECT_FALSE(w.cmbTeam->isEnabled());
    EXPECT_FALSE(w.lblLoadData->isHidden());
    EXPECT_EQ(w.lblLoadData->text(), QStringLiteral("Lade Daten..."));
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1);
    ASSERT_EQ(w.cmbLiga->count(), 8);
    EXPECT_EQ(w.cmbLiga->itemText(5), QStringLiteral("Regionalliga West"));
    EXPECT_EQ(w.cmbLiga->itemText(6), QStringLiteral("Regionalliga Südwest"));
    EXPECT_EQ(w.cmbTeam->count(), 18);
    EXPECT_TRUE(w.Picture1->Primitives().empty());
    EXPECT_EQ(settings.WriteCount(), 0) << "no team is chosen before the data are ready";

    // After this call the timer must be stopped, the lists enabled, and the loading label hidden.
    w.Timer1_Timer();
    EXPECT_FALSE(w.Timer1->isActive());
    EXPECT_TRUE(w.cmbLiga->isEnabled());
    EXPECT_TRUE(w.cmbTeam->isEnabled());
    EXPECT_TRUE(w.lblLoadData->isHidden());
    EXPECT_EQ(w.cmbLiga->currentIndex(), 1);
    EXPECT_EQ(w.cmbTeam->currentText(), QStringLiteral("1. FC Heidenheim 1846"));
    // The picture paints exactly the primitives the chart computed, in the same order.
    EXPECT_EQ(w.Picture1->Primitives(), w.Chart().Primitives);
    EXPECT_EQ(w.Chart().DayWidth, 248);
    // Day index 33 is compared with the standings after day 34, so every team's stored entry must
    // be rebuilt over the 99 written above.
    for (int k = 0; k < 18; ++k) {
        EXPECT_EQ(state->RankHistory(1, k, 33),
                  StandingsAfterDay(state->Matches, 34, 1, AfterTheSeason)(1, k).Rank)
            << k;
    }
    EXPECT_EQ(LastBand(), 3) << "Heidenheim finished third";
}

TEST_F(StatisticsWindowTest, ControlsSitAtTheirPlaces) {
    // TwipsRect converts twips to pixels; the label's rectangle is relative to Picture1, because
    // the label is the picture's child.
    frmStats& w = Open(0);
    const struct {
        const QWidget* Control;
        QRect Place;
    } places[] = {
        {w.Picture1, TwipsRect(120, 120, 8775, 3855)},
        {w.lblLoadData, TwipsRect(0, 1680, 8775, 255)}, // inside the picture
        {w.cmbLiga, TwipsRect(840, 4080, 1815, 315)},
        {w.cmbTeam, TwipsRect(2760, 4080, 2535, 315)},
    };
    for (const auto& p : places) {
        EXPECT_EQ(p.Control->geometry(), p.Place) << p.Control->objectName().toStdString();
    }
    EXPECT_EQ(w.lblLoadData->parentWidget(), w.Picture1);
    EXPECT_EQ(w.lblLoadData->alignment(), Qt::AlignCenter);
}

// Every league and team name shows in full in its list's text field.
TEST_F(StatisticsWindowTest, NamesFitTheirLists) {
    frmStats& w = OpenAndPrepare(0);
    // The style's edit-field subcontrol is the text area without the frame and arrow button, which
    // is the width a name must fit into.
    const auto fieldWidth = [](const QComboBox* list) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        return list->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
            .width();
    };
    for (int liga = 0; liga < LeagueCapacity; ++liga) {
        const QString league = w.cmbLiga->itemText(liga);
        EXPECT_LE(w.cmbLiga->fontMetrics().horizontalAdvance(league), fieldWidth(w.cmbLiga))
            << league.toStdString();
        // Changing the league refills the team list, so the inner loop checks each league's own
        // teams.
        w.cmbLiga->setCurrentIndex(liga);
        for (int t = 0; t < w.cmbTeam->count(); ++t) {
            const QString team = w.cmbTeam->itemText(t);
            EXPECT_LE(w.cmbTeam->fontMetrics().horizontalAdvance(team), fieldWidth(w.cmbTeam))
                << team.toStdString();
        }
    }
}

TEST_F(StatisticsWindowTest, TypedResultsShowTheNextTimeTheWindowOpens) {
    // The Regionalliga Bayern has no results; the last team wins the first matchday.
    const eLiga liga = 7;
    clock.Set(test::MakeDate(2019, 8, 20));
    OpenAndPrepare(liga);
    ASSERT_EQ(window->cmbTeam->count(), 18);
    // With no results at all, the chosen 18th team sits in the last band.
    window->cmbTeam->setCurrentIndex(17);
    EXPECT_EQ(LastBand(), 18);

    // Every league-7 match with team 17 at day index 0 gets a result won 3:0 by that team. At home
    // it scores 3 and the away side 0; away, HomeGoals is 0 and AwayGoals becomes 3 - 0 = 3.
    for (int s = 0; s <= LastMatchIndex(liga); ++s) {
        MatchRecord& match = state->Matches(s, liga, 0);
        if (match.HomeTeam == TeamName(liga, 17) || match.AwayTeam == TeamName(liga, 17)) {
            match.HomeGoals = match.HomeTeam == TeamName(liga, 17) ? 3 : 0;
            match.AwayGoals = static_cast<std::int16_t>(3 - match.HomeGoals);
            match.HasResult = true;
        }
    }
    // Reopening rebuilds the rank history from the edited matches. The selection comes from the
    // favourite stored when index 17 was chosen above.
    OpenAndPrepare(liga);
    EXPECT_EQ(window->cmbTeam->currentIndex(), 17) << "the favourite of the league";
    EXPECT_EQ(state->RankHistory(liga, 17, 0), 1);
    EXPECT_EQ(LastBand(), 1);
}

TEST_F(StatisticsWindowTest, TheChosenTeamIsRememberedPerLeague) {
    frmStats& w = OpenAndPrepare(2);
    EXPECT_EQ(Favourite(settings, "fav2"), "0") << "the automatic choice is stored too";
    // Changing the team writes the new index at once under the league's own key.
    w.cmbTeam->setCurrentIndex(5);
    EXPECT_EQ(Favourite(settings, "fav2"), "5");
    const int band = LastBand();
    // The chart's last band is the chosen team's rank at day index 37 of league 2.
    EXPECT_EQ(band, state->RankHistory(2, 5, 37));

    w.cmbLiga->setCurrentIndex(5);
    EXPECT_EQ(w.cmbTeam->count(), 19) << "Regionalliga West: the empty position is not offered";
    EXPECT_EQ(w.Chart().RowHeight, 190);
    w.cmbTeam->setCurrentIndex(18);
    EXPECT_EQ(Favourite(settings, "fav5"), "18");

    // Returning to league 2 restores its stored favourite and redraws the same last band.
    w.cmbLiga->setCurrentIndex(2);
    EXPECT_EQ(w.cmbTeam->currentIndex(), 5);
    EXPECT_EQ(LastBand(), band);

    // A later opening on another league reads that league's favourite.
    OpenAndPrepare(5);
    EXPECT_EQ(window->cmbTeam->currentIndex(), 18);
    EXPECT_EQ(Favourite(settings, "fav2"), "5");
}

TEST_F(StatisticsWindowTest, StoredFavouritesOutsideTheListSelectTheFirstTeam) {
    const struct {
        eLiga Liga;
        const char* Stored;
        int Selected;
        const char* StoredAfter;
    } cases[] = {
        {0, "17", 17, "17"},
        {0, "18", 0, "0"}, // beyond the 18 teams
        {5, "18", 18, "18"},
        {5, "19", 0, "0"},    // the empty 20th position
        {0, "abc", 0, "0"},   // garbage is repaired
        {0, "", 0, "0"},      //
        {0, "3x", 0, "0"},    //
        {0, "70000", 0, "0"}, // beyond 16 bits
        // "-1" is the HTML export's "no favourite": shown as the first team, kept stored.
        {0, "-1", 0, "-1"},
        {0, "-2", 0, "0"},
    };
    // Each case writes the stored value, opens on that league and checks the selection, the chart,
    // and what remains stored. Values outside the list, values that are not whole numbers, and
    // values beyond 16 bits select the first team and are rewritten as "0".
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Stored) + " in league " + std::to_string(c.Liga));
        const std::string key = LeagueKey(SettingKey::Favourite, c.Liga);
        ASSERT_TRUE(settings.WriteSetting(SectionHTML, key, c.Stored));
        OpenAndPrepare(c.Liga);
        EXPECT_EQ(window->cmbTeam->currentIndex(), c.Selected);
        // The chart follows the selected team: its last band is that team's rank on the league's
        // final day index.
        EXPECT_EQ(LastBand(), state->RankHistory(c.Liga, c.Selected, DayCount(c.Liga) - 1));
        EXPECT_EQ(Favourite(settings, key.c_str()), c.StoredAfter);
    }

    // Choosing a team by hand replaces the HTML export's "no favourite".
    ASSERT_TRUE(settings.WriteSetting(SectionHTML, "fav0", "-1"));
    OpenAndPrepare(0);
    window->cmbTeam->setCurrentIndex(3);
    EXPECT_EQ(Favourite(settings, "fav0"), "3");
}

TEST_F(StatisticsWindowTest, EscClosesOtherKeysDoNot) {
    frmStats& w = OpenAndPrepare(0);
    w.show();
    // The key clicks are only sent once the window is exposed, so they reach a shown window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, test::EventDeadlineMs));
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Space, Qt::Key_Return}) {
        QTest::keyClick(&w, key);
        EXPECT_TRUE(w.isVisible()) << key;
    }
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StatisticsWindowTest, PaintsTheChartWithMeasuredNumbers) {
    frmStats& w = OpenAndPrepare(0);
    // The picture measures with the font it paints: digits are equally wide.
    const int one = w.Picture1->TextWidthTwips("1", 7);
    const int ten = w.Picture1->TextWidthTwips("10", 7);
    EXPECT_GT(one, 45);
    // "10" must measure within 15 twips of twice the width of "1".
    EXPECT_NEAR(ten, 2 * one, 15);
    const auto firstColumn = std::find_if(
        w.Chart().Primitives.begin(), w.Chart().Primitives.end(), [](const ChartPrimitive& p) {
            const auto* line = std::get_if<ChartLine>(&p);
            return line && line->Colour == GridGrey && line->From.Y != line->To.Y;
        });
    ASSERT_NE(firstColumn, w.Chart().Primitives.end());
    // The first vertical grey line is offset left of 390 by half the width of "10"; with ten = 120
    // it would sit at 330.
    EXPECT_EQ(std::get<ChartLine>(*firstColumn).From.X, 390 - ten / 2.0);

    const QImage image = w.grab().toImage();
    // Picture1's top-left corner in window pixels, from which both probe points are measured.
    const QPoint origin = TwipsRect(120, 120, 0, 0).topLeft();
    // Inside the second band, between its number and the first column line.
    const QPoint inBand = origin + QPoint(TwipsToPixels(270), TwipsToPixels(201 + 150));
    EXPECT_EQ(image.pixelColor(inBand), ColourFromValue(RowColours[0][1]));
    // Right of the last column, below the bands: the picture's background.
    const QPoint below = origin + QPoint(TwipsToPixels(8700), TwipsToPixels(3700));
    EXPECT_EQ(image.pixelColor(below), w.Picture1->palette().color(QPalette::Window));
}

// Primitives in twips land on the pixels they name, later ones on top.
TEST(ChartPictureTest, PaintsPrimitivesInOrder) {
    ChartPicture picture;
    picture.resize(200, 100);
    // At 15 twips per pixel, 1500 twips is 100 pixels. Colours are given with red in the low byte,
    // so 0x0000FF paints red and 0xFF0000 paints blue. Size settings apply to the primitives that
    // follow them.
    picture.SetPrimitives({
        FilledRectangle{{0, 0}, {1500, 1500}, 0x0000FF},     // red, 100 x 100 px
        FilledRectangle{{750, 750}, {1500, 1500}, 0xFF0000}, // blue over its lower right
        ChartLine{{1500, 300}, {3000, 300}, 0x00FF00},       // green hairline at y 20
        LineWidth{4},
        ChartLine{{1800, 1200}, {1800, 1200}, 0x000000}, // a dot at (120, 80)
        FontSize{20},
        ChartText{{2250, 0}, "8"},
    });
    const QImage image = picture.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(80, 80), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(140, 20), QColor(0, 255, 0));
    // The green line is one pixel thick, so two pixels below it the background shows.
    EXPECT_EQ(image.pixelColor(140, 22), picture.palette().color(QPalette::Window));
    // A zero-length line drawn with width 4 still leaves a dark dot at its point.
    EXPECT_LT(image.pixelColor(120, 80).lightness(), 100);
    // Some ink of the digit right of x 150, below its top at y 0.
    int ink = 0;
    // Counts dark pixels in x 150 to 199 and y 0 to 34, where the digit starts at 2250 twips,
    // which is 150 pixels.
    for (int x = 150; x < 200; ++x) {
        for (int y = 0; y < 35; ++y) {
            ink += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20);
}

} // namespace
} // namespace vrk
