/*
 * Starts one exact-placement computation on the global thread pool as soon as the object is built
 * and exposes its result through a future. The worker holds shared copies of the promise, the
 * cancel flag and the season, so all three outlive the task object.
 */
#include "desktop/stats/exact_rows_task.h"

#include "core/season/match_store.h"

#include <QPromise>
#include <QThreadPool>
#include <utility>

namespace vrk {

ExactRowsTask::ExactRowsTask(eLiga liga, int team, std::shared_ptr<const MatchStore> matches,
                             Date today, std::chrono::milliseconds timeLimit) {
    // The pool takes copyable work only, so the promise is shared with it.
    auto promise = std::make_shared<QPromise<ExactColumns>>();
    future_ = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(
        [promise, cancel = cancel_, matches = std::move(matches), liga, team, today, timeLimit] {
            ExactPlacementLimits limits;
            limits.TimeLimit = timeLimit;
            limits.Cancel = cancel.get();
            // One result is added, even after a cancel, and only then is the future finished.
            promise->addResult(ExactPlacementColumns(liga, team, *matches, today, limits));
            promise->finish();
        });
}

} // namespace vrk
