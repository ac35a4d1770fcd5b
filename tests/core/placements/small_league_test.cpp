// Exact placements of small made-up leagues against every outcome of their open games.

#include "core/placements/placement_search.h"
#include "core/placements/proof_limits.h"
#include "placement_oracle.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace vrk {
namespace {

// A double round robin by the circle method; an odd league has an idle team each round.
std::vector<std::vector<OpenGame>> Rounds(int teams) {
    // An odd league gets one extra slot, and a team paired with it sits the round out; with 5
    // teams there are 6 slots, 5 rounds and 2 games a round.
    const int slots = teams % 2 == 0 ? teams : teams + 1;
    std::vector<int> circle(static_cast<std::size_t>(slots));
    for (int i = 0; i < slots; ++i) {
        circle[static_cast<std::size_t>(i)] = i;
    }
    std::vector<std::vector<OpenGame>> rounds;
    for (int r = 0; r < slots - 1; ++r) {
        std::vector<OpenGame> round;
        // Pairs circle[i] with its mirror circle[slots-1-i], and a pair that includes the extra
        // slot plays no game.
        for (int i = 0; i < slots / 2; ++i) {
            const int a = circle[static_cast<std::size_t>(i)];
            const int b = circle[static_cast<std::size_t>(slots - 1 - i)];
            if (a < teams && b < teams) {
                // Home and away swap on alternate rounds, so home games are spread out over the
                // first half.
                round.push_back(r % 2 == 0 ? OpenGame{a, b} : OpenGame{b, a});
            }
        }
        rounds.push_back(round);
        // Keeps circle[0] fixed, moves the last element to position 1 and shifts the rest one
        // place, which gives each team a new opponent every round.
        std::rotate(circle.begin() + 1, circle.end() - 1, circle.end());
    }
    const std::size_t first = rounds.size();
    // The second half repeats the first with home and away swapped, so every pair meets twice,
    // once at each home.
    for (std::size_t r = 0; r < first; ++r) {
        std::vector<OpenGame> back;
        for (const OpenGame& game : rounds[r]) {
            back.push_back({game.Away, game.Home});
        }
        rounds.push_back(back);
    }
    return rounds;
}

struct SmallLeague {
    OpenLeague League;
    std::string Description;
};

// A random league: 4 to 6 teams, 1 to 4 rounds left, random results before them and now
// and then a match left open from an earlier round, as a postponed one.
SmallLeague RandomLeague(std::mt19937& random) {
    const int teams = std::uniform_int_distribution<int>(4, 6)(random);
    const auto rounds = Rounds(teams);
    const int left = std::uniform_int_distribution<int>(1, 4)(random);
    const int played = static_cast<int>(rounds.size()) - left;
    SmallLeague small;
    small.League.Points.assign(static_cast<std::size_t>(teams), 0);
    std::uniform_int_distribution<int> result(0, 2);
    std::bernoulli_distribution postponed(0.03);
    for (int r = 0; r < static_cast<int>(rounds.size()); ++r) {
        for (const OpenGame& game : rounds[static_cast<std::size_t>(r)]) {
            // Games of the last `left` rounds stay open, and each earlier game is also left open
            // with a chance of 3%.
            if (r >= played || postponed(random)) {
                small.League.Games.push_back(game);
                continue;
            }
            const int outcome = result(random);
            // 3 points for a win, 1 for a draw and none for a loss, as in the oracle.
            small.League.Points[static_cast<std::size_t>(game.Home)] += outcome == 0   ? 3
                                                                        : outcome == 1 ? 1
                                                                                       : 0;
            small.League.Points[static_cast<std::size_t>(game.Away)] += outcome == 2   ? 3
                                                                        : outcome == 1 ? 1
                                                                                       : 0;
        }
    }
    // The description goes into SCOPED_TRACE, so a failure names the instance and its points.
    small.Description = std::to_string(teams) + " teams, " + std::to_string(left) +
                        " rounds left, " + std::to_string(small.League.Games.size()) +
                        " open games, points";
    for (const int p : small.League.Points) {
        small.Description += " " + std::to_string(p);
    }
    return small;
}

constexpr int Cases = 400;

TEST(SmallLeagueTest, EveryTeamsRowsAreThoseOfSomeOutcome) {
    // A fixed seed makes the 400 instances the same on every run.
    std::mt19937 random(20192020);
    int differing = 0;
    for (int c = 0; c < Cases; ++c) {
        const SmallLeague small = RandomLeague(random);
        SCOPED_TRACE(small.Description);
        const auto expected = test::BruteForceRows(small.League);
        for (int team = 0; team < static_cast<int>(small.League.Points.size()); ++team) {
            SCOPED_TRACE("team " + std::to_string(team));
            const ExactPlacementRange range =
                SolvePlacements(small.League, team, test::ProofLimits);
            EXPECT_TRUE(range.Proven);
            EXPECT_EQ(range.Rows, expected[static_cast<std::size_t>(team)]);
            // The instances must also exercise the search, not only the presolve.
            const ExactPlacementRange settled =
                SolvePlacements(small.League, team, {std::chrono::milliseconds{0}, nullptr});
            differing += settled.Rows == range.Rows ? 0 : 1;
        }
    }
    EXPECT_GT(differing, Cases / 10);
}

// Without time to search, or cancelled before it starts, the rows only widen and are
// proven only where the presolve settled every team.
TEST(SmallLeagueTest, AnUnfinishedSearchNeverLeavesOutARow) {
    std::mt19937 random(1920);
    std::atomic<bool> cancelled{true};
    // Three ways of not searching: no time, negative time, and plenty of time with cancellation
    // already set.
    const std::vector<ExactPlacementLimits> limits = {{std::chrono::milliseconds{0}, nullptr},
                                                      {std::chrono::milliseconds{-5}, nullptr},
                                                      {std::chrono::seconds{60}, &cancelled}};
    int unproven = 0;
    for (int c = 0; c < Cases / 4; ++c) {
        const SmallLeague small = RandomLeague(random);
        SCOPED_TRACE(small.Description);
        const auto expected = test::BruteForceRows(small.League);
        for (int team = 0; team < static_cast<int>(small.League.Points.size()); ++team) {
            for (const ExactPlacementLimits& limit : limits) {
                const ExactPlacementRange range = SolvePlacements(small.League, team, limit);
                const PlacementRange& truth = expected[static_cast<std::size_t>(team)];
                // Unproven rows may be wider than the truth, but they must still hold every row
                // that some outcome gives.
                EXPECT_TRUE(test::Contains(range.Rows, truth));
                if (range.Proven) {
                    EXPECT_EQ(range.Rows, truth);
                }
                unproven += range.Proven ? 0 : 1;
            }
        }
    }
    // At least one unproven result shows that the limits really cut the search short.
    EXPECT_GT(unproven, 0);
}

TEST(SmallLeagueTest, AnUnknownTeamHasNoProvenRows) {
    OpenLeague league;
    league.Points = {3, 1, 0, 4};
    league.Games = {{0, 1}, {2, 3}};
    // Teams -1 and 4 are outside the 4-team league, and with default limits the result must be {0,
    // 0} and not proven.
    for (const int team : {-1, 4}) {
        EXPECT_EQ(SolvePlacements(league, team, {}), (ExactPlacementRange{{0, 0}, false}));
    }
}

} // namespace
} // namespace vrk
