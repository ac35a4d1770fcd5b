// Any bytes a client can send, read as the engine reads them: Beast's parser in pieces of
// any size, then the target split and decoded and the answer chosen. Never a crash, never
// a field kept beyond the limits.

#include "server/answers/answers.h"
#include "server/http/request_parser.h"
#include "server/http/request_target.h"

#include <boost/asio/buffer.hpp>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vrk::Answers answers = vrk::LoadAnswers(VRK_SOURCE_DIR "/data/season-2019-20");
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the piece size, as a network may split the bytes anywhere.
    const std::size_t piece = 1 + data[0] % 64;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    constexpr std::size_t HeaderLimit = 8192;
    vrk::RequestParser parser(64);
    parser.header_limit(HeaderLimit);
    parser.body_limit(1024);
    std::string pending;
    boost::beast::error_code error;
    for (std::size_t at = 0; at < bytes.size() && !parser.is_done() && !error;) {
        pending.append(bytes.substr(at, piece));
        at += piece;
        const std::size_t used = parser.put(boost::asio::buffer(pending), error);
        if (error == boost::beast::http::error::need_more) {
            error = {};
        }
        pending.erase(0, used);
    }
    if (parser.Target().size() > HeaderLimit || parser.Agent().value_or("").size() > HeaderLimit) {
        std::abort();
    }
    if (!parser.is_done() || error) {
        return 0;
    }
    if (const auto target = vrk::ParseRequestTarget(parser.Target())) {
        const auto view = [](const std::optional<std::string>& text) {
            return text ? std::optional<std::string_view>(*text) : std::nullopt;
        };
        const vrk::Reply reply = vrk::AnswerRequest(
            answers, target->Path, target->Query,
            {view(parser.Agent()), view(parser.IfNoneMatch()), view(parser.IfModifiedSince())});
        // A 304 has neither body nor type; every other answer has a type.
        if (reply.Status < 200 || reply.Status > 599 ||
            (reply.Status != 304 && reply.ContentType.empty())) {
            std::abort();
        }
    }
    return 0;
}
