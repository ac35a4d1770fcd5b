#include "desktop/net/winsock.h"

#include "desktop/net/socket_calls.h"
#include "desktop/support/qt_text.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace vrk {

namespace basWinsock {
namespace {

struct Module {
    int usageCount = 0;
    std::map<sockets::NativeSocket, clsWinsock*> sockets; // socket -> owning object
    std::map<sockets::NativeSocket, clsWinsock*> accepts; // socket -> temporary object holding it
};

Module& TheModule() {
    static Module module;
    return module;
}

void InitiateProcesses() {
    ++TheModule().usageCount;
}

void FinalizeProcesses() {
    --TheModule().usageCount;
}

void RegisterSocket(sockets::NativeSocket socket, clsWinsock* object) {
    TheModule().sockets[socket] = object;
}

void UnregisterSocket(sockets::NativeSocket socket) {
    TheModule().sockets.erase(socket);
}

void AddAccept(sockets::NativeSocket socket, clsWinsock* object) {
    TheModule().accepts[socket] = object;
}

clsWinsock* TakeAccept(sockets::NativeSocket socket) {
    const auto entry = TheModule().accepts.find(socket);
    if (entry == TheModule().accepts.end()) {
        return nullptr;
    }
    clsWinsock* object = entry->second;
    TheModule().accepts.erase(entry);
    return object;
}

void RemoveAccept(sockets::NativeSocket socket) {
    TheModule().accepts.erase(socket);
}

} // namespace

int ObjectCount() {
    return TheModule().usageCount;
}

bool IsSocketRegistered(int socket) {
    return TheModule().sockets.contains(sockets::SocketFromNumber(socket));
}

bool IsAcceptPending(int socket) {
    return TheModule().accepts.contains(sockets::SocketFromNumber(socket));
}

} // namespace basWinsock

namespace {

// The largest payload of one IPv4 datagram.
constexpr std::int32_t MaxDatagramSize = 65507;

constexpr std::string_view SourcePrefix = "CSocketMaster.";

std::string Source(std::string_view member) {
    return std::string(SourcePrefix) + std::string(member);
}

std::int32_t ToInt32(std::size_t value) {
    constexpr auto limit = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(std::min(value, limit));
}

std::int32_t ToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

bool IsPortNumber(std::int32_t port) {
    return port >= 0 && port <= 65535;
}

// The address of a dotted text "a.b.c.d", in network byte order.
std::optional<std::uint32_t> ParseDotted(const std::string& text) {
    return sockets::ParseIPv4(text);
}

std::string Dotted(std::uint32_t networkOrder) {
    return sockets::FormatIPv4(networkOrder);
}

sockets::Endpoint MakeAddress(std::uint32_t networkOrder, std::int32_t port) {
    return sockets::Endpoint{networkOrder, static_cast<std::uint16_t>(port)};
}

// The first IPv4 address of a resolved host.
std::optional<std::uint32_t> FirstIPv4(const QHostInfo& info) {
    for (const QHostAddress& address : info.addresses()) {
        bool isIPv4 = false;
        const quint32 value = address.toIPv4Address(&isIPv4);
        if (isIPv4) {
            return qToBigEndian(value);
        }
    }
    return std::nullopt;
}

int ResolverError(QHostInfo::HostInfoError error) {
    return error == QHostInfo::HostNotFound ? sckHostNotFound : sckHostNotFoundTryAgain;
}

bool HasSocket(sockets::NativeSocket socket) {
    return socket != sockets::InvalidSocket;
}

// The computer's first address: the first IPv4 address of an interface other than
// loopback, else loopback. Asks no name server, so it never blocks.
std::string GetLocalIP() {
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : addresses) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) {
            return FromQString(address.toString());
        }
    }
    return "127.0.0.1";
}

// The receive buffer of RecvDataToBuffer: one for all objects, which live on one thread.
std::vector<char>& ReceiveChunk(std::size_t size) {
    static std::vector<char> chunk;
    if (chunk.size() < size) {
        chunk.resize(size);
    }
    return chunk;
}

} // namespace

