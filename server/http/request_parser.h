#pragma once

// The HTTP request parser of the data server: Beast's parser, keeping only what the
// answers look at, and refusing requests with too many header fields. A request body is
// counted and dropped (the answers never read one).

#include <boost/beast/http/basic_parser.hpp>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vrk {

class RequestParser : public boost::beast::http::basic_parser<true> {
public:
    using error_code = boost::beast::error_code;
    using verb = boost::beast::http::verb;
    using field = boost::beast::http::field;

    explicit RequestParser(std::size_t maxFields) : maxFields_(maxFields) {}

    verb Method() const { return method_; }
    const std::string& Target() const { return target_; }
    int Version() const { return version_; }
    const std::optional<std::string>& Agent() const { return agent_; }
    const std::optional<std::string>& IfNoneMatch() const { return ifNoneMatch_; }
    const std::optional<std::string>& IfModifiedSince() const { return ifModifiedSince_; }
    // All Accept-Encoding fields joined with ", ", as one list.
    const std::optional<std::string>& AcceptEncoding() const { return acceptEncoding_; }
    // Set when the header had more fields than allowed.
    bool TooManyFields() const { return tooManyFields_; }

private:
    void on_request_impl(verb method, boost::beast::string_view methodText,
                         boost::beast::string_view target, int version, error_code& ec) override;
    void on_response_impl(int, boost::beast::string_view, int, error_code& ec) override;
    void on_field_impl(field name, boost::beast::string_view nameText,
                       boost::beast::string_view value, error_code& ec) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>&, error_code&) override {}
    std::size_t on_body_impl(boost::beast::string_view body, error_code&) override {
        return body.size();
    }
    void on_chunk_header_impl(std::uint64_t, boost::beast::string_view, error_code&) override {}
    std::size_t on_chunk_body_impl(std::uint64_t, boost::beast::string_view body,
                                   error_code&) override {
        return body.size();
    }
    void on_finish_impl(error_code&) override {}

    std::size_t maxFields_;
    std::size_t fields_ = 0;
    bool tooManyFields_ = false;
    verb method_ = verb::unknown;
    std::string target_;
    int version_ = 11;
    std::optional<std::string> agent_;
    std::optional<std::string> ifNoneMatch_;
    std::optional<std::string> ifModifiedSince_;
    std::optional<std::string> acceptEncoding_;
};

} // namespace vrk
