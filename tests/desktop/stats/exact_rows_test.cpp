// The statistics window's "rechnerisch exakt" box: the points-only boxes by default, the
// exact rows computed on a worker once ticked, and every way of leaving a computation
// behind (another team or league, unticking, closing) on the shipped season cut after a
// matchday.

#include "core/placements/exact_placements.h"
#include "core/placements/proof_limits.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/cp1252.h"
#include "core/season/standings.h"
#include "core/support/settings.h"
#include "desktop/stats/chart_picture.h"
#include "desktop/stats/statistics_window.h"
#include "desktop/support/twips.h"
#include "support/season_cut.h"
#include "support/shipped_leagues.h"
#include "support/test_support.h"
#include "support/waits.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vrk {
namespace {

// Table rows per matchday index, read back from the boxes of a chart.
using BoxRows = std::map<int, PlacementRange>;

BoxRows RowsOfBoxes(const StatisticsChart& chart) {
    BoxRows rows;
    for (const ChartPrimitive& primitive : chart.Primitives) {
        const auto* box = std::get_if<FilledRectangle>(&primitive);
        // The bands span the whole picture; a box lies inside one column.
        if (!box || box->To.X - box->From.X >= ChartWidth) {
            continue;
        }
        const int day = static_cast<int>((box->From.X - 345) / chart.DayWidth + 0.5);
        const int row = static_cast<int>((box->From.Y - 30) / chart.RowHeight + 0.5);
        const auto [known, added] = rows.try_emplace(day, PlacementRange{row, row});
        if (!added) {
            EXPECT_EQ(row, known->second.Worst + 1)
                << "one box per row, top down, in column " << day;
            known->second.Worst = row;
        }
    }
    return rows;
}

BoxRows Expected(int firstDay, const std::vector<PlacementRange>& columns) {
    BoxRows rows;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        rows[firstDay + static_cast<int>(i)] = columns[i];
    }
    return rows;
}

std::vector<PlacementRange> Rows(const std::vector<ExactPlacementRange>& columns) {
    std::vector<PlacementRange> rows;
    for (const ExactPlacementRange& column : columns) {
        rows.push_back(column.Rows);
    }
    return rows;
}

int PositionOf(eLiga liga, const char* utf8Name) {
    for (int k = 0; k < TeamCount(liga); ++k) {
        if (TeamName(liga, k) == Utf8ToCp1252(utf8Name)) {
            return k;
        }
    }
    return -1;
}

// The two cases the exact rows were measured on: the rows a team really can still reach
// differ from the points-only ones in the last column.
struct SeasonCut {
    eLiga Liga;
    int AfterMatchday;
    const char* Team;
};
constexpr SeasonCut Jena{2, 28, "FC Carl Zeiss Jena"};
constexpr SeasonCut Bielefeld{1, 24, "Arminia Bielefeld"};

class ExactRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::ParseShippedLeagues(state->Standings, state->Matches));
    }

    void TearDown() override {
        window.reset();
        // Nothing may still run on the season of this test when the next one starts.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(test::EventDeadlineMs));
    }

    // The window opened and prepared on the cut season with the case's team chosen.
    frmStats& OpenAfter(const SeasonCut& cut) {
        const auto today = test::CutAfterMatchday(state->Matches, cut.Liga, cut.AfterMatchday);
        EXPECT_TRUE(today.has_value());
        clock.Set(today.value_or(clock.Today()));
        EXPECT_EQ(CurrentDay(state->Matches, cut.Liga, true, clock.Today()), cut.AfterMatchday);
        team = PositionOf(cut.Liga, cut.Team);
        EXPECT_GE(team, 0) << cut.Team;
        settings.WriteSetting(SectionHTML, LeagueKey(SettingKey::Favourite, cut.Liga),
                              std::to_string(team));
        state->CurrentLeague = cut.Liga;
        window.reset();
        window = std::make_unique<frmStats>(nullptr, *state, settings, clock);
        // The rows compared are proven ones, however slow the build.
        window->SetExactTimeLimit(test::ProofLimits.TimeLimit);
        window->Timer1_Timer();
        return *window;
    }

    std::vector<PlacementRange> PointsOnly(eLiga liga, int position) const {
        return PossiblePlacementColumns(liga, position, state->Matches, clock.Today());
    }
    std::vector<ExactPlacementRange> Exact(eLiga liga, int position) const {
        return ExactPlacementColumns(liga, position, state->Matches, clock.Today(),
                                     test::ProofLimits);
    }
    int FirstDay(eLiga liga) const { return CurrentDay(state->Matches, liga, true, clock.Today()); }

    bool Computing() const { return !window->lblComputing->isHidden(); }
    // Until the window has shown the rows it computes.
    bool WaitForRows() const {
        return QTest::qWaitFor([this] { return !Computing(); }, test::EventDeadlineMs);
    }
    // Until every computation started has ended and what it sent has arrived.
    static bool WaitForWorkers() {
        const bool done = QThreadPool::globalInstance()->waitForDone(test::EventDeadlineMs);
        QCoreApplication::processEvents();
        return done;
    }
    std::string Stored() { return settings.ReadSetting(SectionHTML, "exakt", "none"); }

    std::unique_ptr<ProgramState> state = std::make_unique<ProgramState>();
    MemorySettingsStore settings;
    test::FixedClock clock{test::MakeDate(2020, 8, 1)};
    std::unique_ptr<frmStats> window;
    int team = -1;
};

