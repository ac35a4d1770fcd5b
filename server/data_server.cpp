/*
 * Runs the HTTP data server on cpp-httplib, with an optional plain TCP answer server, around one
 * AnswerStore. Configure sets the limits and handlers: every GET and HEAD goes through Answer,
 * which takes one answer set from the store and copies its reply into the library's response,
 * while the library's own error answers get a page and a log line from the error handler. A
 * watcher thread refreshes the store every ReloadInterval until it is stopped. Bind and BindTcp
 * come before Run, which serves HTTP on the calling thread and TCP on a second one until Stop.
 */
#include "data_server.h"

#include "answer_store.h"
#include "request_log.h"
#include "tcp_server.h"

#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <optional>
#include <stop_token>
#include <sys/socket.h>
#include <thread>
#include <utility>

namespace vrk {
namespace {

std::optional<std::string> HeaderOf(const httplib::Request& request, const char* name) {
    // Checked first so an absent header is nothing rather than an empty value.
    if (!request.has_header(name)) {
        return std::nullopt;
    }
    return request.get_header_value(name);
}

std::optional<std::string> AgentOf(const httplib::Request& request) {
    return HeaderOf(request, "User-Agent");
}

} // namespace

struct DataServer::Impl {
    Impl(std::filesystem::path dataFolder, LogSink logSink, ServerLimits serverLimits,
         std::filesystem::path webFolder)
        : log(std::move(logSink)), limits(serverLimits),
          store(std::move(dataFolder), std::move(webFolder)) {}

    void Configure();
    void Answer(const httplib::Request& request, httplib::Response& response);
    void Watch(std::stop_token stop);

    LogSink log;
    ServerLimits limits;
    AnswerStore store;
    httplib::Server http;
    int listeningSocket = -1;
    std::unique_ptr<TcpAnswerServer> tcp;
    std::mutex watchMutex;
    std::condition_variable_any watchWake;
    std::jthread watcher; // last: stops before the members it uses go
};

void DataServer::Impl::Configure() {
    // Every connection is served on a pool of WorkerThreads threads.
    const std::size_t threads = limits.WorkerThreads;
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Without it every answer waits for the client's delayed acknowledgement.
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(limits.KeepAliveMaxCount);
    http.set_keep_alive_timeout(limits.KeepAliveTimeoutSeconds);
    http.set_read_timeout(limits.ReadTimeoutSeconds);
    http.set_write_timeout(limits.WriteTimeoutSeconds);
    http.set_payload_max_length(limits.PayloadMaxLength);
    // Replaces the library's default, which also sets SO_REUSEPORT and would let a second
    // server share the port unnoticed.
    http.set_socket_options([this](socket_t sock) {
        const int on = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // Kept so Bind can call listen on the socket again with the longer backlog.
        listeningSocket = sock;
    });

    // Every GET and HEAD is answered here, before the library's own routing.
    http.set_pre_routing_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            // Unhandled leaves other methods to the library, whose answers then pass through the
            // error handler.
            if (request.method != "GET" && request.method != "HEAD") {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            Answer(request, response);
            return httplib::Server::HandlerResponse::Handled;
        });

    // Answers the library gives itself (malformed request, other methods, too long):
    // they have no body yet; those from Answer always have one.
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& request, httplib::Response& response) {
            // A response with a body came from Answer, a 404 page for example, and is already
            // logged; it is left as it is.
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            // 404 and 405 get the not-found page, every other error the bad-request page.
            const bool notFound = response.status == 404 || response.status == 405;
            const std::string_view page = notFound ? NotFoundPage() : BadRequestPage();
            response.set_content(page.data(), page.size(), std::string(PageContentType));
            log(RequestLogLine(LocalTimeNow(), request.target,
                               notFound ? AnswerKind::NotFound : AnswerKind::BadRequest,
                               AgentOf(request)));
            return httplib::Server::HandlerResponse::Handled;
        }));
}