// The handling of one notification of one socket. While it lasts, that socket is not
// watched, so its next notification waits until this one is done even when a handler
// lets events run. Ends early when a handler deletes the object or closes the socket.
class clsWinsock::Notification {
public:
    explicit Notification(clsWinsock& object)
        : object_(&object), generation_(object.generation_), saved_(object.busyGeneration_) {
        object.busyGeneration_ = generation_;
        object.UpdateNotifiers();
    }
    ~Notification() {
        if (object_) {
            object_->busyGeneration_ = saved_;
            object_->UpdateNotifiers();
        }
    }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

private:
    QPointer<clsWinsock> object_;
    std::uint64_t generation_;
    std::uint64_t saved_;
};

clsWinsock::clsWinsock(QObject* parent) : QObject(parent) {
    basWinsock::InitiateProcesses();
}

clsWinsock::~clsWinsock() {
    for (const auto& [lookup, purpose] : pendingResolutions_) {
        QHostInfo::abortHostLookup(lookup);
    }
    pendingResolutions_.clear();
    if (HasSocket(socket_)) {
        DestroySocket();
    }
    basWinsock::FinalizeProcesses();
}

// ---- properties

void clsWinsock::SetRemoteHost(std::string strHost) {
    if (protocol_ == sckTCPProtocol && state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("RemoteHost"));
    }
    remoteHost_ = std::move(strHost);
}

void clsWinsock::SetRemotePort(std::int32_t lngPort) {
    if (protocol_ == sckTCPProtocol && state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("RemotePort"));
    }
    if (!IsPortNumber(lngPort)) {
        throw WinsockError(sckInvalidArg, InvalidArgText, Source("RemotePort"));
    }
    remotePort_ = lngPort;
}

std::int32_t clsWinsock::LocalPort() const {
    return boundLocalPort_ != 0 ? boundLocalPort_ : requestedLocalPort_;
}

void clsWinsock::SetLocalPort(std::int32_t lngPort) {
    if (state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("LocalPort"));
    }
    if (!IsPortNumber(lngPort)) {
        throw WinsockError(sckInvalidArg, InvalidArgText, Source("LocalPort"));
    }
    requestedLocalPort_ = lngPort;
}

std::string clsWinsock::LocalIP() const {
    // A socket bound to every address names none of them.
    if ((state_ == sckOpen || state_ == sckListening) && !boundLocalAddress_.empty() &&
        boundLocalAddress_ != "0.0.0.0") {
        return boundLocalAddress_;
    }
    return GetLocalIP();
}

std::string clsWinsock::LocalHostName() const {
    return FromQString(QHostInfo::localHostName());
}

void clsWinsock::SetProtocol(std::int32_t enmProtocol) {
    if (state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("Protocol"));
    }
    if (enmProtocol != sckTCPProtocol && enmProtocol != sckUDPProtocol) {
        throw WinsockError(sckInvalidArg, InvalidArgText, Source("Protocol"));
    }
    protocol_ = enmProtocol;
}

std::int32_t clsWinsock::BytesReceived() const {
    if (protocol_ == sckTCPProtocol) {
        return ToInt32(recvBuffer_.size());
    }
    return HasSocket(socket_) ? sockets::NextDatagramSize(socket_) : 0;
}

// ---- the socket

bool clsWinsock::SocketExists() {
    if (HasSocket(socket_)) {
        return true;
    }
    const sockets::NativeSocket created = sockets::CreateSocket(
        protocol_ == sckUDPProtocol ? sockets::SocketKind::Datagram : sockets::SocketKind::Stream);
    if (!HasSocket(created)) {
        throw WinsockError::FromCode(sockets::LastError(), Source("SocketExists"));
    }
    socket_ = created;
    ++generation_;
    try {
        ProcessOptions();
    } catch (const WinsockError&) {
        DestroySocket();
        throw;
    }
    basWinsock::RegisterSocket(socket_, this);
    WatchSocket();
    return true;
}

