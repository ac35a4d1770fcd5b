#pragma once

#include "core/placements/exact_placements.h"
#include "core/season/league.h"
#include "core/support/clock.h"

#include <QFuture>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

namespace vrk {

class MatchStore;

using ExactColumns = std::vector<ExactPlacementRange>;

// One chart's exact rows computed on the program-wide thread pool. The computation owns
// all it reads (the season it was given, its cancel flag), so whoever started it may go
// away at any time: nothing ever waits for it, and a result nobody watches is dropped.
class ExactRowsTask {
public:
    // Starts at once; the future ends with one result (empty when cancelled).
    ExactRowsTask(eLiga liga, int team, std::shared_ptr<const MatchStore> matches, Date today,
                  std::chrono::milliseconds timeLimit);

    // Asks the computation to stop soon; it returns without a result worth showing.
    void Cancel() { cancel_->store(true); }

    const QFuture<ExactColumns>& Future() const { return future_; }

private:
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    QFuture<ExactColumns> future_;
};

} // namespace vrk