void DataServer::Impl::Answer(const httplib::Request& request, httplib::Response& response) {
    const std::optional<std::string> agent = AgentOf(request);
    const std::optional<std::string> ifNoneMatch = HeaderOf(request, "If-None-Match");
    const std::optional<std::string> ifModifiedSince = HeaderOf(request, "If-Modified-Since");
    // One copy per request: the whole answer comes from one answer set.
    const std::shared_ptr<const Answers> answers = store.Current();
    const Reply reply = AnswerRequest(*answers, request.path, request.params,
                                      {agent, ifNoneMatch, ifModifiedSince});
    response.status = reply.Status;
    // ExtraHeaders holds "Name: value" lines separated by CRLF; a line without ": " is skipped,
    // and the last line needs no CRLF.
    for (std::string_view lines = reply.ExtraHeaders; !lines.empty();) {
        const std::size_t end = lines.find("\r\n");
        const std::string_view line = lines.substr(0, end);
        const std::size_t colon = line.find(": ");
        if (colon != std::string_view::npos) {
            response.set_header(std::string(line.substr(0, colon)),
                                std::string(line.substr(colon + 2)));
        }
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 2);
    }
    // A 304 carries no body, but its headers are still set.
    if (reply.Status != 304) {
        response.set_content(reply.Body.data(), reply.Body.size(), std::string(reply.ContentType));
    }
    // Logged with the raw target, query included, once the response is filled.
    log(RequestLogLine(LocalTimeNow(), request.target, reply.Kind, agent));
}

void DataServer::Impl::Watch(std::stop_token stop) {
    std::unique_lock lock(watchMutex);
    while (!stop.stop_requested()) {
        // Only a stop request wakes the wait early.
        watchWake.wait_for(lock, stop, limits.ReloadInterval, [] { return false; });
        if (stop.stop_requested()) {
            break;
        }
        // The mutex is released for the refresh and its log line and taken again before the next
        // wait.
        lock.unlock();
        // Only a refresh that reports true is logged.
        if (store.Refresh()) {
            log(TimedLogLine(LocalTimeNow(),
                             "Daten neu gelesen / data reloaded: " + store.DataFolder().string()));
        }
        lock.lock();
    }
}

DataServer::DataServer(std::filesystem::path dataFolder, LogSink log, ServerLimits limits,
                       std::filesystem::path webFolder)
    : impl_(std::make_unique<Impl>(std::move(dataFolder), std::move(log), limits,
                                   std::move(webFolder))) {
    // Configured before the watcher starts; the watcher holds the raw Impl pointer, and as Impl's
    // last member it is stopped and joined before the rest of Impl goes.
    impl_->Configure();
    impl_->watcher =
        std::jthread([impl = impl_.get()](std::stop_token stop) { impl->Watch(stop); });
}

DataServer::~DataServer() {
    // Stop ends the listening of HTTP and TCP; the watcher is asked to stop here and is joined
    // when Impl is destroyed.
    Stop();
    impl_->watcher.request_stop();
}

int DataServer::Bind(const std::string& host, int port) {
    // Port 0 takes any free port and returns it; otherwise the given port, or -1 when binding
    // fails.
    const int bound = port == 0 ? impl_->http.bind_to_any_port(host)
                                : (impl_->http.bind_to_port(host, port) ? port : -1);
    // Listening again on the socket only sets the longer queue: 100 clients connecting
    // at once would overflow 5 places, and their connections would wait for
    // retransmissions of seconds.
    if (bound >= 0 && impl_->listeningSocket >= 0 &&
        ::listen(impl_->listeningSocket, impl_->limits.ListenBacklog) != 0) {
        return -1;
    }
    return bound;
}

int DataServer::BindTcp(const std::string& host, int port) {
    if (!impl_->tcp) {
        impl_->tcp = std::make_unique<TcpAnswerServer>(impl_->store, impl_->log);
    }
    return impl_->tcp->Bind(host, port);
}

bool DataServer::Run() {
    std::thread tcpThread;
    if (impl_->tcp) {
        // TCP answers on its own thread while HTTP listens on this one; when HTTP listening ends,
        // TCP is stopped and joined, so Run returns only with both ended.
        tcpThread = std::thread([tcp = impl_->tcp.get()] { tcp->Run(); });
    }
    const bool listened = impl_->http.listen_after_bind();
    if (tcpThread.joinable()) {
        impl_->tcp->Stop();
        tcpThread.join();
    }
    return listened;
}

bool DataServer::IsRunning() const {
    return impl_->http.is_running();
}

void DataServer::Stop() {
    // Stopping HTTP ends Run, which then stops TCP itself; TCP is stopped here as well so it ends
    // also when Run is not running.
    impl_->http.stop();
    if (impl_->tcp) {
        impl_->tcp->Stop();
    }
}

} // namespace vrk