void clsWinsock::ProcessOptions() {
    const auto fail = [] {
        throw WinsockError::FromCode(sockets::LastError(), Source("ProcessOptions"));
    };
    if (protocol_ == sckUDPProtocol) {
        if (!sockets::EnableBroadcast(socket_)) {
            fail();
        }
        recvChunkSize_ = MaxDatagramSize;
        sendChunkSize_ = MaxDatagramSize;
        return;
    }
    const std::optional<int> receiveSize = sockets::ReceiveBufferSize(socket_);
    if (!receiveSize) {
        fail();
    }
    recvChunkSize_ = std::max(*receiveSize, 1);
    const std::optional<int> sendSize = sockets::SendBufferSize(socket_);
    if (!sendSize) {
        fail();
    }
    sendChunkSize_ = std::max(*sendSize, 1);
}

void clsWinsock::WatchSocket() {
    const auto watched = static_cast<qintptr>(socket_);
    readNotifier_ = new QSocketNotifier(watched, QSocketNotifier::Read, this);
    writeNotifier_ = new QSocketNotifier(watched, QSocketNotifier::Write, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &clsWinsock::OnReadable);
    connect(writeNotifier_, &QSocketNotifier::activated, this, &clsWinsock::OnWritable);
    UpdateNotifiers();
}

// What each state waits for: a listening socket for connections, an open UDP socket
// and a connected TCP socket for data, a connecting one for the outcome, a connected
// one with unsent bytes for room to send. Nothing while the socket's event runs.
void clsWinsock::UpdateNotifiers() {
    if (!HasSocket(socket_) || readNotifier_ == nullptr) {
        return;
    }
    bool read = false;
    bool write = false;
    if (busyGeneration_ != generation_) {
        switch (state_) {
        case sckListening:
            read = true;
            break;
        case sckOpen:
            read = protocol_ == sckUDPProtocol;
            break;
        case sckConnecting:
            write = true;
            break;
        case sckConnected:
            read = true;
            write = writeBlocked_;
            break;
        default:
            break;
        }
    }
    readNotifier_->setEnabled(read);
    writeNotifier_->setEnabled(write);
}

void clsWinsock::DestroySocket() {
    // A notifier whose activation is running is deleted once the activation is over.
    const bool inOwnEvent = busyGeneration_ == generation_;
    for (QSocketNotifier** notifier : {&readNotifier_, &writeNotifier_}) {
        if (*notifier != nullptr) {
            (*notifier)->setEnabled(false);
            if (inOwnEvent) {
                (*notifier)->deleteLater();
            } else {
                delete *notifier;
            }
            *notifier = nullptr;
        }
    }
    if (HasSocket(socket_)) {
        basWinsock::UnregisterSocket(socket_);
        sockets::CloseSocket(socket_);
        socket_ = sockets::InvalidSocket;
    }
    ++generation_;
}

void clsWinsock::ClearConnection() {
    boundLocalPort_ = 0;
    boundLocalAddress_.clear();
    remoteHostIP_.clear();
    sendBuffer_.clear();
    recvBuffer_.clear();
    sendChunkSize_ = 0;
    recvChunkSize_ = 0;
    bytesSent_ = 0;
    sending_ = false;
    writeBlocked_ = false;
}

void clsWinsock::ReadBoundAddress() {
    if (const std::optional<sockets::Endpoint> local = sockets::LocalEndpoint(socket_)) {
        boundLocalPort_ = local->port;
        boundLocalAddress_ = Dotted(local->address);
    }
}

void clsWinsock::BindInternal(std::optional<std::int32_t> localPort,
                              std::optional<std::string> localIP) {
    if (state_ == sckOpen) {
        return;
    }
    const std::int32_t port = localPort.value_or(requestedLocalPort_);
    if (!IsPortNumber(port)) {
        throw WinsockError(sckInvalidArg, InvalidArgText, Source("BindInternal"));
    }
    // Without an address the socket takes every address of the computer: bound to one,
    // it would miss datagrams and connections that come in over any other, loopback
    // included, and its connections could only leave over that one.
    std::uint32_t address = sockets::AnyAddress;
    if (localIP && !localIP->empty()) {
        const std::optional<std::uint32_t> parsed = ParseDotted(*localIP);
        if (!parsed) {
            throw WinsockError(sckInvalidArg, InvalidAddressText, Source("BindInternal"));
        }
        address = *parsed;
    }
    if (!sockets::Bind(socket_, MakeAddress(address, port))) {
        throw WinsockError::FromCode(sockets::LastError(), Source("BindInternal"));
    }
    ReadBoundAddress();
}

