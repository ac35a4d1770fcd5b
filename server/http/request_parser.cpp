/*
 * Collects, from Beast's request-parser callbacks, the request line and the few header fields the
 * answers read into the members the accessors return. The other callbacks do nothing or consume
 * their bytes. Fields are counted as they arrive, and parsing stops once the count passes the
 * limit.
 */
#include "http/request_parser.h"

#include <boost/beast/http/error.hpp>

namespace vrk {

void RequestParser::on_request_impl(verb method, boost::beast::string_view,
                                    boost::beast::string_view target, int version, error_code&) {
    method_ = method;
    target_.assign(target.data(), target.size());
    version_ = version;
}

void RequestParser::on_response_impl(int, boost::beast::string_view, int, error_code& ec) {
    ec = boost::beast::http::error::bad_method; // never called for a request parser
}

void RequestParser::on_field_impl(field name, boost::beast::string_view,
                                  boost::beast::string_view value, error_code& ec) {
    // Every field counts, ignored ones too: with a limit of 64 the 65th field fails. header_limit
    // is also Beast's error for too many header bytes, so the flag tells the two causes apart.
    if (++fields_ > maxFields_) {
        tooManyFields_ = true;
        ec = boost::beast::http::error::header_limit;
        return;
    }
    const auto keep = [value](std::optional<std::string>& into) {
        // A repeated field: the first counts, as the answers read one value.
        if (!into) {
            into.emplace(value.data(), value.size());
        }
    };
    switch (name) {
    case field::user_agent:
        keep(agent_);
        break;
    case field::if_none_match:
        keep(ifNoneMatch_);
        break;
    case field::if_modified_since:
        keep(ifModifiedSince_);
        break;
    case field::accept_encoding:
        // A list field: repeated fields add to one list.
        if (acceptEncoding_) {
            *acceptEncoding_ += ", ";
            // Example: "gzip" then "br" gives "gzip, br".
            acceptEncoding_->append(value.data(), value.size());
        } else {
            acceptEncoding_.emplace(value.data(), value.size());
        }
        break;
    default:
        break;
    }
}

} // namespace vrk
