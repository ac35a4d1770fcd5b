#pragma once

// Waits on a helper program run as a QProcess, up to the tests' deadline: started, a
// line of output, finished. A failed wait says how the program stands and what it wrote
// on its standard error (where that is not sent to a file).

#include "support/waits.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace vrk::test {

inline int MillisecondsLeft(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0));
}

inline std::string ProcessReport(QProcess& process) {
    std::string report = " (" + process.program().toStdString();
    if (process.state() != QProcess::NotRunning) {
        report += ", still running";
    } else if (process.exitStatus() == QProcess::CrashExit) {
        report += ", ended by a signal";
    } else {
        report += ", ended with exit code " + std::to_string(process.exitCode());
    }
    return report + ")\nstandard error:\n" + LogTail(process.readAllStandardError().toStdString());
}

inline ::testing::AssertionResult Started(QProcess& process) {
    if (process.waitForStarted(MillisecondsLeft(QDeadlineTimer(EventDeadline)))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "not started: " << process.errorString().toStdString() << ProcessReport(process);
}

// Until a whole line of standard output can be read.
inline ::testing::AssertionResult LineReady(QProcess& process) {
    const QDeadlineTimer deadline(EventDeadline);
    while (!process.canReadLine()) {
        // Once the program has ended, everything it wrote has been read.
        if (deadline.hasExpired() || process.state() == QProcess::NotRunning) {
            return ::testing::AssertionFailure()
                   << "no line of output within " << EventDeadline.count() << " s"
                   << ProcessReport(process);
        }
        process.waitForReadyRead(MillisecondsLeft(deadline));
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Finished(QProcess& process) {
    if (process.waitForFinished(MillisecondsLeft(QDeadlineTimer(EventDeadline))) ||
        process.state() == QProcess::NotRunning) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "not finished within " << EventDeadline.count() << " s" << ProcessReport(process);
}

} // namespace vrk::test