// ---- methods

void clsWinsock::Connect(std::optional<std::string> remoteHost,
                         std::optional<std::int32_t> remotePort) {
    if (state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("Connect"));
    }
    if (remotePort && (*remotePort < 1 || *remotePort > 65535)) {
        throw WinsockError(sckInvalidArg, InvalidArgText, Source("Connect"));
    }
    if (!remotePort && protocol_ == sckTCPProtocol && remotePort_ == 0) {
        throw WinsockError(sckInvalidArg, InvalidArgText, Source("Connect"));
    }
    if (remoteHost) {
        remoteHost_ = std::move(*remoteHost);
    }
    if (remotePort) {
        remotePort_ = *remotePort;
    }
    const bool created = !HasSocket(socket_);
    try {
        SocketExists();
        if (protocol_ == sckUDPProtocol) {
            BindInternal(requestedLocalPort_, std::nullopt);
            SetState(sckOpen);
            return;
        }
        if (const std::optional<std::uint32_t> address = ResolveIfHostname()) {
            ConnectToIP(address, 0, true);
        }
    } catch (const WinsockError&) {
        // A failed call leaves the object closed, ready for the next attempt.
        if (created) {
            DestroySocket();
            ClearConnection();
        }
        SetState(sckClosed);
        throw;
    }
}

std::optional<std::uint32_t> clsWinsock::ResolveIfHostname() {
    if (const std::optional<std::uint32_t> address = ParseDotted(remoteHost_)) {
        return address;
    }
    SetState(sckResolvingHost);
    // Connected by name: a cancelled lookup with a functor leaks its slot object in Qt 6.
    const int lookup =
        QHostInfo::lookupHost(ToQString(remoteHost_), this, SLOT(HostResolved(QHostInfo)));
    pendingResolutions_[lookup] = 0;
    return std::nullopt;
}

void clsWinsock::HostResolved(const QHostInfo& info) {
    // A lookup cancelled by CloseSck may still report; only the pending ones count.
    const auto pending = pendingResolutions_.find(info.lookupId());
    if (pending == pendingResolutions_.end()) {
        return;
    }
    pendingResolutions_.erase(pending);
    if (state_ != sckResolvingHost) {
        return;
    }
    const Notification notification(*this);
    if (info.error() != QHostInfo::NoError) {
        ConnectToIP(std::nullopt, ResolverError(info.error()), false);
        return;
    }
    const std::optional<std::uint32_t> address = FirstIPv4(info);
    if (!address) {
        ConnectToIP(std::nullopt, sckNoData, false);
        return;
    }
    SetState(sckHostResolved);
    ConnectToIP(address, 0, false);
}

void clsWinsock::ConnectToIP(std::optional<std::uint32_t> address, int error, bool fromCaller) {
    if (error != 0 || !address) {
        RaiseError(error, GetErrorDescription(error), Source("ConnectToIP"));
        return;
    }
    // Only a requested local port needs a bind; otherwise the system picks port and
    // address when connecting.
    if (requestedLocalPort_ != 0) {
        try {
            BindInternal(requestedLocalPort_, std::nullopt);
        } catch (const WinsockError& failure) {
            if (fromCaller) {
                throw;
            }
            RaiseError(failure.Number(), failure.Description(), failure.Source());
            return;
        }
    }
    SetState(sckConnecting);
    if (sockets::StartConnect(socket_, MakeAddress(*address, remotePort_))) {
        return; // the write notifier reports the outcome
    }
    const int code = sockets::LastError();
    if (code == sckAddressNotAvailable && fromCaller) {
        throw WinsockError::FromCode(code, Source("ConnectToIP"));
    }
    RaiseError(code, GetErrorDescription(code), Source("ConnectToIP"));
}

