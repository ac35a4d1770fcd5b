#pragma once

// Works a real modal dialog as a person would, from inside its event loop: waits until a
// dialog of the given type is the active modal window, then hands it to `answer`.

#include "support/waits.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>

namespace vrk::test {

template <typename Dialog> void AnswerNextDialog(std::function<void(Dialog&)> answer) {
    auto* poll = new QTimer(qApp);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, answer = std::move(answer)] {
        // Up to the tests' deadline: a dialog that never shows leaves the test to fail.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            answer(*dialog);
        } else if (waited->elapsed() > EventDeadlineMs) {
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start(10);
}

} // namespace vrk::test
