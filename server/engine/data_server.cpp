#include "engine/data_server.h"

#include "answers/answer_store.h"
#include "engine/event_loop.h"
#include "engine/platform.h"
#include "log/request_log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>
#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vrk {
namespace {

constexpr std::size_t MostLoops = 64;

// A socket as the system names it: a descriptor on POSIX systems, a handle on Windows.
using NativeSocket = engine::Tcp::acceptor::native_handle_type;

#if defined(_WIN32)
const NativeSocket NoSocket = INVALID_SOCKET;
using AddressLength = int;
void CloseSocket(NativeSocket socket) {
    ::closesocket(socket);
}
#else
constexpr NativeSocket NoSocket = -1;
using AddressLength = socklen_t;
void CloseSocket(NativeSocket socket) {
    ::close(socket);
}
#endif

int BoundPort(NativeSocket socket, int* family = nullptr) {
    sockaddr_storage address{};
    AddressLength length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    if (family != nullptr) {
        *family = address.ss_family;
    }
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return -1;
}

// A listening stream socket on the first address of host that takes it, or NoSocket.
NativeSocket ListenOn(const std::string& host, int port, int backlog) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return NoSocket;
    }
    const std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
#if defined(_WIN32)
        // Exclusive: on Windows SO_REUSEADDR would let a second server take the port.
        const NativeSocket socket =
            ::WSASocketW(address->ai_family, address->ai_socktype, address->ai_protocol, nullptr, 0,
                         WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
        if (socket == NoSocket) {
            continue;
        }
        const BOOL on = TRUE;
        ::setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
                     sizeof on);
        const auto addressLength = static_cast<int>(address->ai_addrlen);
#else
        const NativeSocket socket =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (socket == NoSocket) {
            continue;
        }
        // Not SO_REUSEPORT: a second server on the same port must fail, not share it.
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const auto addressLength = address->ai_addrlen;
#endif
        if (::bind(socket, address->ai_addr, addressLength) == 0 &&
            ::listen(socket, backlog) == 0) {
            return socket;
        }
        CloseSocket(socket);
    }
    return NoSocket;
}

bool IsListeningStream(NativeSocket socket) {
    int type = 0;
    int listening = 0;
    AddressLength length = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0 ||
        type != SOCK_STREAM) {
        return false;
    }
    length = sizeof listening;
    return ::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening),
                        &length) == 0 &&
           listening != 0;
}

struct Listening {
    NativeSocket Socket = NoSocket;
    DataServer::Service Serves = DataServer::Service::Http;
};

} // namespace

struct DataServer::Impl {
    Impl(std::filesystem::path dataFolder, LogSink logSink, ServerLimits serverLimits,
         std::filesystem::path webFolder)
        : log(std::move(logSink)), limits(serverLimits),
          store(std::move(dataFolder), std::move(webFolder)), http{store, log, limits.Http},
          tcp{store, log, limits.Tcp}, status{store, log, limits.Http, true},
          httpCount(limits.MaxConnections, limits.MaxConnectionsPerAddress),
          tcpCount(limits.Tcp.MaxConnections, 0) {}

    ~Impl() {
        for (const Listening& socket : sockets) {
            if (socket.Socket != NoSocket) {
                CloseSocket(socket.Socket);
            }
        }
    }

    void Watch(std::stop_token stop);
    void MakeForms(std::stop_token stop);
    void LogFolderProblems();
    int Add(NativeSocket socket, Service service);

    LogSink log;
    ServerLimits limits;
    AnswerStore store;
    HttpContext http;
    TcpContext tcp;
    HttpContext status;
    engine::ConnectionCount httpCount;
    engine::ConnectionCount tcpCount;
    std::vector<Listening> sockets;

    std::mutex loopsMutex; // Stop against Run setting the loops up
    std::vector<std::unique_ptr<engine::Loop>> loops;
    bool stopRequested = false;
    std::atomic<bool> running = false;

    std::mutex watchMutex;
    std::condition_variable_any watchWake;
    bool formsDue = false; // guarded by watchMutex: new answers to make the forms of
    std::condition_variable_any formsWake;
    std::jthread former;  // makes the compressed forms once the server listens
    std::jthread watcher; // last: stops before the members it uses go
};

int DataServer::Impl::Add(NativeSocket socket, Service service) {
    if (socket == NoSocket) {
        return -1;
    }
    const int port = BoundPort(socket);
    if (port < 0 || !IsListeningStream(socket)) {
        CloseSocket(socket);
        return -1;
    }
    sockets.push_back({socket, service});
    return port;
}

void DataServer::Impl::Watch(std::stop_token stop) {
    bool trimPending = false;
    LogFolderProblems();
    std::unique_lock lock(watchMutex);
    while (!stop.stop_requested()) {
        // Only a stop request wakes the wait early.
        watchWake.wait_for(lock, stop, limits.ReloadInterval, [] { return false; });
        if (stop.stop_requested()) {
            break;
        }
        lock.unlock();
        if (trimPending) {
            // The answers a reload replaced are gone by now (a request holds them for
            // microseconds); their megabytes go back to the system instead of staying in
            // the heap until the next reload.
            platform::ReleaseFreeMemory();
            trimPending = false;
        }
        if (store.Refresh()) {
            log(TimedLogLine(LocalTimeNow(),
                             "Daten neu gelesen / data reloaded: " + store.DataFolder().string()));
            trimPending = true;
            {
                const std::lock_guard formsLock(watchMutex);
                formsDue = true;
            }
            formsWake.notify_all();
        }
        LogFolderProblems();
        lock.lock();
    }
}

