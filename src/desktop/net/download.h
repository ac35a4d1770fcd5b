#pragma once

// clsDownload: the season text of one league over a plain TCP connection to the data
// server (port 1234), instead of HTTP. Nothing in the program uses it; the season
// download in use is the HTTP protocol.

#include "core/season/league.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <string>

namespace vrk {

class clsWinsock;

class clsDownload : public QObject {
    Q_OBJECT

public:
    // The host of the data server the program asks (VRK_DATA_SERVER or the address it
    // was built with), port DownloadPort.
    explicit clsDownload(QObject* parent = nullptr);
    clsDownload(std::string server, std::int32_t port, QObject* parent = nullptr);
    ~clsDownload() override;

    // The answer for the league, or the empty text when the connection is not made
    // within the time limit, the answer's end is not seen within it, or the index is
    // no league. Lets events run while it waits. A call made meanwhile (from an event)
    // closes this call's connection, and this call gives the empty text.
    std::string GetData(eLiga liga);

    const std::string& Server() const { return server_; }
    std::int32_t Port() const { return port_; }

private:
    enum class Waited { Done, TimedOut, Superseded };

    void socket_Connect();
    void socket_DataArrival(std::int32_t bytesTotal);
    template <typename Condition> Waited WaitUntil(Condition condition, std::uint64_t call);

    clsWinsock* socket_;
    std::string server_;
    std::int32_t port_;

    std::string received_;
    std::size_t lastChunkLength_ = 0;
    bool finished_ = false;
    bool connected_ = false;
    std::chrono::steady_clock::time_point startTime_;
    std::uint64_t call_ = 0; // the running call; an older one has been superseded
};

} // namespace vrk
