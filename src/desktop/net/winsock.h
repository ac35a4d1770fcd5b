#pragma once

// clsWinsock: an event-driven TCP/UDP socket on the user-interface thread. Sockets are
// non-blocking and watched by QSocketNotifier; host names are resolved with QHostInfo.
// Every notification is handled on its own: the object's events are raised one at a
// time, synchronously, and a handler that calls back into the object (Accept during
// ConnectionRequest, GetData during DataArrival) runs before the handling goes on.
// While one of its events runs, the object's own socket is not watched, so a handler
// that lets events run never sees a second event of the same socket inside it.
//
// Wrong calls throw WinsockError (number, description, source "CSocketMaster.<member>");
// failures found while handling a notification set State 9 and raise ErrorEvent.
// An object may be deleted by its own event handlers (deleteLater is the Qt way).

#include "core/net/winsock_data.h"
#include "core/net/winsock_errors.h"
#include "desktop/net/socket_calls.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

class QHostInfo;
class QSocketNotifier;

namespace vrk {

class clsWinsock : public QObject {
    Q_OBJECT

public:
    explicit clsWinsock(QObject* parent = nullptr);
    ~clsWinsock() override;
    clsWinsock(const clsWinsock&) = delete;
    clsWinsock& operator=(const clsWinsock&) = delete;

    // Host name or dotted address to connect or send to. Refused with 40020 for a TCP
    // object that is not closed.
    const std::string& RemoteHost() const { return remoteHost_; }
    void SetRemoteHost(std::string strHost);

    // 0..65535 (else 40014); the same state rule as RemoteHost.
    std::int32_t RemotePort() const { return remotePort_; }
    void SetRemotePort(std::int32_t lngPort);

    // The peer's dotted address, once connected or when a datagram arrived.
    const std::string& RemoteHostIP() const { return remoteHostIP_; }

    // The bound port when there is one, else the requested one. Set only when closed
    // (40020), 0..65535 (40014); 0 lets the system choose.
    std::int32_t LocalPort() const;
    void SetLocalPort(std::int32_t lngPort);

    // Open or listening: the bound address; otherwise the computer's first address.
    std::string LocalIP() const;
    std::string LocalHostName() const;

    std::int32_t State() const { return state_; }

    std::int32_t Protocol() const { return protocol_; }
    void SetProtocol(std::int32_t enmProtocol); // only when closed (40020)

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string strTag) { tag_ = std::move(strTag); }

    // TCP: bytes received and not yet read; UDP: the size of the waiting datagram.
    std::int32_t BytesReceived() const;

    // -1 when there is none.
    std::int32_t SocketHandle() const { return sockets::SocketNumber(socket_); }

    void Connect(std::optional<std::string> remoteHost = std::nullopt,
                 std::optional<std::int32_t> remotePort = std::nullopt);
    void Listen();
    void Bind(std::optional<std::int32_t> localPort = std::nullopt,
              std::optional<std::string> localIP = std::nullopt);
    // Takes over a connection offered by ConnectionRequest, during that event.
    void Accept(std::int32_t requestID);
    void SendData(const SocketData& data);
    // Read into data (see ResultType and ReadLength). False when nothing was taken: a
    // value of a fixed size with too few bytes waiting; data is then left as it was.
    bool GetData(SocketData& data, std::optional<VarType> varType = std::nullopt,
                 std::optional<std::int32_t> maxLen = std::nullopt);
    bool PeekData(SocketData& data, std::optional<VarType> varType = std::nullopt,
                  std::optional<std::int32_t> maxLen = std::nullopt);
    void CloseSck();

signals:
    // The events, named after them ("Event" keeps them apart from the methods
    // CloseSck and Connect).
    void CloseSckEvent();
    void ConnectEvent();
    void ConnectionRequestEvent(std::int32_t requestID);
    void DataArrivalEvent(std::int32_t bytesTotal);
    // Setting *cancelDisplay to false shows the error in a message box.
    void ErrorEvent(std::int16_t number, const std::string& description, std::int32_t scode,
                    const std::string& source, const std::string& helpFile,
                    std::int32_t helpContext, bool* cancelDisplay);
    void SendCompleteEvent();
    void SendProgressEvent(std::int32_t bytesSent, std::int32_t bytesRemaining);

private slots:
    void HostResolved(const QHostInfo& info);

private:
    class Notification;

    bool SocketExists();
    void ProcessOptions();
    void WatchSocket();
    void UpdateNotifiers();
    void DestroySocket();
    void ClearConnection();
    void BindInternal(std::optional<std::int32_t> localPort, std::optional<std::string> localIP);
    void ReadBoundAddress();
    std::optional<std::uint32_t> ResolveIfHostname();
    void ConnectToIP(std::optional<std::uint32_t> address, int error, bool fromCaller);
    void SetState(std::int32_t state) {
        state_ = state;
        UpdateNotifiers();
    }

    void OnReadable();
    void OnWritable();
    void AcceptConnection();
    void FinishConnect();
    void RecvDataToBuffer();
    void UdpDataArrival();
    void SendBufferedData();
    void SendBufferedDataUDP();
    bool RecvData(SocketData& data, std::optional<VarType> varType,
                  std::optional<std::int32_t> maxLen, bool peek, const char* member);

    // State 9 and the Error event; a handler may delete the object.
    void RaiseError(int number, std::string_view description, std::string_view source);
    // RaiseError with a Winsock number and its text.
    void RaiseSocketError(int code, std::string_view source);

    // The incoming connection of a listening object, held by a temporary object until
    // Accept takes it over or the event ends.
    void HoldIncoming(sockets::NativeSocket socket);
    sockets::NativeSocket ReleaseIncoming(std::string& received, std::int32_t& state);

    sockets::NativeSocket socket_ = sockets::InvalidSocket;
    std::int32_t state_ = sckClosed;
    std::int32_t protocol_ = sckTCPProtocol;
    std::string tag_;
    std::string remoteHost_;
    std::int32_t remotePort_ = 0;
    std::string remoteHostIP_;
    std::int32_t requestedLocalPort_ = 0;
    std::int32_t boundLocalPort_ = 0;
    std::string boundLocalAddress_;
    std::string sendBuffer_;
    std::string recvBuffer_;
    std::int32_t sendChunkSize_ = 0;
    std::int32_t recvChunkSize_ = 0;
    std::map<int, int> pendingResolutions_; // lookup id -> purpose (0: Connect)

    std::int64_t bytesSent_ = 0; // since the send buffer was last empty
    bool sending_ = false;       // a send pass is running
    bool writeBlocked_ = false;  // waiting until the network takes more
    bool datagramTaken_ = false; // the DataArrival handler read the datagram

    // Each socket the object opens gets a new number; a handler that closes the socket
    // (and perhaps opens another) ends the handling of the old one's notification.
    std::uint64_t generation_ = 0;
    std::uint64_t busyGeneration_ = 0; // the socket whose event is running; 0: none
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
};

// The module bookkeeping: which object owns which socket, and the connections waiting
// for Accept. Only on the user-interface thread.
namespace basWinsock {
int ObjectCount();
bool IsSocketRegistered(int socket);
bool IsAcceptPending(int socket);
} // namespace basWinsock

} // namespace vrk