void clsWinsock::Listen() {
    if (state_ != sckClosed && state_ != sckOpen) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("Listen"));
    }
    const bool created = !HasSocket(socket_);
    try {
        SocketExists();
        BindInternal(requestedLocalPort_, std::nullopt);
        if (!sockets::Listen(socket_, 5)) {
            throw WinsockError::FromCode(sockets::LastError(), Source("Listen"));
        }
    } catch (const WinsockError&) {
        if (created) {
            DestroySocket();
            ClearConnection();
            SetState(sckClosed);
        }
        throw;
    }
    SetState(sckListening);
}

void clsWinsock::Bind(std::optional<std::int32_t> localPort, std::optional<std::string> localIP) {
    if (state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("Bind"));
    }
    const bool created = !HasSocket(socket_);
    try {
        SocketExists();
        BindInternal(localPort, std::move(localIP));
    } catch (const WinsockError&) {
        if (created) {
            DestroySocket();
            ClearConnection();
        }
        throw;
    }
    SetState(sckOpen);
}

void clsWinsock::Accept(std::int32_t requestID) {
    if (state_ != sckClosed) {
        throw WinsockError(sckInvalidOp, InvalidOpText, Source("Accept"));
    }
    // Only a connection offered by ConnectionRequest, and only during that event: any
    // other number is another object's socket or no socket of this program at all.
    if (!basWinsock::IsAcceptPending(requestID)) {
        throw WinsockError(sckBadState, BadStateText, Source("Accept"));
    }
    const sockets::NativeSocket incoming = sockets::SocketFromNumber(requestID);
    if (HasSocket(socket_)) {
        DestroySocket();
    }
    ClearConnection();
    clsWinsock* temporary = basWinsock::TakeAccept(incoming);
    std::string received;
    std::int32_t temporaryState = sckConnected;
    protocol_ = sckTCPProtocol;
    socket_ = temporary->ReleaseIncoming(received, temporaryState);
    ++generation_;
    try {
        ProcessOptions();
        const std::optional<sockets::Endpoint> local = sockets::LocalEndpoint(socket_);
        const std::optional<sockets::Endpoint> peer =
            local ? sockets::PeerEndpoint(socket_) : std::nullopt;
        if (!peer) {
            throw WinsockError::FromCode(sockets::LastError(), Source("Accept"));
        }
        boundLocalPort_ = local->port;
        boundLocalAddress_ = Dotted(local->address);
        remotePort_ = peer->port;
        remoteHostIP_ = Dotted(peer->address);
    } catch (const WinsockError&) {
        DestroySocket();
        ClearConnection();
        throw;
    }
    basWinsock::RegisterSocket(socket_, this);
    SetState(sckConnected);
    recvBuffer_ = std::move(received);
    WatchSocket();

    const QPointer<clsWinsock> self(this);
    const std::uint64_t generation = generation_;
    if (!recvBuffer_.empty()) {
        emit DataArrivalEvent(ToInt32(recvBuffer_.size()));
        if (!self || generation_ != generation) {
            return;
        }
    }
    if (temporaryState == sckClosing) {
        SetState(sckClosing);
        emit CloseSckEvent();
    }
}

void clsWinsock::HoldIncoming(sockets::NativeSocket socket) {
    protocol_ = sckTCPProtocol;
    socket_ = socket;
    ++generation_;
    ProcessOptions();
    ReadBoundAddress();
    if (const std::optional<sockets::Endpoint> peer = sockets::PeerEndpoint(socket_)) {
        remotePort_ = peer->port;
        remoteHostIP_ = Dotted(peer->address);
    }
    basWinsock::RegisterSocket(socket_, this);
    SetState(sckConnected);
    WatchSocket();
}

sockets::NativeSocket clsWinsock::ReleaseIncoming(std::string& received, std::int32_t& state) {
    const sockets::NativeSocket socket = socket_;
    received = std::move(recvBuffer_);
    state = state_;
    // Gives the socket away without closing it.
    basWinsock::UnregisterSocket(socket);
    socket_ = sockets::InvalidSocket;
    DestroySocket();
    ClearConnection();
    SetState(sckClosed);
    return socket;
}

