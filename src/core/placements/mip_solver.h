#pragma once

// A small integer program solved by GLPK: integer columns, ranged rows, a minimised
// objective. GLPK prints nothing, a GLPK error ends the solve as failed instead of the
// process, and each thread works in its own GLPK environment.

#include <atomic>
#include <limits>
#include <vector>

namespace vrk {

inline constexpr double MipInfinity = std::numeric_limits<double>::infinity();

struct MipColumn {
    double Lower = 0;
    double Upper = 1;
    double Objective = 0;
};

struct MipRow {
    double Lower = -MipInfinity;
    double Upper = MipInfinity;
};

struct MipEntry {
    int Row = 0; // 0-based
    int Column = 0;
    double Value = 0;
};

struct MipModel {
    std::vector<MipColumn> Columns;
    std::vector<MipRow> Rows;
    std::vector<MipEntry> Entries;
};

struct MipLimits {
    int TimeLimitMs = 0; // above 0
    const std::atomic<bool>* Cancel = nullptr;
};

enum class MipStatus {
    Optimal, // Objective is the optimum
    Stopped, // time limit or cancel: Bound holds, Objective is the best found if any
    Failed,  // GLPK reported an error or no answer; nothing holds
};

struct MipResult {
    MipStatus Status = MipStatus::Failed;
    double Objective = MipInfinity; // the best solution found
    double Bound = -MipInfinity;    // no solution is better than this
};

MipResult SolveMip(const MipModel& model, const MipLimits& limits);

} // namespace vrk
