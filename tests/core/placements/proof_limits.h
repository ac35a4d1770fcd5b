#pragma once

// A time limit no instance reaches on the slowest build: the tests compare proven rows,
// never how fast a machine proves them (that is the bench's).

#include "core/placements/exact_placements.h"
#include "support/waits.h"

#include <chrono>

namespace vrk::test {

inline const ExactPlacementLimits ProofLimits{
    std::chrono::duration_cast<std::chrono::milliseconds>(EventDeadline), nullptr};

} // namespace vrk::test