void clsWinsock::SendData(const SocketData& data) {
    const std::optional<std::string> bytes = DataToBytes(data);
    if (protocol_ == sckUDPProtocol) {
        if (state_ != sckClosed && state_ != sckOpen) {
            throw WinsockError(sckBadState, BadStateText, Source("SendData"));
        }
    } else if (state_ != sckConnected) {
        throw WinsockError(sckBadState, BadStateText, Source("SendData"));
    }
    if (!bytes) {
        throw WinsockError(sckUnsupported, UnsupportedText, Source("SendData"));
    }
    if (protocol_ == sckUDPProtocol) {
        const bool created = !HasSocket(socket_);
        try {
            SocketExists();
            BindInternal(requestedLocalPort_, std::nullopt);
        } catch (const WinsockError&) {
            if (created) {
                DestroySocket();
                ClearConnection();
            }
            throw;
        }
        SetState(sckOpen);
    }
    if (bytes->empty()) {
        return;
    }
    const bool wasEmpty = sendBuffer_.empty();
    sendBuffer_ += *bytes;
    if (!wasEmpty) {
        return; // already on its way: a pass is running or waits for room
    }
    if (protocol_ == sckUDPProtocol) {
        SendBufferedDataUDP();
    } else {
        SendBufferedData();
    }
}

void clsWinsock::SendBufferedData() {
    if (sending_ || writeBlocked_) {
        return;
    }
    sending_ = true;
    const QPointer<clsWinsock> self(this);
    const std::uint64_t generation = generation_;
    const auto stillHere = [&] { return self && generation_ == generation; };
    bool sentThisPass = false;
    while (!sendBuffer_.empty()) {
        const std::size_t chunk =
            std::min(sendBuffer_.size(), static_cast<std::size_t>(std::max(sendChunkSize_, 1)));
        const std::ptrdiff_t sent = sockets::Send(socket_, sendBuffer_.data(), chunk);
        if (sent >= 0) {
            bytesSent_ += sent;
            sendBuffer_.erase(0, static_cast<std::size_t>(sent));
            sentThisPass = true;
            if (sendBuffer_.empty()) {
                const std::int32_t total = ToInt32(bytesSent_);
                bytesSent_ = 0;
                emit SendProgressEvent(total, 0);
                if (!stillHere()) {
                    return;
                }
                emit SendCompleteEvent();
                if (!stillHere()) {
                    return;
                }
                // Bytes a handler sent meanwhile make a new pass.
                sentThisPass = false;
            }
            continue;
        }
        const int failure = sockets::LastError();
        if (failure == sckInterrupted) {
            continue;
        }
        sending_ = false;
        if (failure == sckWouldBlock) {
            writeBlocked_ = true;
            UpdateNotifiers();
            if (sentThisPass) {
                emit SendProgressEvent(ToInt32(bytesSent_), ToInt32(sendBuffer_.size()));
            }
            return;
        }
        RaiseSocketError(failure, Source("SendBufferedData"));
        return;
    }
    sending_ = false;
}

void clsWinsock::SendBufferedDataUDP() {
    const std::string datagram = std::move(sendBuffer_);
    sendBuffer_.clear();
    std::optional<std::uint32_t> address = ParseDotted(remoteHost_);
    if (!address) {
        if (remoteHost_.empty()) {
            throw WinsockError(sckInvalidArg, InvalidAddressText, Source("SendBufferedDataUDP"));
        }
        const QHostInfo info = QHostInfo::fromName(ToQString(remoteHost_));
        if (info.error() != QHostInfo::NoError) {
            throw WinsockError(sckInvalidArg, InvalidAddressText, Source("SendBufferedDataUDP"));
        }
        address = FirstIPv4(info);
        if (!address) {
            throw WinsockError::FromCode(sckAddressFamilyNotSupported,
                                         Source("SendBufferedDataUDP"));
        }
    }
    if (sockets::SendTo(socket_, datagram.data(), datagram.size(),
                        MakeAddress(*address, remotePort_)) < 0) {
        RaiseSocketError(sockets::LastError(), Source("SendBufferedDataUDP"));
    }
}