// The compressed forms are made after the server answers: until a form exists, requests
// get one they accept that does. A pass for answers that a reload replaced stops early;
// the next pass takes over what the new answers kept.
void DataServer::Impl::MakeForms(std::stop_token stop) {
    bool first = true;
    while (!stop.stop_requested()) {
        const std::shared_ptr<const Answers> answers = store.Current();
        const auto started = std::chrono::steady_clock::now();
        const bool made = MakeCompressedForms(
            *answers, [&] { return stop.stop_requested() || store.Current() != answers; });
        if (made && first) {
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            log(TimedLogLine(LocalTimeNow(),
                             "komprimierte Formen fertig / compressed forms made: " +
                                 std::to_string(took.count()) + " ms"));
            first = false;
        }
        std::unique_lock lock(watchMutex);
        formsWake.wait(lock, stop, [&] { return formsDue || store.Current() != answers; });
        formsDue = false;
    }
}

void DataServer::Impl::LogFolderProblems() {
    for (const std::string& text : store.TakeLogTexts()) {
        log(TimedLogLine(LocalTimeNow(), text));
    }
}

DataServer::DataServer(std::filesystem::path dataFolder, LogSink log, ServerLimits limits,
                       std::filesystem::path webFolder)
    : impl_(std::make_unique<Impl>(std::move(dataFolder), std::move(log), limits,
                                   std::move(webFolder))) {
    impl_->watcher =
        std::jthread([impl = impl_.get()](std::stop_token stop) { impl->Watch(stop); });
}

DataServer::~DataServer() {
    Stop();
    impl_->former.request_stop();
    impl_->watcher.request_stop();
}

int DataServer::Bind(const std::string& host, int port) {
    return impl_->Add(ListenOn(host, port, impl_->limits.ListenBacklog), Service::Http);
}

int DataServer::BindTcp(const std::string& host, int port) {
    return impl_->Add(ListenOn(host, port, impl_->limits.ListenBacklog), Service::Tcp);
}

int DataServer::BindStatus(const std::string& host, int port) {
    return impl_->Add(ListenOn(host, port, impl_->limits.ListenBacklog), Service::Status);
}

int DataServer::Adopt(int descriptor, Service service) {
    return impl_->Add(static_cast<NativeSocket>(descriptor), service);
}

void DataServer::SetBaseAddress(std::string baseAddress) {
    impl_->store.SetBaseAddress(std::move(baseAddress));
}

bool DataServer::Run() {
    Impl& impl = *impl_;
    if (impl.sockets.empty()) {
        return false;
    }
    std::size_t count = impl.limits.Loops;
    if (count == 0) {
        count = std::max(1u, std::thread::hardware_concurrency());
    }
    count = std::min(count, MostLoops);
#if defined(_WIN32)
    // A Windows socket belongs to one completion port, so one loop takes every
    // connection there.
    count = 1;
#endif
    {
        const std::lock_guard lock(impl.loopsMutex);
        for (std::size_t k = 0; k < count; ++k) {
            auto loop = std::make_unique<engine::Loop>(impl.limits.SweepInterval);
            for (Listening& socket : impl.sockets) {
                int family = AF_INET;
                BoundPort(socket.Socket, &family);
#if defined(_WIN32)
                // The one loop takes the socket itself.
                const NativeSocket own = socket.Socket;
                socket.Socket = NoSocket;
#else
                // Every loop waits on the same listening socket; whichever wakes first
                // takes the connection.
                const NativeSocket own = ::dup(socket.Socket);
#endif
                boost::system::error_code error;
                engine::Tcp::acceptor acceptor(loop->Io());
                acceptor.assign(family == AF_INET6 ? engine::Tcp::v6() : engine::Tcp::v4(), own,
                                error);
                if (error) {
                    CloseSocket(own);
                    continue;
                }
                if (socket.Serves == Service::Tcp) {
                    loop->Listen(std::move(acceptor), impl.tcpCount,
                                 [&impl](engine::Loop& on, engine::Tcp::socket&& accepted,
                                         engine::CountedSlot&& slot) {
                                     StartTcpSession(on, std::move(accepted), std::move(slot),
                                                     impl.tcp);
                                 });
                } else {
                    const HttpContext& context =
                        socket.Serves == Service::Status ? impl.status : impl.http;
                    loop->Listen(std::move(acceptor), impl.httpCount,
                                 [&context](engine::Loop& on, engine::Tcp::socket&& accepted,
                                            engine::CountedSlot&& slot) {
                                     StartHttpSession(on, std::move(accepted), std::move(slot),
                                                      context);
                                 });
                }
            }
            if (impl.stopRequested) {
                loop->Stop();
            }
            impl.loops.push_back(std::move(loop));
        }
        impl.running = true;
    }
    if (!impl.former.joinable()) {
        impl.former = std::jthread(
            [implPointer = impl_.get()](std::stop_token stop) { implPointer->MakeForms(stop); });
    }
    {
        std::vector<std::jthread> threads;
        for (std::size_t k = 1; k < impl.loops.size(); ++k) {
            threads.emplace_back([loop = impl.loops[k].get()] { loop->Run(); });
        }
        impl.loops.front()->Run();
    }
    const std::lock_guard lock(impl.loopsMutex);
    impl.running = false;
    impl.loops.clear();
    return true;
}

bool DataServer::IsRunning() const {
    return impl_->running;
}

void DataServer::Stop() {
    const std::lock_guard lock(impl_->loopsMutex);
    impl_->stopRequested = true;
    for (const auto& loop : impl_->loops) {
        loop->Stop();
    }
}

} // namespace vrk
