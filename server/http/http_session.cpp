/*
 * Serves HTTP on one connection. Each request is read by a bounded parser and answered from the
 * current answer set or the status page, with the common and security headers added. The
 * connection then waits for the next request or lingers and closes. State moves through Reading,
 * Writing and Lingering, and pending handlers hold shared pointers to the session. Deadline moves
 * at each stage for the loop's sweep. A stop cancels a waiting read, and an answer being written
 * goes out whole before the linger.
 */
#include "http/http_session.h"

#include "answers/web_resources.h"
#include "data/folder_status.h"
#include "http/request_parser.h"
#include "http/request_target.h"
#include "http/security_headers.h"
#include "log/request_log.h"

#include <boost/asio/read.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/write.hpp>
#include <memory>
#include <optional>
#include <utility>

namespace vrk {
namespace {

namespace http = boost::beast::http;
using engine::Clock;
using ErrorCode = boost::system::error_code;
using Response = http::response<http::span_body<const char>>;

constexpr std::string_view ServerName = "vrk-dataserver";
// After an answer that ends the connection: unread request bytes are read and dropped for
// a while, so that closing with them unread does not reset the connection and destroy the
// answers on their way. A client that pipelined many requests may have sent a lot.
constexpr std::chrono::milliseconds LingerTimeout{2000};
constexpr std::size_t MaxLingerBytes = 4 * 1024 * 1024;

// The view points into the parser's string and is valid only while that parser holds the request.
std::optional<std::string_view> Optional(const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
}

// Adds "Name: value\r\n" lines, as the answers give them, to the response.
void AddHeaderLines(Response& response, std::string_view lines) {
    // Lines are split on CRLF, and the last may lack one; a line without a colon is skipped and
    // spaces after the colon are dropped, so "X-A:  b\r\nbad" adds only X-A with the value b.
    while (!lines.empty()) {
        const std::size_t end = lines.find("\r\n");
        const std::string_view line = lines.substr(0, end);
        lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        response.insert(line.substr(0, colon), value);
    }
}

class HttpSession final : public engine::Connection,
                          public std::enable_shared_from_this<HttpSession> {
public:
    HttpSession(engine::Loop& loop, engine::Tcp::socket&& socket, engine::CountedSlot&& slot,
                const HttpContext& context)
        : Connection(loop), socket_(std::move(socket)), slot_(std::move(slot)), context_(context),
          buffer_(context.Limits.MaxHeaderBytes + context.Limits.MaxBodyBytes + 512) {}

    void Start() {
        Deadline = Clock::now() + context_.Limits.HeaderTimeout;
        Read();
    }

    void Expire() override { Close(); }

    void Finish() override {
        // A lingering connection already ends on its own, and a second Finish has nothing more to
        // do.
        if (finishing_ || state_ == State::Lingering) {
            return;
        }
        finishing_ = true;
        if (state_ == State::Reading) {
            // Ends the wait for a request; OnRead then closes gently, so that answers
            // already written are not lost to a reset.
            ErrorCode ignored;
            socket_.cancel(ignored);
        }
        // An answer being written goes out whole first (OnWritten).
    }

private:
    enum class State { Reading, Writing, Lingering };

    void Read() {
        state_ = State::Reading;
        // Each request gets a new parser because a Beast parser reads only one message; the limits
        // are set again each time.
        parser_.emplace(context_.Limits.MaxHeaderFields);
        parser_->header_limit(static_cast<std::uint32_t>(context_.Limits.MaxHeaderBytes));
        parser_->body_limit(context_.Limits.MaxBodyBytes);
        http::async_read(
            socket_, buffer_, *parser_,
            [self = shared_from_this()](ErrorCode error, std::size_t) { self->OnRead(error); });
    }

    void OnRead(ErrorCode error) {
        if (!error) {
            Answer();
            return;
        }
        // The cancel from Finish arrives here as an error; while the socket is still open, the
        // connection lingers so that answers already written arrive whole.
        if (finishing_ && socket_.is_open()) {
            Linger(); // the server stops
            return;
        }
        if (!socket_.is_open() || error == http::error::end_of_stream ||
            error == http::error::partial_message || error == boost::asio::error::eof ||
            error == boost::asio::error::operation_aborted) {
            Close(); // closed by the client, cut off, or past its deadline
            return;
        }
        if (error == http::error::body_limit) {
            Refuse(http::status::payload_too_large);
        } else if (error == http::error::header_limit || error == http::error::buffer_overflow) {
            // Beast takes the request line before the fields: with a target, the fields
            // were too long.
            Refuse(parser_->TooManyFields() || !parser_->Target().empty()
                       ? http::status::request_header_fields_too_large
                       : http::status::uri_too_long);
        } else if (error.category() == http::make_error_code(http::error::bad_target).category()) {
            Refuse(http::status::bad_request); // not HTTP
        } else {
            Close(); // a socket failure
        }
    }

    void Answer() {
        const http::verb method = parser_->Method();
        const std::string& target = parser_->Target();
        const std::optional<std::string>& agent = parser_->Agent();
        Reply reply;
        // Methods other than GET and HEAD get a 404 with the not-found page.
        if (method != http::verb::get && method != http::verb::head) {
            reply =
                Reply{404, AnswerKind::NotFound, NotFoundPage(), PageContentType, NoStoreHeaders};
        } else if (const std::optional<RequestTarget> parsed = ParseRequestTarget(target);
                   parsed && context_.StatusOnly) {
            reply = StatusReply(context_.Store, parsed->Path);
        } else if (parsed) {
            answers_ = context_.Store.Current(); // one answer set for the whole answer
            reply = AnswerRequest(*answers_, parsed->Path, parsed->Query,
                                  {Optional(agent), Optional(parser_->IfNoneMatch()),
                                   Optional(parser_->IfModifiedSince()),
                                   Optional(parser_->AcceptEncoding())});
        } else {
            reply = Reply{400, AnswerKind::BadRequest, BadRequestPage(), PageContentType,
                          NoStoreHeaders};
        }
        context_.Log(
            RequestLogLine(LocalTimeNow(), target, reply.Kind,
                           agent ? std::optional<std::string_view>(*agent) : std::nullopt));
        // While the loop is stopping, the answer goes out with keep-alive off, so the client
        // learns that the connection ends after it.
        const bool keepAlive = parser_->keep_alive() && !loop_.Stopping();
        Write(reply, method == http::verb::head, keepAlive);
    }

    // An answer to a request that could not be read whole: the connection ends after it.
    void Refuse(http::status status) {
        // The target is empty when the request line itself was too long, and the log line then has
        // none.
        const std::string_view target = parser_->Target();
        const std::optional<std::string>& agent = parser_->Agent();
        context_.Log(
            RequestLogLine(LocalTimeNow(), target, AnswerKind::BadRequest,
                           agent ? std::optional<std::string_view>(*agent) : std::nullopt));
        // A refusal always carries the page and turns keep-alive off: the request was never read
        // whole, so the byte stream cannot be followed further.
        Write(Reply{static_cast<int>(status), AnswerKind::BadRequest, BadRequestPage(),
                    PageContentType, NoStoreHeaders},
              false, false);
    }

    void Write(const Reply& reply, bool headOnly, bool keepAlive) {
        state_ = State::Writing;
        Deadline = Clock::now() + context_.Limits.WriteTimeout;
        Response& response =
            response_.emplace(static_cast<http::status>(reply.Status), parser_->Version());
        response.set(http::field::server, ServerName);
        response.set(http::field::date, loop_.HttpDate());
        // 304 and 204 answers carry no body, no content type and no Content-Length.
        const bool withBody = reply.Status != 304 && reply.Status != 204;
        if (withBody) {
            response.set(http::field::content_type, reply.ContentType);
            if (!reply.ContentEncoding.empty()) {
                response.set(http::field::content_encoding, reply.ContentEncoding);
            }
            response.content_length(reply.Body.size());
            // A HEAD answer keeps the Content-Length of the full body but sends none of its bytes.
            if (!headOnly) {
                response.body() = {reply.Body.data(), reply.Body.size()};
            }
        }
        AddHeaderLines(response, reply.ExtraHeaders);
        AddHeaderLines(response, CommonSecurityHeaders);
        // An HTML answer gets the default policy headers only when the reply did not set its own
        // PolicyHeaderName line.
        if (withBody && reply.ContentType.starts_with("text/html") &&
            reply.ExtraHeaders.find(PolicyHeaderName) == std::string_view::npos) {
            AddHeaderLines(response, DefaultPolicyHeaders);
        }
        // The span body only points at the reply's bytes, so the reply's own buffer is held until
        // the write ends.
        owned_ = reply.Owned;
        response.keep_alive(keepAlive);
        http::async_write(socket_, response,
                          [self = shared_from_this(), keepAlive](ErrorCode error, std::size_t) {
                              self->OnWritten(error, keepAlive);
                          });
    }

    void OnWritten(ErrorCode error, bool keepAlive) {
        // The response and both holders of its bytes are released only after the write has
        // finished with them.
        response_.reset();
        answers_.reset();
        owned_.reset();
        if (error) {
            Close();
        } else if (keepAlive && !finishing_ && !loop_.Stopping()) {
            Deadline = Clock::now() + context_.Limits.KeepAliveTimeout;
            Read();
        } else {
            Linger();
        }
    }

    void Linger() {
        state_ = State::Lingering;
        Deadline = Clock::now() + LingerTimeout;
        // Bytes of pipelined requests that will not be answered are dropped from the buffer;
        // LingerThenClose is given only the socket.
        buffer_.consume(buffer_.size());
        engine::LingerThenClose(shared_from_this(), socket_, MaxLingerBytes);
    }

    void Close() {
        ErrorCode ignored;
        // Closing the socket ends its pending operations with errors, and their handlers then
        // release the last shared pointers to the session.
        socket_.close(ignored);
    }

    engine::Tcp::socket socket_;
    engine::CountedSlot slot_;
    const HttpContext& context_;
    boost::beast::flat_buffer buffer_;
    std::optional<RequestParser> parser_;
    std::shared_ptr<const Answers> answers_; // keeps the reply's bytes while they go out
    std::shared_ptr<const void> owned_;      // a reply's bytes built for it alone
    std::optional<Response> response_;
    State state_ = State::Reading;
    bool finishing_ = false;
};

} // namespace

void StartHttpSession(engine::Loop& loop, engine::Tcp::socket&& socket, engine::CountedSlot&& slot,
                      const HttpContext& context) {
    // Start hands the first shared pointer to the read handler, so the session outlives this
    // temporary pointer.
    std::make_shared<HttpSession>(loop, std::move(socket), std::move(slot), context)->Start();
}

} // namespace vrk