bool clsWinsock::GetData(SocketData& data, std::optional<VarType> varType,
                         std::optional<std::int32_t> maxLen) {
    return RecvData(data, varType, maxLen, false, "GetData");
}

bool clsWinsock::PeekData(SocketData& data, std::optional<VarType> varType,
                          std::optional<std::int32_t> maxLen) {
    return RecvData(data, varType, maxLen, true, "PeekData");
}

bool clsWinsock::RecvData(SocketData& data, std::optional<VarType> varType,
                          std::optional<std::int32_t> maxLen, bool peek, const char* member) {
    const bool tcp = protocol_ == sckTCPProtocol;
    int waiting = 0;
    if (tcp) {
        // After the peer closed (8) the bytes it sent before are still there to read.
        if (state_ != sckConnected && state_ != sckClosing) {
            throw WinsockError(sckBadState, BadStateText, Source(member));
        }
    } else {
        waiting = state_ == sckOpen ? sockets::NextDatagramSize(socket_) : 0;
        if (waiting <= 0) {
            throw WinsockError(sckBadState, BadStateText, Source(member));
        }
    }
    const VarType type = ResultType(data, varType);
    const std::size_t available = tcp ? recvBuffer_.size() : static_cast<std::size_t>(waiting);
    const std::optional<std::size_t> length =
        ReadLength(type, available, maxLen, Source("RecvData"));
    if (!length) {
        return false;
    }
    if (tcp) {
        data = BytesToData(type, std::string_view(recvBuffer_).substr(0, *length));
        if (!peek) {
            recvBuffer_.erase(0, *length);
        }
        return true;
    }
    std::string bytes(*length, '\0');
    const std::optional<sockets::Datagram> received =
        sockets::ReceiveFrom(socket_, bytes.data(), bytes.size(), peek);
    if (!received) {
        throw WinsockError::FromCode(sockets::LastError(), Source("RecvData"));
    }
    if (!peek) {
        datagramTaken_ = true;
    }
    remotePort_ = received->sender.port;
    remoteHostIP_ = Dotted(received->sender.address);
    remoteHost_.clear();
    bytes.resize(received->length);
    SocketData value = BytesToData(type, bytes);
    if (std::holds_alternative<std::monostate>(value)) {
        return false;
    }
    data = std::move(value);
    if (received->truncated) {
        throw WinsockError::FromCode(sckMsgTooBig, Source("RecvData"));
    }
    return true;
}

void clsWinsock::CloseSck() {
    for (const auto& [lookup, purpose] : pendingResolutions_) {
        QHostInfo::abortHostLookup(lookup);
    }
    pendingResolutions_.clear();
    // Also without a socket (a failed creation leaves State 9), so the object can
    // always be used again.
    if (HasSocket(socket_)) {
        DestroySocket();
    }
    ClearConnection();
    SetState(sckClosed);
}

// ---- notifications

void clsWinsock::OnReadable() {
    const Notification notification(*this);
    switch (state_) {
    case sckListening:
        AcceptConnection();
        break;
    case sckOpen:
        if (protocol_ == sckUDPProtocol) {
            UdpDataArrival();
        }
        break;
    case sckConnected:
        RecvDataToBuffer();
        break;
    default:
        break;
    }
}

void clsWinsock::OnWritable() {
    const Notification notification(*this);
    if (state_ == sckConnecting) {
        FinishConnect();
    } else if (state_ == sckConnected && writeBlocked_) {
        writeBlocked_ = false;
        SendBufferedData();
    }
}

