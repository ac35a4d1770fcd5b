/*
 * Starts the helper processes of the integration tests and waits until they can be reached. The
 * data server gets a temporary copy of the shipped data and system-chosen ports, and the ports it
 * announces are read from its standard output. The proxy gets a written configuration on a port
 * picked beforehand and is polled with connections until it accepts one. Launch fills port_,
 * tcpPort_ and failure_, which Started reads. Failures come back as gtest results that carry the
 * tail of the standard error file. Destructors stop each process, killing it when terminate is not
 * enough.
 */
#include "integration/processes.h"

#include "support/process_waits.h"
#include "support/waits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <iostream>

namespace vrk::test {

int FreeLoopbackPort() {
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, so the port is free only at the
    // moment of asking. serverPort gives 0 if listen failed.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

namespace {

// The port at the end of "listening on SCHEME://127.0.0.1:PORT", waiting for the line;
// 0 when none came before the deadline or the end of the process.
int ListeningPort(QProcess& process, const QDeadlineTimer& deadline) {
    while (!process.canReadLine() && process.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        // Each wait is bounded by the time left on the shared deadline. The loop ends on a full
        // line, on the end of the process, or on expiry.
        process.waitForReadyRead(MillisecondsLeft(deadline));
    }
    if (!process.canReadLine()) {
        return 0;
    }
    const QString line = QString::fromUtf8(process.readLine()).trimmed();
    const auto match = QRegularExpression(QStringLiteral(":(\\d+)$")).match(line);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

} // namespace

DataServerProcess::DataServerProcess(bool withTcp) : withTcp_(withTcp) {
    const QDir shipped(QStringLiteral(VRK_SOURCE_DIR "/data/season-2019-20"));
    const auto files = shipped.entryList(QDir::Files);
    for (const QString& name : files) {
        // The server serves a copy, so a test may change or remove data files without touching the
        // source tree.
        QFile::copy(shipped.filePath(name), data_.filePath(name));
    }
    Launch();
}

::testing::AssertionResult DataServerProcess::Started() const {
    // With withTcp, both ports must be known.
    if (port_ > 0 && (!withTcp_ || tcpPort_ > 0)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << failure_.toStdString() << Report();
}

::testing::AssertionResult DataServerProcess::Restart() {
    Stop();
    // The ports are cleared so that a relaunch that fails cannot pass Started on the old ports.
    port_ = 0;
    tcpPort_ = 0;
    Launch();
    return Started();
}

void DataServerProcess::Launch() {
    process_.setProgram(QStringLiteral(VRK_DATASERVER));
    QStringList arguments = {QStringLiteral("--data"), data_.path(), QStringLiteral("--listen"),
                             QStringLiteral("127.0.0.1:0")};
    if (withTcp_) {
        arguments << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:0");
    }
    process_.setArguments(arguments);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    // Standard output stays on the pipe for ListeningPort, and standard error goes to the file
    // that Log reads.
    process_.setStandardErrorFile(log_.filePath(QStringLiteral("server.log")));
    // One deadline covers the start and both announcements together.
    const QDeadlineTimer deadline(EventDeadline);
    process_.start();
    if (!process_.waitForStarted(MillisecondsLeft(deadline))) {
        failure_ = QStringLiteral("vrk-dataserver did not start: ") + process_.errorString();
        return;
    }
    // "listening on http://127.0.0.1:PORT", then "listening on tcp://127.0.0.1:PORT".
    port_ = ListeningPort(process_, deadline);
    if (withTcp_ && port_ > 0) {
        // The TCP port is read only after the HTTP line, in the order the server announces them.
        tcpPort_ = ListeningPort(process_, deadline);
    }
    if (port_ == 0 || (withTcp_ && tcpPort_ == 0)) {
        failure_ = process_.state() == QProcess::NotRunning
                       ? QStringLiteral("vrk-dataserver ended before announcing its ports")
                       : QStringLiteral("vrk-dataserver announced no port within %1 s")
                             .arg(EventDeadline.count());
    }
}

QString DataServerProcess::Log() const {
    QFile log(log_.filePath(QStringLiteral("server.log")));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll());
}

std::string DataServerProcess::Report() const {
    // Marks the log as shown, so the destructor does not print it a second time.
    logShown_ = true;
    std::string state = process_.state() == QProcess::NotRunning
                            ? "; ended with exit code " + std::to_string(process_.exitCode())
                            : std::string("; still running");
    return state + "\nstandard error:\n" + LogTail(Log().toStdString());
}

int DataServerProcess::Reloads() const {
    return static_cast<int>(Log().count(QStringLiteral("data reloaded")));
}

::testing::AssertionResult DataServerProcess::WaitForReloads(int count) const {
    // Each poll reads the log file again, so reloads logged after the call are counted.
    if (PollUntil([&] { return Reloads() >= count; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << Reloads() << " of " << count << " reloads within "
                                         << EventDeadline.count() << " s" << Report();
}

::testing::AssertionResult DataServerProcess::CompressedFormsMade() const {
    const auto made = [&] { return Log().contains(QStringLiteral("compressed forms made")); };
    if (PollUntil(made)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "no \"compressed forms made\" within " << EventDeadline.count() << " s" << Report();
}

DataServerProcess::~DataServerProcess() {
    Stop();
    // The log is printed only when the test failed and no Report already carried it.
    if (!logShown_ && ::testing::Test::HasFailure()) {
        std::cerr << "vrk-dataserver's standard error:\n" << LogTail(Log().toStdString()) << "\n";
    }
}

void DataServerProcess::Stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        // The process gets the Finished wait to end after terminate. Only then is it killed, and
        // the kill is waited for without a bound.
        if (!Finished(process_)) {
            ADD_FAILURE() << "vrk-dataserver did not end on SIGTERM" << Report();
            process_.kill();
            process_.waitForFinished();
        }
    }
}

// The port is chosen before tinyproxy starts, because its configuration needs a fixed port.
ProxyProcess::ProxyProcess(const QString& extraConfiguration) : port_(FreeLoopbackPort()) {
    QFile configuration(folder_.filePath(QStringLiteral("tinyproxy.conf")));
    if (!configuration.open(QIODevice::WriteOnly)) {
        return;
    }
    // The extra lines come after the fixed ones.
    configuration.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nLogLevel Critical\n"
                                       "MaxClients 20\nAllow 127.0.0.1\nDisableViaHeader Yes\n%2\n")
                            .arg(port_)
                            .arg(extraConfiguration)
                            .toUtf8());
    configuration.close();
    process_.setProgram(QStringLiteral("tinyproxy"));
    process_.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), configuration.fileName()});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(folder_.filePath(QStringLiteral("tinyproxy.log")));
    const QDeadlineTimer deadline(EventDeadline);
    process_.start();
    if (!process_.waitForStarted(MillisecondsLeft(deadline))) {
        return;
    }
    // It listens once it has read its configuration.
    while (!started_ && process_.state() == QProcess::Running && !deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        // Each connection attempt waits at most one second and never past the deadline. Failed
        // attempts are 20 ms apart.
        started_ = socket.waitForConnected(std::min(MillisecondsLeft(deadline), 1000));
        if (!started_) {
            QThread::msleep(20);
        }
    }
}

::testing::AssertionResult ProxyProcess::Started() const {
    if (started_) {
        return ::testing::AssertionSuccess();
    }
    QFile log(folder_.filePath(QStringLiteral("tinyproxy.log")));
    // When the log cannot be opened, the message shows an empty tail.
    const std::string written = log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "";
    return ::testing::AssertionFailure()
           << "tinyproxy accepted no connection on port " << port_ << " within "
           << EventDeadline.count() << " s; " << process_.errorString().toStdString()
           << "\nstandard error:\n"
           << LogTail(written);
}

ProxyProcess::~ProxyProcess() {
    process_.terminate();
    // The destructor waits up to the event deadline for the terminated proxy before killing it.
    if (!process_.waitForFinished(MillisecondsLeft(QDeadlineTimer(EventDeadline)))) {
        process_.kill();
        process_.waitForFinished();
    }
}

} // namespace vrk::test
