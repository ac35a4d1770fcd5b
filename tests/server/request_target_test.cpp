// Request targets as the engine hands them to the answers, and the sockets a service
// manager announces.

#include "engine/socket_activation.h"
#include "http/request_target.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

// Path and query are percent-decoded separately, and '+' becomes a blank only in the query. A
// fragment is dropped, a key without '=' gets an empty value, and repeated keys keep their order.
// Decoded bytes may include 0 and values above 127.
TEST(RequestTarget, SplitsAndDecodesPathAndQuery) {
    const struct {
        const char* Target;
        const char* Path;
        QueryParameters Query;
    } cases[] = {
        {"/", "/", {}},
        {"/vrk/ud/gd1920.php?l=1&ui=0", "/vrk/ud/gd1920.php", {{"l", "1"}, {"ui", "0"}}},
        {"/a%20b?x=%C3%A4+y", "/a b", {{"x", "\xC3\xA4 y"}}},
        {"/p+q?k", "/p+q", {{"k", ""}}},                  // '+' is a blank only in the query
        {"/p?a=1&&a=2&", "/p", {{"a", "1"}, {"a", "2"}}}, // empty pairs are skipped
        {"/p?a=1#frag", "/p", {{"a", "1"}}},
        {"/p?=v", "/p", {{"", "v"}}},
        {"/%00%ff", std::string("/\0\xFF", 3).c_str(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Target);
        const std::optional<RequestTarget> parsed = ParseRequestTarget(c.Target);
        ASSERT_TRUE(parsed);
        // This case is compared as a three-byte string, since comparing the const char* would stop
        // at the embedded NUL.
        if (std::string_view(c.Target) == "/%00%ff") {
            EXPECT_EQ(parsed->Path, std::string("/\0\xFF", 3));
        } else {
            EXPECT_EQ(parsed->Path, c.Path);
        }
        EXPECT_EQ(parsed->Query, c.Query);
    }
}

// Refused are an empty target, one not starting with '/', an absolute URL, and any '%' without two
// hex digits after it, whether in the path, a value or a key.
TEST(RequestTarget, RefusesBrokenEscapesAndOtherForms) {
    for (const char* target : {"", "vrk/ud/gd1920.php", "http://host/", "/%zz", "/%4", "/%",
                               "/p?l=%zz", "/p?l=1&ui=%2", "/p?%g0=1"}) {
        EXPECT_FALSE(ParseRequestTarget(target)) << target;
    }
}

// The result holds descriptors counted from 3, named in order from the colon-separated list, with
// an empty name where the list runs short. A pid that differs, is missing or is empty yields
// nothing. So does a count that is missing, not a number, negative, followed by letters, or as
// large as 100000.
TEST(SocketActivation, TakesTheAnnouncedSocketsOfThisProcessOnly) {
    using Names = std::vector<std::pair<int, std::string>>;
    const auto parse = [](std::optional<std::string_view> pid, std::optional<std::string_view> fds,
                          std::optional<std::string_view> names) {
        Names result;
        for (const InheritedSocket& socket : ParseInheritedSockets(pid, fds, names, 4242)) {
            result.emplace_back(socket.Descriptor, socket.Name);
        }
        return result;
    };
    EXPECT_EQ(parse("4242", "1", std::nullopt), (Names{{3, ""}}));
    EXPECT_EQ(parse("4242", "2", "http:tcp"), (Names{{3, "http"}, {4, "tcp"}}));
    EXPECT_EQ(parse("4242", "2", "http"), (Names{{3, "http"}, {4, ""}}));
    EXPECT_EQ(parse("4242", "0", ""), Names{});
    // Meant for another process (a parent that did not clear them), or malformed.
    for (const auto& [pid, fds] :
         std::vector<std::pair<std::optional<std::string_view>, std::optional<std::string_view>>>{
             {"4243", "1"},
             {std::nullopt, "1"},
             {"4242", std::nullopt},
             {"4242", "x"},
             {"4242", "-1"},
             {"4242", "1x"},
             {"", "1"},
             {"4242", "100000"}}) {
        EXPECT_EQ(parse(pid, fds, std::nullopt), Names{})
            << pid.value_or("(none)") << " " << fds.value_or("(none)");
    }
}

} // namespace
} // namespace vrk
