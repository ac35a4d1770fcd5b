#pragma once

// Lets events run until a network reply has finished, up to the tests' deadline.

#include "support/waits.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace vrk::test {

inline ::testing::AssertionResult WaitForReply(QNetworkReply& reply) {
    QEventLoop wait;
    QObject::connect(&reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    if (!reply.isFinished()) {
        QTimer::singleShot(std::chrono::milliseconds(EventDeadline), &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (reply.isFinished()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no answer to " << reply.url().toString().toStdString()
                                         << " within " << EventDeadline.count() << " s";
}

} // namespace vrk::test