TEST_F(ExactRowsTest, OffByDefaultTickedTheExactRowsAfterANote) {
    for (const SeasonCut& cut : {Jena, Bielefeld}) {
        SCOPED_TRACE(cut.Team);
        frmStats& w = OpenAfter(cut);
        const BoxRows pointsOnly = Expected(FirstDay(cut.Liga), PointsOnly(cut.Liga, team));
        ASSERT_FALSE(w.chkExact->isChecked());
        EXPECT_TRUE(w.chkExact->isEnabled());
        EXPECT_FALSE(Computing());
        EXPECT_EQ(RowsOfBoxes(w.Chart()), pointsOnly);
        EXPECT_EQ(w.Picture1->Primitives(), w.Chart().Primitives);

        w.chkExact->click();
        EXPECT_EQ(Stored(), "1");
        EXPECT_TRUE(Computing());
        EXPECT_EQ(w.lblComputing->text(), QStringLiteral("Berechnung läuft …"));
        EXPECT_EQ(RowsOfBoxes(w.Chart()), pointsOnly) << "the points-only boxes stay meanwhile";

        ASSERT_TRUE(WaitForRows());
        const std::vector<ExactPlacementRange> exact = Exact(cut.Liga, team);
        const BoxRows exactRows = Expected(FirstDay(cut.Liga), Rows(exact));
        EXPECT_EQ(RowsOfBoxes(w.Chart()), exactRows);
        EXPECT_EQ(w.Picture1->Primitives(), w.Chart().Primitives);
        EXPECT_NE(exactRows, pointsOnly);

        // Unticked: the points-only picture at once; ticked again: the rows are known.
        w.chkExact->click();
        EXPECT_EQ(Stored(), "0");
        EXPECT_FALSE(Computing());
        EXPECT_EQ(RowsOfBoxes(w.Chart()), pointsOnly);
        w.chkExact->click();
        EXPECT_FALSE(Computing());
        EXPECT_EQ(RowsOfBoxes(w.Chart()), exactRows);
        w.chkExact->click();
    }
}

// As measured on the season: Jena cannot finish above 5th, Bielefeld not below 15th,
// while on points alone each could reach every row.
TEST_F(ExactRowsTest, TheMeasuredCasesShowTheirProvenLastColumn) {
    const struct {
        SeasonCut Cut;
        PlacementRange PointsOnly;
        PlacementRange Exact;
    } cases[] = {{Jena, {0, 19}, {4, 19}}, {Bielefeld, {0, 17}, {0, 14}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cut.Team);
        frmStats& w = OpenAfter(c.Cut);
        const int last = DayCount(c.Cut.Liga) - 1;
        EXPECT_EQ(RowsOfBoxes(w.Chart())[last], c.PointsOnly);
        w.chkExact->setChecked(true);
        ASSERT_TRUE(WaitForRows());
        EXPECT_EQ(RowsOfBoxes(w.Chart())[last], c.Exact);
        EXPECT_TRUE(Exact(c.Cut.Liga, team).back().Proven);
        w.chkExact->setChecked(false);
    }
}

TEST_F(ExactRowsTest, TheChoiceIsRememberedForTheNextWindow) {
    const struct {
        const char* StoredBefore;
        bool Ticked;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"abc", false}, {"2", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.StoredBefore);
        settings.WriteSetting(SectionHTML, "exakt", c.StoredBefore);
        const int writes = settings.WriteCount();
        frmStats& w = OpenAfter(Jena);
        EXPECT_EQ(w.chkExact->isChecked(), c.Ticked);
        // Ticked, the computation starts with the first chart.
        EXPECT_EQ(Computing(), c.Ticked);
        ASSERT_TRUE(WaitForRows());
        const auto rows = c.Ticked ? Rows(Exact(Jena.Liga, team)) : PointsOnly(Jena.Liga, team);
        EXPECT_EQ(RowsOfBoxes(w.Chart()), Expected(FirstDay(Jena.Liga), rows));
        EXPECT_EQ(Stored(), c.StoredBefore) << "opening stores nothing";
        EXPECT_EQ(settings.WriteCount(), writes + 2) << "the favourite set up, then chosen";
    }
}

