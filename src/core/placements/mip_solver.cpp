#include "core/placements/mip_solver.h"

#include <csetjmp>
#include <glpk.h>

namespace vrk {
namespace {

// GLPK keeps its environment per thread; a thread that solved frees it when it ends.
struct EnvironmentRelease {
    ~EnvironmentRelease() { glp_free_env(); }
};

int Silent(void*, const char*) {
    return 1;
}

// Everything the protected solve and its hooks share; lives in the caller's frame so the
// jump out of GLPK skips no destructor.
struct SolveState {
    std::jmp_buf Jump;
    const std::atomic<bool>* Cancel = nullptr;
    double Bound = -MipInfinity;
};

void OnError(void* info) {
    std::longjmp(static_cast<SolveState*>(info)->Jump, 1);
}

void OnTree(glp_tree* tree, void* info) {
    auto* state = static_cast<SolveState*>(info);
    if (state->Cancel && state->Cancel->load(std::memory_order_relaxed)) {
        glp_ios_terminate(tree);
        return;
    }
    // Only while a subproblem is being chosen does the active list hold every part of
    // the search still open, so only then is its best local bound a bound of the whole.
    if (glp_ios_reason(tree) == GLP_ISELECT) {
        const int node = glp_ios_best_node(tree);
        if (node != 0) {
            const double bound = glp_ios_node_bound(tree, node);
            if (bound > state->Bound) {
                state->Bound = bound;
            }
        }
    }
}

struct Arrays {
    std::vector<int> RowIndex{0}; // GLPK counts from 1; element 0 is unused
    std::vector<int> ColumnIndex{0};
    std::vector<double> Values{0};
};

int RowType(const MipRow& row) {
    const bool lower = row.Lower > -MipInfinity;
    const bool upper = row.Upper < MipInfinity;
    if (lower && upper) {
        return row.Lower == row.Upper ? GLP_FX : GLP_DB;
    }
    return lower ? GLP_LO : upper ? GLP_UP : GLP_FR;
}

// Only plain locals below the jump point: a GLPK error returns here by longjmp, and the
// environment, the problem with it, is freed whole.
bool ProtectedSolve(const MipModel& model, const Arrays& arrays, const MipLimits& limits,
                    SolveState& state, MipResult& result) {
    if (setjmp(state.Jump) != 0) {
        glp_free_env();
        return false;
    }
    glp_term_hook(Silent, nullptr);
    glp_term_out(GLP_OFF);
    glp_error_hook(OnError, &state);

    glp_prob* problem = glp_create_prob();
    glp_set_obj_dir(problem, GLP_MIN);
    const int rows = static_cast<int>(model.Rows.size());
    const int columns = static_cast<int>(model.Columns.size());
    if (rows > 0) {
        glp_add_rows(problem, rows);
    }
    for (int i = 0; i < rows; ++i) {
        const MipRow& row = model.Rows[static_cast<std::size_t>(i)];
        glp_set_row_bnds(problem, i + 1, RowType(row), row.Lower, row.Upper);
    }
    glp_add_cols(problem, columns);
    for (int j = 0; j < columns; ++j) {
        const MipColumn& column = model.Columns[static_cast<std::size_t>(j)];
        glp_set_col_kind(problem, j + 1, GLP_IV);
        glp_set_col_bnds(problem, j + 1, column.Lower == column.Upper ? GLP_FX : GLP_DB,
                         column.Lower, column.Upper);
        glp_set_obj_coef(problem, j + 1, column.Objective);
    }
    glp_load_matrix(problem, static_cast<int>(arrays.Values.size()) - 1, arrays.RowIndex.data(),
                    arrays.ColumnIndex.data(), arrays.Values.data());

    glp_iocp parameters;
    glp_init_iocp(&parameters);
    parameters.msg_lev = GLP_MSG_OFF;
    parameters.presolve = GLP_ON;
    // Without the cuts some real instances take minutes.
    parameters.gmi_cuts = GLP_ON;
    parameters.mir_cuts = GLP_ON;
    parameters.cov_cuts = GLP_ON;
    parameters.clq_cuts = GLP_ON;
    // Pseudocost branching: the slowest real instance went from over a second to a third.
    parameters.br_tech = GLP_BR_PCH;
    parameters.tm_lim = limits.TimeLimitMs;
    parameters.cb_func = OnTree;
    parameters.cb_info = &state;

    const int code = glp_intopt(problem, &parameters);
    const int status = glp_mip_status(problem);
    if (status == GLP_OPT || status == GLP_FEAS) {
        result.Objective = glp_mip_obj_val(problem);
    }
    if (code == 0 && status == GLP_OPT) {
        result.Status = MipStatus::Optimal;
        result.Bound = result.Objective;
    } else if (code == GLP_ETMLIM || code == GLP_ESTOP) {
        result.Status = MipStatus::Stopped;
        result.Bound = state.Bound;
    }
    glp_delete_prob(problem);
    glp_error_hook(nullptr, nullptr);
    return true;
}

} // namespace

MipResult SolveMip(const MipModel& model, const MipLimits& limits) {
    thread_local EnvironmentRelease release;
    static_cast<void>(release);

    Arrays arrays;
    for (const MipEntry& entry : model.Entries) {
        arrays.RowIndex.push_back(entry.Row + 1);
        arrays.ColumnIndex.push_back(entry.Column + 1);
        arrays.Values.push_back(entry.Value);
    }
    SolveState state;
    state.Cancel = limits.Cancel;
    MipResult result;
    if (model.Columns.empty() || limits.TimeLimitMs <= 0 ||
        !ProtectedSolve(model, arrays, limits, state, result)) {
        return {};
    }
    return result;
}

} // namespace vrk
