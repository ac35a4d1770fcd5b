#pragma once

// Works a real modal dialog as a person would, from inside its event loop: waits until a
// dialog of the given type is the active modal window, then hands it to `answer`.

#include <QApplication>
#include <QTimer>
#include <functional>

namespace vrk::test {

template <typename Dialog> void AnswerNextDialog(std::function<void(Dialog&)> answer) {
    auto* poll = new QTimer(qApp);
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, tries, answer = std::move(answer)] {
        // Ten seconds at most: a dialog that never shows leaves the test to fail.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            answer(*dialog);
        } else if (++*tries > 1000) {
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start(10);
}

} // namespace vrk::test
