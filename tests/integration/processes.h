#pragma once

// Helper processes of the integration tests, all on 127.0.0.1: the data server and a
// proxy. Each stops with its owner. Their standard error goes to a file, shown when a
// wait for them fails and, for the data server, when the test that ran it failed.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vrk::test {

// A free TCP port on loopback at the moment of asking.
int FreeLoopbackPort();

// vrk-dataserver on a free port, serving a copy of the shipped data folder that a test
// may change; with withTcp its plain TCP answer as well, on another free port.
class DataServerProcess {
public:
    explicit DataServerProcess(bool withTcp = false);
    ~DataServerProcess();
    // Whether it announced its ports; the reason and its log when not.
    ::testing::AssertionResult Started() const;
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    int TcpPort() const { return tcpPort_; }
    QString DataFolder() const { return data_.path(); }
    // What the server wrote on its standard error so far.
    QString Log() const;
    // How often the server has read its changed data folder again, from its log.
    int Reloads() const;
    // Waits until it has done so count times.
    ::testing::AssertionResult WaitForReloads(int count) const;
    // Waits until it has made its compressed forms (it answers before, uncompressed).
    ::testing::AssertionResult CompressedFormsMade() const;
    void Stop();
    // Stopped and started again on the same folder (and new ports): how a league whose
    // file was removed is withdrawn, as the server keeps a removed file's last version.
    ::testing::AssertionResult Restart();

private:
    void Launch();
    // The log for a failure message, which need not show it again at the end.
    std::string Report() const;

    QTemporaryDir data_;
    QTemporaryDir log_;
    QProcess process_;
    bool withTcp_;
    int port_ = 0;
    int tcpPort_ = 0;
    QString failure_; // why it did not start
    mutable bool logShown_ = false;
};

// tinyproxy with the given extra configuration lines.
class ProxyProcess {
public:
    explicit ProxyProcess(const QString& extraConfiguration);
    ~ProxyProcess();
    // Whether it accepts connections; the reason and its log when not.
    ::testing::AssertionResult Started() const;
    int Port() const { return port_; }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
    bool started_ = false;
};

} // namespace vrk::test
