#pragma once

// Helper processes of the integration tests, all on 127.0.0.1: the data server and a
// proxy. Each stops with its owner.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace vrk::test {

// A free TCP port on loopback at the moment of asking.
int FreeLoopbackPort();

// vrk-dataserver on a free port, serving a copy of the shipped data folder that a test
// may change; with withTcp its plain TCP answer as well, on another free port.
class DataServerProcess {
public:
    explicit DataServerProcess(bool withTcp = false);
    ~DataServerProcess();
    bool Started() const { return port_ > 0 && (!withTcp_ || tcpPort_ > 0); }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    int TcpPort() const { return tcpPort_; }
    QString DataFolder() const { return data_.path(); }
    // How often the server has read its changed data folder again, from its log.
    int Reloads() const;
    // Waits until it has done so count times; false when the time is up first.
    bool WaitForReloads(int count, int milliseconds) const;
    void Stop();
    // Stopped and started again on the same folder (and new ports): how a league whose
    // file was removed is withdrawn, as the server keeps a removed file's last version.
    bool Restart();

private:
    void Launch();

    QTemporaryDir data_;
    QTemporaryDir log_;
    QProcess process_;
    bool withTcp_;
    int port_ = 0;
    int tcpPort_ = 0;
};

// tinyproxy with the given extra configuration lines.
class ProxyProcess {
public:
    explicit ProxyProcess(const QString& extraConfiguration);
    ~ProxyProcess();
    bool Started() const { return started_; }
    int Port() const { return port_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    bool started_ = false;
};

} // namespace vrk::test