TEST_F(ExactRowsTest, AnotherChoiceWhileComputingCancelsIt) {
    frmStats& w = OpenAfter(Jena);
    w.chkExact->click();
    ASSERT_TRUE(Computing());

    // Another team: its own computation, and only its rows ever show.
    const int other = PositionOf(Jena.Liga, "SV Meppen");
    ASSERT_GE(other, 0);
    w.cmbTeam->setCurrentIndex(other);
    EXPECT_TRUE(Computing());
    EXPECT_EQ(RowsOfBoxes(w.Chart()), Expected(FirstDay(Jena.Liga), PointsOnly(Jena.Liga, other)));
    ASSERT_TRUE(WaitForRows());
    ASSERT_TRUE(WaitForWorkers());
    const BoxRows otherRows = Expected(FirstDay(Jena.Liga), Rows(Exact(Jena.Liga, other)));
    EXPECT_EQ(RowsOfBoxes(w.Chart()), otherRows);

    // Back to Jena, then another league at once: the league's favourite is shown.
    w.cmbTeam->setCurrentIndex(team);
    ASSERT_TRUE(Computing());
    w.cmbLiga->setCurrentIndex(0);
    ASSERT_TRUE(Computing());
    ASSERT_TRUE(WaitForRows());
    ASSERT_TRUE(WaitForWorkers());
    const int favourite = w.cmbTeam->currentIndex();
    const auto league = Exact(0, favourite);
    EXPECT_EQ(RowsOfBoxes(w.Chart()), Expected(FirstDay(0), Rows(league)));

    // Unticked while computing: the points-only boxes stay, whatever arrives later.
    w.cmbLiga->setCurrentIndex(Jena.Liga);
    EXPECT_EQ(w.cmbTeam->currentIndex(), team);
    ASSERT_TRUE(Computing());
    w.chkExact->click();
    EXPECT_FALSE(Computing());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_FALSE(Computing());
    EXPECT_EQ(RowsOfBoxes(w.Chart()), Expected(FirstDay(Jena.Liga), PointsOnly(Jena.Liga, team)));
    // Cancelled rows were not kept as if they were the team's.
    w.chkExact->click();
    EXPECT_TRUE(Computing());
    ASSERT_TRUE(WaitForRows());
    EXPECT_EQ(RowsOfBoxes(w.Chart()), Expected(FirstDay(Jena.Liga), Rows(Exact(Jena.Liga, team))));
}

TEST_F(ExactRowsTest, ClosingWhileComputingLeavesTheWorkerBehind) {
    const struct {
        const char* Case;
        bool CloseFirst;
    } cases[] = {{"closed with Esc, then unloaded", true}, {"unloaded at once", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        frmStats& w = OpenAfter(Bielefeld);
        if (c.CloseFirst) {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, test::EventDeadlineMs));
        }
        // Ticked by the first case, the second window starts computing as it opens.
        w.chkExact->setChecked(true);
        ASSERT_TRUE(Computing());
        if (c.CloseFirst) {
            QTest::keyClick(&w, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
            EXPECT_FALSE(Computing());
        }
        window.reset();
        EXPECT_TRUE(WaitForWorkers()) << "the computation ends by itself";
    }
}

TEST_F(ExactRowsTest, TheBoxSitsRightOfTheTeamListAndIsReachedByKeyboard) {
    frmStats& w = OpenAfter(Bielefeld);
    EXPECT_EQ(w.chkExact->text(), QStringLiteral("rechnerisch exakt"));
    const QRect box = w.chkExact->geometry();
    const QRect note = w.lblComputing->geometry();
    EXPECT_GE(box.left(), w.cmbTeam->geometry().right());
    EXPECT_EQ(box.top(), w.cmbTeam->geometry().top());
    EXPECT_GT(note.left(), box.right());
    EXPECT_LE(note.right(), w.Picture1->geometry().right());
    for (const QWidget* control :
         {static_cast<QWidget*>(w.chkExact), static_cast<QWidget*>(w.lblComputing)}) {
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(w.rect().contains(control->geometry()));
        for (const QWidget* other :
             {static_cast<QWidget*>(w.Picture1), static_cast<QWidget*>(w.cmbLiga),
              static_cast<QWidget*>(w.cmbTeam)}) {
            EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
        }
        EXPECT_LE(control->sizeHint().width(), control->width()) << "the text shows in full";
        EXPECT_LE(control->sizeHint().height(), control->height());
    }

    const QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(w.chkExact);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("rechnerisch exakt"));
    EXPECT_EQ(spoken->role(), QAccessible::CheckBox);

    // From the team list the Tab key reaches the box, and Space ticks it.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, test::EventDeadlineMs));
    w.cmbTeam->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.chkExact);
    QTest::keyClick(w.chkExact, Qt::Key_Space);
    EXPECT_TRUE(w.chkExact->isChecked());
    EXPECT_TRUE(spoken->state().checked);
    EXPECT_TRUE(Computing());
    QTest::keyClick(w.chkExact, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.cmbLiga) << "and on round to the league list";
}

} // namespace
} // namespace vrk
