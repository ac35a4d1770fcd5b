#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

namespace vrk {

// The data server that ships beside the program. When the program asks its built-in local
// address and nothing listens there, it starts that server itself, hidden, the way a
// socket unit starts a service on the first request; the server ends itself after
// IdleSeconds without a request, so nothing of it runs for long once nobody asks.
//
// Two copies of the program, or two users of one computer, share whichever server holds
// the port first: a second server cannot listen there (the port is taken exclusively) and
// ends at once, and every program asks the one that listens. The season it serves is the
// same read-only data for all.
class LocalDataServer {
public:
    static constexpr int IdleSeconds = 300;

    struct Launch {
        QString Program;       // vrk-dataserver beside the program
        QStringList Arguments; // --listen HOST:PORT --idle-exit SECONDS
        QString LogFile;       // where its request log goes
        QString Host;          // where it listens, to see it answer
        quint16 Port = 0;
    };

    // What to start for `server`: only for the built-in address on a loopback host, and
    // only when vrk-dataserver and its season lie in the program's folder (an installed
    // or unpacked program, or a build tree). Nothing otherwise: an address the user
    // chose is only ever asked.
    static std::optional<Launch> ForServer(const QUrl& server, const QString& programFolder,
                                           const QString& logFolder);
    // The same for this program's folder and the user's cache folder.
    static std::optional<Launch> ForServer(const QUrl& server);

    // Starts the server hidden, detached from the program, and waits (pending window
    // events run) until its address takes connections (it listens, or another server
    // that got the port first does), it ended, or the deadline passed. True when a
    // server listens there.
    static bool Start(const Launch& launch, std::chrono::milliseconds deadline);

    // For a page opened in the browser: when `address` lies on the built-in local server
    // and nothing listens there, starts it first so the page does not fail.
    static void WakeFor(const QString& address);
};

} // namespace vrk
