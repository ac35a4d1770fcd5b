#include "desktop/net/download.h"

#include "core/net/socket_download.h"
#include "desktop/net/qt_page_fetcher.h"
#include "desktop/net/winsock.h"
#include "desktop/support/qt_text.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace vrk {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Wakes the waiting loop so that it sees the time limit pass when nothing else happens.
constexpr std::chrono::milliseconds WakeInterval{50};

} // namespace

clsDownload::clsDownload(QObject* parent)
    : clsDownload(FromQString(QtPageFetcher::ConfiguredServer().host()), DownloadPort, parent) {}

clsDownload::clsDownload(std::string server, std::int32_t port, QObject* parent)
    : QObject(parent), socket_(new clsWinsock(this)), server_(std::move(server)), port_(port) {
    connect(socket_, &clsWinsock::ConnectEvent, this, &clsDownload::socket_Connect);
    connect(socket_, &clsWinsock::DataArrivalEvent, this, &clsDownload::socket_DataArrival);
}

clsDownload::~clsDownload() {
    if (socket_->State() != sckClosed) {
        socket_->CloseSck();
    }
}

template <typename Condition>
clsDownload::Waited clsDownload::WaitUntil(Condition condition, std::uint64_t call) {
    const QPointer<clsDownload> self(this);
    QTimer wake;
    wake.start(WakeInterval);
    for (;;) {
        if (call != call_) {
            return Waited::Superseded;
        }
        if (condition()) {
            return Waited::Done;
        }
        if (DownloadWaitExpired(startTime_, SteadyClock::now())) {
            return Waited::TimedOut;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (!self) {
            return Waited::Superseded; // deleted by an event handler
        }
    }
}

std::string clsDownload::GetData(eLiga liga) {
    const std::string request = DownloadRequest(liga);
    if (request.empty()) {
        return {};
    }
    const std::uint64_t call = ++call_;
    if (socket_->State() != sckClosed) {
        socket_->CloseSck();
    }
    lastChunkLength_ = 0;
    received_.clear();
    finished_ = false;
    connected_ = false;
    startTime_ = SteadyClock::now();

    bool answered = false;
    try {
        socket_->Connect(server_, port_);
        Waited waited = WaitUntil([this] { return connected_; }, call);
        if (waited == Waited::Superseded) {
            return {};
        }
        startTime_ = SteadyClock::now();
        if (connected_) {
            socket_->SendData(request);
            waited = WaitUntil([this] { return finished_; }, call);
            if (waited == Waited::Superseded) {
                return {};
            }
            answered = waited == Waited::Done;
        }
    } catch (const WinsockError&) {
        // A refused call ends like every other failure, with the empty text.
        answered = false;
    }
    std::string result = answered ? std::move(received_) : std::string();
    received_.clear();
    socket_->CloseSck();
    return result;
}

void clsDownload::socket_Connect() {
    connected_ = true;
}

void clsDownload::socket_DataArrival([[maybe_unused]] std::int32_t bytesTotal) {
    SocketData piece = std::string();
    try {
        socket_->GetData(piece, vbString);
    } catch (const WinsockError&) {
        return;
    }
    // Bytes after the end are no part of the answer.
    if (finished_) {
        return;
    }
    const std::string& text = std::get<std::string>(piece);
    received_ += text;
    if (EndsAnswer(text.size(), lastChunkLength_)) {
        finished_ = true;
    }
    lastChunkLength_ = text.size();
}

} // namespace vrk
