// When the program starts the data server that ships beside it, and when it leaves an
// address alone.

#include "core/support/deployment.h"
#include "desktop/net/local_data_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vrk {
namespace {

#if defined(Q_OS_WIN)
constexpr const char* ServerName = "vrk-dataserver.exe";
constexpr const char* SeasonPath = "share/vrk1920/season-2019-20";
#else
constexpr const char* ServerName = "vrk-dataserver";
constexpr const char* SeasonPath = "../share/vrk1920/season-2019-20";
#endif

QUrl Built() {
    const std::string_view built = BuiltDeployment().DataServer;
    return QUrl(QString::fromUtf8(built.data(), static_cast<qsizetype>(built.size())));
}

// A program folder as the package lays it out: bin/ with the server, the season beside.
struct ProgramFolder {
    QTemporaryDir root;
    QString bin;

    ProgramFolder(bool withServer, bool withSeason) {
        bin = root.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        if (withServer) {
            QFile server(bin + QLatin1Char('/') + QLatin1String(ServerName));
            server.open(QIODevice::WriteOnly);
            server.write("#!/bin/sh\n");
            server.close();
            server.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        if (withSeason) {
            QDir(bin).mkpath(QLatin1String(SeasonPath));
        }
    }
};

TEST(LocalDataServerTest, OnlyTheBuiltInLocalAddressWithAServerBesideIsStarted) {
    const QUrl built = Built();
    ASSERT_TRUE(built.isValid());
    // The deployment default is a local address; the rule is about that one.
    ASSERT_EQ(built.host(), QStringLiteral("127.0.0.1"));

    QUrl withSlash = built;
    withSlash.setPath(built.path() + QLatin1Char('/'));
    QUrl otherPort = built;
    otherPort.setPort(built.port(80) + 1);
    QUrl otherHost = built;
    otherHost.setHost(QStringLiteral("192.0.2.9"));
    QUrl secure = built;
    secure.setScheme(QStringLiteral("https"));
    QUrl otherPath = built;
    otherPath.setPath(QStringLiteral("/vrk"));

    const struct {
        const char* name;
        QUrl server;
        bool withServer;
        bool withSeason;
        bool started;
    } cases[] = {
        {"built-in address, server and season beside", built, true, true, true},
        {"the same with a trailing slash", withSlash, true, true, true},
        {"no server beside the program", built, false, true, false},
        {"a server without its season", built, true, false, false},
        {"another port the user chose", otherPort, true, true, false},
        {"another host", otherHost, true, true, false},
        {"https", secure, true, true, false},
        {"a path on the same host", otherPath, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder(c.withServer, c.withSeason);
        ASSERT_TRUE(folder.root.isValid());
        const auto launch = LocalDataServer::ForServer(c.server, folder.bin,
                                                       folder.root.filePath(QStringLiteral("log")));
        ASSERT_EQ(launch.has_value(), c.started);
        if (!launch) {
            continue;
        }
        EXPECT_EQ(QDir::fromNativeSeparators(launch->Program),
                  folder.bin + QLatin1Char('/') + QLatin1String(ServerName));
        // It listens where the program asks, and ends itself when idle.
        const QStringList expected = {QStringLiteral("--listen"),
                                      QStringLiteral("127.0.0.1:%1").arg(built.port(80)),
                                      QStringLiteral("--idle-exit")};
        ASSERT_EQ(launch->Arguments.size(), 4);
        EXPECT_EQ(launch->Arguments.mid(0, 3), expected);
        EXPECT_GT(launch->Arguments.at(3).toInt(), 0);
        EXPECT_TRUE(launch->LogFile.startsWith(folder.root.filePath(QStringLiteral("log"))));
        EXPECT_EQ(launch->Host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(launch->Port, built.port(80));
    }
}

TEST(LocalDataServerTest, AServerThatCannotStartIsReportedAtOnce) {
    // A server that ends without listening is not waited for until the deadline.
    ProgramFolder folder(true, true);
    ASSERT_TRUE(folder.root.isValid());
    LocalDataServer::Launch launch;
#if defined(Q_OS_WIN)
    launch.Program = QStringLiteral("cmd.exe");
    launch.Arguments = {QStringLiteral("/c"), QStringLiteral("exit 1")};
#else
    launch.Program = QStringLiteral("/bin/sh");
    launch.Arguments = {QStringLiteral("-c"),
                        QStringLiteral("echo 'Datenordner nicht gefunden' >&2; exit 2")};
#endif
    launch.LogFile = folder.root.filePath(QStringLiteral("log/dataserver.log"));
    // An address where nothing listens.
    launch.Host = QStringLiteral("127.0.0.1");
    launch.Port = 9;
    EXPECT_FALSE(LocalDataServer::Start(launch, std::chrono::minutes(10)));
    // What it said is kept for whoever looks.
    QFile log(launch.LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
#if !defined(Q_OS_WIN)
    EXPECT_TRUE(log.readAll().contains("Datenordner nicht gefunden"));
#endif
}

} // namespace
} // namespace vrk