void clsWinsock::AcceptConnection() {
    sockets::Endpoint peer;
    const sockets::NativeSocket incoming = sockets::Accept(socket_, peer);
    if (!HasSocket(incoming)) {
        const int failure = sockets::LastError();
        // Gone before it was taken: Windows says reset where other systems say aborted.
        if (failure == sckWouldBlock || failure == sckInterrupted ||
            failure == sckConnectionAborted || failure == sckConnectionReset) {
            return;
        }
        RaiseSocketError(failure, Source("PostSocket"));
        return;
    }
    // Not a child of this object: a handler may delete the listener during the event.
    const auto temporary = std::make_unique<clsWinsock>();
    try {
        temporary->HoldIncoming(incoming);
    } catch (const WinsockError& failure) {
        RaiseError(failure.Number(), failure.Description(), Source("PostSocket"));
        return; // the temporary object closes the connection
    }
    basWinsock::AddAccept(incoming, temporary.get());

    const std::string savedHost = remoteHost_;
    const std::int32_t savedPort = remotePort_;
    const std::string savedHostIP = remoteHostIP_;
    remotePort_ = peer.port;
    remoteHostIP_ = Dotted(peer.address);
    remoteHost_ = remoteHostIP_;
    const QPointer<clsWinsock> self(this);
    emit ConnectionRequestEvent(sockets::SocketNumber(incoming));
    if (self && state_ == sckListening) {
        remoteHost_ = savedHost;
        remotePort_ = savedPort;
        remoteHostIP_ = savedHostIP;
    }
    // Not taken over: the temporary object closes it as it goes.
    basWinsock::RemoveAccept(incoming);
}

void clsWinsock::FinishConnect() {
    if (const int error = sockets::PendingError(socket_); error != 0) {
        RaiseSocketError(error, Source("PostSocket"));
        return;
    }
    const std::optional<sockets::Endpoint> peer = sockets::PeerEndpoint(socket_);
    if (!peer) {
        RaiseSocketError(sockets::LastError(), Source("PostSocket"));
        return;
    }
    remotePort_ = peer->port;
    remoteHostIP_ = Dotted(peer->address);
    ReadBoundAddress();
    SetState(sckConnected);
    emit ConnectEvent();
}

void clsWinsock::RecvDataToBuffer() {
    const auto size = static_cast<std::size_t>(std::max(recvChunkSize_, 1));
    std::vector<char>& chunk = ReceiveChunk(size);
    const std::ptrdiff_t received = sockets::Receive(socket_, chunk.data(), size);
    if (received > 0) {
        recvBuffer_.append(chunk.data(), static_cast<std::size_t>(received));
        emit DataArrivalEvent(ToInt32(recvBuffer_.size()));
        return;
    }
    if (received == 0) {
        SetState(sckClosing);
        emit CloseSckEvent();
        return;
    }
    const int failure = sockets::LastError();
    if (failure == sckWouldBlock || failure == sckInterrupted) {
        return;
    }
    RaiseSocketError(failure, Source("RecvDataToBuffer"));
}

void clsWinsock::UdpDataArrival() {
    const int waiting = sockets::NextDatagramSize(socket_);
    datagramTaken_ = false;
    const QPointer<clsWinsock> self(this);
    const std::uint64_t generation = generation_;
    if (waiting > 0) {
        emit DataArrivalEvent(waiting);
        if (!self || generation_ != generation) {
            return;
        }
    }
    // Drop the announced datagram when the handler left it, so that it is not
    // announced forever; one the handler read is gone already, and the next one waits
    // for its own notification.
    if (!datagramTaken_ && state_ == sckOpen) {
        char byte = 0;
        [[maybe_unused]] const std::ptrdiff_t dropped = sockets::Receive(socket_, &byte, 1);
    }
}

void clsWinsock::RaiseSocketError(int code, std::string_view source) {
    RaiseError(code, GetErrorDescription(code), source);
}

void clsWinsock::RaiseError(int number, std::string_view description, std::string_view source) {
    SetState(sckError);
    bool cancelDisplay = true;
    const std::string text(description);
    const std::string sourceText(source);
    emit ErrorEvent(static_cast<std::int16_t>(number), text, 0, sourceText, std::string(), 0,
                    &cancelDisplay);
    if (!cancelDisplay) {
        QMessageBox box(QMessageBox::Warning, ToQString(sourceText), ToQString(text),
                        QMessageBox::Ok);
        box.exec();
    }
}

} // namespace vrk
