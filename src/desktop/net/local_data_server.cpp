#include "desktop/net/local_data_server.h"

#include "core/support/deployment.h"
#include "desktop/net/qt_page_fetcher.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTimer>

#if defined(Q_OS_WIN)
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace vrk {
namespace {

// The log is kept across starts for whoever wants to look; past this size a start begins
// it anew.
constexpr qint64 MostLogBytes = 1024 * 1024;

bool IsLoopbackHost(const QString& host) {
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

QString WithoutTrailingSlash(QString path) {
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path;
}

bool SameServer(const QUrl& a, const QUrl& b) {
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(80) == b.port(80) &&
           WithoutTrailingSlash(a.path()) == WithoutTrailingSlash(b.path());
}

QUrl BuiltServer() {
    const std::string_view built = BuiltDeployment().DataServer;
    return QUrl(QString::fromUtf8(built.data(), static_cast<qsizetype>(built.size())));
}

// Where the package puts the season: inside the program's folder on Windows, beside the
// binary folder elsewhere (as the server itself looks for it).
QString SeasonFolder(const QString& programFolder) {
#if defined(Q_OS_WIN)
    return programFolder + QStringLiteral("/share/vrk1920/season-2019-20");
#else
    return programFolder + QStringLiteral("/../share/vrk1920/season-2019-20");
#endif
}

int IdleExitSeconds() {
    // Tests shorten the stretch to see the server go.
    bool valid = false;
    const int configured = qEnvironmentVariableIntValue("VRK_DATASERVER_IDLE_EXIT", &valid);
    return valid && configured > 0 ? configured : LocalDataServer::IdleSeconds;
}

bool IsRunning(qint64 pid) {
#if defined(Q_OS_WIN)
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return false;
    }
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
#else
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

} // namespace

std::optional<LocalDataServer::Launch> LocalDataServer::ForServer(const QUrl& server,
                                                                  const QString& programFolder,
                                                                  const QString& logFolder) {
    if (server.scheme() != QLatin1String("http") || !IsLoopbackHost(server.host()) ||
        !SameServer(server, BuiltServer())) {
        return std::nullopt;
    }
#if defined(Q_OS_WIN)
    const QString program = programFolder + QStringLiteral("/vrk-dataserver.exe");
#else
    const QString program = programFolder + QStringLiteral("/vrk-dataserver");
#endif
    const QFileInfo programInfo(program);
    if (!programInfo.isFile() || !programInfo.isExecutable() ||
        !QFileInfo(SeasonFolder(programFolder)).isDir()) {
        return std::nullopt;
    }
    QString host = server.host();
    if (host.contains(QLatin1Char(':'))) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    Launch launch;
    launch.Program = QDir::toNativeSeparators(programInfo.absoluteFilePath());
    launch.Arguments = {QStringLiteral("--listen"),
                        host + QLatin1Char(':') + QString::number(server.port(80)),
                        QStringLiteral("--idle-exit"), QString::number(IdleExitSeconds())};
    launch.LogFile = logFolder + QStringLiteral("/dataserver.log");
    launch.Host = server.host();
    launch.Port = static_cast<quint16>(server.port(80));
    return launch;
}

std::optional<LocalDataServer::Launch> LocalDataServer::ForServer(const QUrl& server) {
    return ForServer(server, QCoreApplication::applicationDirPath(),
                     QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
}

bool LocalDataServer::Start(const Launch& launch, std::chrono::milliseconds deadline) {
    const QFileInfo logInfo(launch.LogFile);
    QDir().mkpath(logInfo.absolutePath());
    if (logInfo.size() > MostLogBytes) {
        QFile::remove(launch.LogFile);
    }

    QProcess process;
    process.setProgram(launch.Program);
    process.setArguments(launch.Arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    // Only the request log is kept: on Windows two handles appending to one file each
    // write at the end they found, so the announcement would be overwritten anyway. Whether
    // the server listens is seen at its address.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(launch.LogFile, QIODevice::Append);
    // Not the program's folder: a running server would keep it from being uninstalled.
    process.setWorkingDirectory(logInfo.absolutePath());
#if defined(Q_OS_WIN)
    process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* arguments) {
        arguments->flags |= CREATE_NO_WINDOW;
        arguments->flags &= ~static_cast<DWORD>(CREATE_NEW_CONSOLE);
    });
#endif
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        return false;
    }

    // The event waited for is a connection taken at the address (ours, or the server of
    // another program that got the port first); the window keeps running meanwhile.
    const QDeadlineTimer until(deadline.count());
    QEventLoop wait;
    QTimer step;
    step.setInterval(20);
    bool answered = false;
    QTcpSocket* probe = nullptr;
    QObject::connect(&step, &QTimer::timeout, &wait, [&] {
        if (probe != nullptr && probe->state() == QAbstractSocket::ConnectedState) {
            answered = true;
            wait.quit();
            return;
        }
        if (!IsRunning(pid) || until.hasExpired()) {
            wait.quit();
            return;
        }
        if (probe == nullptr || probe->state() == QAbstractSocket::UnconnectedState) {
            delete probe;
            probe = new QTcpSocket;
            probe->connectToHost(launch.Host, launch.Port);
        }
    });
    step.start();
    wait.exec();
    if (probe != nullptr && !answered) {
        // A server that ended because another got the port: that one answers.
        answered =
            probe->state() == QAbstractSocket::ConnectedState || probe->waitForConnected(200);
    }
    delete probe;
    return answered;
}

void LocalDataServer::WakeFor(const QString& address) {
    const QUrl server = QtPageFetcher::ConfiguredServer();
    const std::optional<Launch> launch = ForServer(server);
    if (!launch || !address.startsWith(server.toString(QUrl::StripTrailingSlash))) {
        return;
    }
    QTcpSocket probe;
    probe.connectToHost(server.host(), static_cast<quint16>(server.port(80)));
    if (probe.waitForConnected(2000)) {
        return;
    }
    if (probe.error() == QAbstractSocket::ConnectionRefusedError) {
        Start(*launch, std::chrono::seconds(30));
    }
}

} // namespace vrk
