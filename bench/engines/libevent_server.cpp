// vrk_libevent_server --data DIR --listen HOST:PORT [--loops N]: the data server's HTTP
// side on libevent's evhttp, one event loop (or N on threads of their own), as the
// second engine of the engine comparison in bench/figures.py --engines. Same answers,
// reload and request log as vrk-dataserver; not shipped.
//
// What evhttp 2.1 gives: a read/write timeout per connection (evhttp_set_timeout_tv),
// re-armed by every byte, which is also the keep-alive idle timeout; caps on header
// size and body size; the allowed methods. What it does not give: a deadline for the
// whole request header (a client trickling one byte a second within the timeout is
// kept for ever; 2.2's evhttp_set_newreqcb would let a timer do it), a cap on
// connections in all (2.2: evhttp_set_max_connections), a cap on the header count
// apart from the size, and finishing answers in flight on SIGTERM (the loop just ends).

#include "answers/answer_store.h"
#include "answers/answers.h"
#include "log/request_log.h"
#include "options.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <event2/buffer.h>
#include <event2/event.h>
#include <event2/http.h>
#include <event2/keyvalq_struct.h>
#include <event2/listener.h>
#include <event2/thread.h>
#include <event2/util.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Read and write timeout of a connection, also its keep-alive idle time.
constexpr timeval ConnectionTimeout{10, 0};
constexpr ev_ssize_t MaxHeaderBytes = 8 * 1024;
constexpr ev_ssize_t MaxBodyBytes = 1024; // requests carry no body
constexpr int ListenBacklog = 1024;
constexpr timeval ReloadInterval{0, 500 * 1000};

struct Engine {
    explicit Engine(std::filesystem::path folder) : store(std::move(folder)) {}
    vrk::AnswerStore store;
};

void WriteLogLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The answer logic's entry, in one place: what it takes of the request may grow from the
// agent alone to more headers.
vrk::Reply ReplyTo(const vrk::Answers& answers, evhttp_request* request, std::string_view path,
                   const vrk::QueryParameters& query, std::optional<std::string_view>& agent) {
    const auto find = [request](const char* name) {
        const char* value = evhttp_find_header(evhttp_request_get_input_headers(request), name);
        return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
    };
    agent = find("User-Agent");
    return vrk::AnswerRequest(answers, path, query,
                              {agent, find("If-None-Match"), find("If-Modified-Since")});
}

const char* ReasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    default:
        return "Not Found";
    }
}

// The decoded path and query of the request; nothing when malformed.
std::optional<std::pair<std::string, vrk::QueryParameters>> Target(evhttp_request* request) {
    const evhttp_uri* uri = evhttp_request_get_evhttp_uri(request);
    const char* rawPath = uri != nullptr ? evhttp_uri_get_path(uri) : nullptr;
    if (rawPath == nullptr) {
        return std::nullopt;
    }
    std::size_t length = 0;
    char* decoded = evhttp_uridecode(rawPath, 0, &length);
    if (decoded == nullptr) {
        return std::nullopt;
    }
    std::pair<std::string, vrk::QueryParameters> target{std::string(decoded, length), {}};
    std::free(decoded);
    const char* rawQuery = evhttp_uri_get_query(uri);
    if (rawQuery == nullptr) {
        return target;
    }
    evkeyvalq pairs{};
    if (evhttp_parse_query_str(rawQuery, &pairs) != 0) {
        evhttp_clear_headers(&pairs);
        return std::nullopt;
    }
    for (const evkeyval* pair = pairs.tqh_first; pair != nullptr; pair = pair->next.tqe_next) {
        target.second.emplace(pair->key, pair->value);
    }
    evhttp_clear_headers(&pairs);
    return target;
}

void Answer(evhttp_request* request, void* context) {
    Engine& engine = *static_cast<Engine*>(context);
    // Held until the body has gone out: the body is sent from the answers without a copy.
    auto answers = std::make_unique<std::shared_ptr<const vrk::Answers>>(engine.store.Current());
    std::optional<std::string_view> agent;
    vrk::Reply reply;
    if (const auto target = Target(request)) {
        reply = ReplyTo(**answers, request, target->first, target->second, agent);
    } else {
        reply = {400, vrk::AnswerKind::BadRequest, vrk::BadRequestPage(), vrk::PageContentType};
    }
    evkeyvalq* headers = evhttp_request_get_output_headers(request);
    evhttp_add_header(headers, "Content-Type", std::string(reply.ContentType).c_str());
    evbuffer* body = evbuffer_new();
    evbuffer_add_reference(
        body, reply.Body.data(), reply.Body.size(),
        [](const void*, std::size_t, void* held) {
            delete static_cast<std::shared_ptr<const vrk::Answers>*>(held);
        },
        answers.release());
    evhttp_send_reply(request, reply.Status, ReasonOf(reply.Status), body);
    evbuffer_free(body);
    const char* uri = evhttp_request_get_uri(request);
    WriteLogLine(
        vrk::RequestLogLine(vrk::LocalTimeNow(), uri != nullptr ? uri : "", reply.Kind, agent));
}

void RaiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int PortOf(evutil_socket_t socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return -1;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

template <auto Free, typename T> auto Own(T* pointer) {
    struct Deleter {
        void operator()(T* p) const { Free(p); }
    };
    return std::unique_ptr<T, Deleter>(pointer);
}

struct Loop {
    decltype(Own<event_base_free>(event_base_new())) Base;
    decltype(Own<evhttp_free>(evhttp_new(nullptr))) Http;
};

// One event loop with its evhttp and the limits it can set.
Loop MakeLoop(Engine& engine) {
    Loop loop{Own<event_base_free>(event_base_new()), {}};
    if (!loop.Base) {
        return loop;
    }
    loop.Http = Own<evhttp_free>(evhttp_new(loop.Base.get()));
    if (!loop.Http) {
        return loop;
    }
    evhttp_set_timeout_tv(loop.Http.get(), &ConnectionTimeout);
    evhttp_set_max_headers_size(loop.Http.get(), MaxHeaderBytes);
    evhttp_set_max_body_size(loop.Http.get(), MaxBodyBytes);
    evhttp_set_allowed_methods(loop.Http.get(), EVHTTP_REQ_GET | EVHTTP_REQ_HEAD);
    evhttp_set_gencb(loop.Http.get(), Answer, &engine);
    return loop;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    // --loops N: that many event loops, each on a thread of its own, sharing the
    // listening socket; 1 without it.
    long loopCount = 1;
    for (auto word = arguments.begin(); word != arguments.end(); ++word) {
        if (*word == "--loops" && word + 1 != arguments.end()) {
            loopCount = std::strtol(std::string(word[1]).c_str(), nullptr, 10);
            arguments.erase(word, word + 2);
            break;
        }
    }
    const vrk::ParsedOptions parsed = vrk::ParseServerOptions(arguments);
    if (parsed.Help) {
        std::cout << vrk::UsageText();
        return ExitOk;
    }
    if (!parsed.Options || parsed.Options->DataFolder.empty() || parsed.Options->Tcp ||
        loopCount < 1 || loopCount > 64) {
        std::cerr << "usage: vrk_libevent_server --data DIR [--listen HOST:PORT] [--loops N]\n";
        return ExitUsage;
    }
    const vrk::ServerOptions& options = *parsed.Options;
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();
    // Only with more loops than one: the first ends the others from its thread.
    if (loopCount > 1 && evthread_use_pthreads() != 0) {
        return ExitFailure;
    }

    Engine engine(options.DataFolder);
    std::vector<Loop> loops;
    for (long index = 0; index < loopCount; ++index) {
        loops.push_back(MakeLoop(engine));
        if (!loops.back().Http) {
            return ExitFailure;
        }
    }
    event_base* const base = loops.front().Base.get();

    // Not evutil_parse_sockaddr_port: it refuses port 0.
    sockaddr_storage address{};
    int addressLength = 0;
    if (options.Host.find(':') != std::string::npos) {
        auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(static_cast<std::uint16_t>(options.Port));
        addressLength = evutil_inet_pton(AF_INET6, options.Host.c_str(), &ipv6.sin6_addr) == 1
                            ? static_cast<int>(sizeof ipv6)
                            : 0;
    } else {
        auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(static_cast<std::uint16_t>(options.Port));
        addressLength = evutil_inet_pton(AF_INET, options.Host.c_str(), &ipv4.sin_addr) == 1
                            ? static_cast<int>(sizeof ipv4)
                            : 0;
    }
    evconnlistener* listener = nullptr;
    if (addressLength > 0) {
        listener = evconnlistener_new_bind(
            base, nullptr, nullptr,
            LEV_OPT_REUSEABLE | LEV_OPT_CLOSE_ON_FREE | LEV_OPT_CLOSE_ON_EXEC, ListenBacklog,
            reinterpret_cast<sockaddr*>(&address), addressLength);
    }
    // The bound socket owns the listener from here and frees it with the evhttp.
    if (listener == nullptr ||
        evhttp_bind_listener(loops.front().Http.get(), listener) == nullptr) {
        std::cerr << "Kann nicht lauschen / cannot listen on "
                  << vrk::ListenUrl(options.Host, options.Port) << '\n';
        return ExitFailure;
    }
    // The other loops accept on copies of the same socket; each closes its copy.
    for (std::size_t index = 1; index < loops.size(); ++index) {
        const evutil_socket_t copy = ::dup(evconnlistener_get_fd(listener));
        if (copy < 0 ||
            evhttp_accept_socket_with_handle(loops[index].Http.get(), copy) == nullptr) {
            return ExitFailure;
        }
    }
    // The prototype has no background pass: its forms are made before it listens.
    vrk::MakeCompressedForms(*engine.store.Current(), [] { return false; });
    std::cout << "listening on "
              << vrk::ListenUrl(options.Host, PortOf(evconnlistener_get_fd(listener))) << std::endl;

    const auto reload = Own<event_free>(event_new(
        base, -1, EV_PERSIST,
        [](evutil_socket_t, short, void* context) {
            Engine& running = *static_cast<Engine*>(context);
            if (running.store.Refresh()) {
                WriteLogLine(vrk::TimedLogLine(vrk::LocalTimeNow(),
                                               "Daten neu gelesen / data reloaded: " +
                                                   running.store.DataFolder().string()));
            }
        },
        &engine));
    event_add(reload.get(), &ReloadInterval);
    const auto stop = [](evutil_socket_t, short, void* loop) {
        event_base_loopexit(static_cast<event_base*>(loop), nullptr);
    };
    const auto onTerm = Own<event_free>(evsignal_new(base, SIGTERM, stop, base));
    const auto onInt = Own<event_free>(evsignal_new(base, SIGINT, stop, base));
    event_add(onTerm.get(), nullptr);
    event_add(onInt.get(), nullptr);

    std::vector<std::thread> threads;
    for (std::size_t index = 1; index < loops.size(); ++index) {
        threads.emplace_back([other = loops[index].Base.get()] { event_base_dispatch(other); });
    }
    const int ended = event_base_dispatch(base);
    for (std::size_t index = 1; index < loops.size(); ++index) {
        event_base_loopexit(loops[index].Base.get(), nullptr);
        threads[index - 1].join();
    }
    return ended == 0 ? ExitOk : ExitFailure;
}
