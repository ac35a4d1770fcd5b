// The GLPK wrapper: an optimum, and a GLPK error that ends the solve instead of the
// process, after which the thread solves again.

#include "core/placements/mip_solver.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

// Least x + y over whole x, y in 0..3 with x + y >= 1.5 and x - y = 0: 2 (x = y = 1).
MipModel SmallModel() {
    MipModel model;
    model.Columns = {{0, 3, 1}, {0, 3, 1}};
    model.Rows = {{1.5, MipInfinity}, {0, 0}};
    model.Entries = {{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, -1}};
    return model;
}

TEST(MipSolverTest, AGlpkErrorFailsTheSolveAndTheNextOneWorks) {
    const MipLimits limits{10000, nullptr};
    const MipResult before = SolveMip(SmallModel(), limits);
    EXPECT_EQ(before.Status, MipStatus::Optimal);
    EXPECT_DOUBLE_EQ(before.Objective, 2);

    MipModel broken = SmallModel();
    broken.Entries.push_back({0, 7, 1}); // a column the model does not have
    EXPECT_EQ(SolveMip(broken, limits).Status, MipStatus::Failed);
    MipModel twice = SmallModel();
    twice.Entries.push_back({0, 0, 1}); // the same element twice
    EXPECT_EQ(SolveMip(twice, limits).Status, MipStatus::Failed);

    const MipResult after = SolveMip(SmallModel(), limits);
    EXPECT_EQ(after.Status, MipStatus::Optimal);
    EXPECT_DOUBLE_EQ(after.Objective, 2);
}

} // namespace
} // namespace vrk
