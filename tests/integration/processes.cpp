#include "integration/processes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace vrk::test {

int FreeLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

namespace {

// The port at the end of "listening on SCHEME://127.0.0.1:PORT", waiting for the line.
int ListeningPort(QProcess& process) {
    while (process.state() == QProcess::Running && !process.canReadLine()) {
        process.waitForReadyRead(5000);
        if (!process.canReadLine()) {
            break;
        }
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
        QFile::copy(shipped.filePath(name), data_.filePath(name));
    }
    Launch();
}

bool DataServerProcess::Restart() {
    Stop();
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
    process_.setStandardErrorFile(log_.filePath(QStringLiteral("server.log")));
    process_.start();
    if (!process_.waitForStarted(5000)) {
        return;
    }
    // "listening on http://127.0.0.1:PORT", then "listening on tcp://127.0.0.1:PORT".
    port_ = ListeningPort(process_);
    if (withTcp_ && port_ > 0) {
        tcpPort_ = ListeningPort(process_);
    }
}

int DataServerProcess::Reloads() const {
    QFile log(log_.filePath(QStringLiteral("server.log")));
    if (!log.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return static_cast<int>(log.readAll().count("data reloaded"));
}

bool DataServerProcess::WaitForReloads(int count, int milliseconds) const {
    QElapsedTimer waited;
    waited.start();
    while (Reloads() < count) {
        if (waited.elapsed() > milliseconds) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

DataServerProcess::~DataServerProcess() {
    Stop();
}

void DataServerProcess::Stop() {
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }
}

ProxyProcess::ProxyProcess(const QString& extraConfiguration) : port_(FreeLoopbackPort()) {
    QFile configuration(folder_.filePath(QStringLiteral("tinyproxy.conf")));
    if (!configuration.open(QIODevice::WriteOnly)) {
        return;
    }
    configuration.write(QStringLiteral("Port %1\nListen 127.0.0.1\nTimeout 30\nLogLevel Critical\n"
                                       "MaxClients 20\nAllow 127.0.0.1\nDisableViaHeader Yes\n%2\n")
                            .arg(port_)
                            .arg(extraConfiguration)
                            .toUtf8());
    configuration.close();
    process_.setProgram(QStringLiteral("tinyproxy"));
    process_.setArguments({QStringLiteral("-d"), QStringLiteral("-c"), configuration.fileName()});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    if (!process_.waitForStarted(5000)) {
        return;
    }
    for (int attempt = 0; attempt < 50 && !started_; ++attempt) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port_));
        started_ = socket.waitForConnected(100);
        if (!started_) {
            QThread::msleep(50);
        }
    }
}

ProxyProcess::~ProxyProcess() {
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

} // namespace vrk::test
