// The program's web addresses, all derived from the one data server address.

#include "core/support/product.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

TEST(WebAddresses, DerivedFromTheServerAddress) {
    struct Case {
        std::string_view Server;
        std::string_view Homepage;
    };
    for (const Case& c : std::vector<Case>{
             {"http://127.0.0.1:8019", "http://127.0.0.1:8019/"},
             {"http://127.0.0.1:8019/", "http://127.0.0.1:8019/"},
             {"https://liga.example.net/vrk//", "https://liga.example.net/vrk/"},
             {"http://[::1]:8019", "http://[::1]:8019/"},
         }) {
        SCOPED_TRACE(c.Server);
        const std::string home(c.Homepage);
        EXPECT_EQ(HomepageAddress(c.Server), home);
        EXPECT_EQ(ReportPageAddress(c.Server), home + "?s=report");
        EXPECT_EQ(DownloadPageAddress(c.Server), home + "?s=download");
        EXPECT_EQ(DonationPageAddress(c.Server), home + "?s=donate");
        EXPECT_EQ(FanClubPageAddress(c.Server), home + "?s=fanclub");
        EXPECT_EQ(ImageBaseAddress(c.Server), home + "i/");
        EXPECT_EQ(LogoImageAddress(c.Server), home + "i/vrk1920.png");
    }
}

TEST(WebAddresses, ServerNamedAddressesResolveAgainstTheHomepage) {
    struct Case {
        std::string_view Server;
        std::string_view Address;
        std::string_view Resolved;
    };
    for (const Case& c : std::vector<Case>{
             {"http://h:8019", "?s=download", "http://h:8019/?s=download"},
             {"https://h/vrk", "?s=download", "https://h/vrk/?s=download"},
             {"https://h/vrk/", "dl/vrk1920.deb", "https://h/vrk/dl/vrk1920.deb"},
             {"https://h/vrk/", "/dl/vrk1920.deb", "https://h/dl/vrk1920.deb"},
             {"http://[::1]:8019/a", "/x", "http://[::1]:8019/x"},
             {"http://h:8019", "https://other.example.net/d/", "https://other.example.net/d/"},
             {"http://h:8019", "HTTP://H/", "HTTP://H/"},
             {"http://h:8019", "mailto:a@b.example", "mailto:a@b.example"},
             // A colon after a slash or query names no scheme.
             {"http://h:8019", "?s=a:b", "http://h:8019/?s=a:b"},
             {"http://h:8019", "dl/a:b", "http://h:8019/dl/a:b"},
             {"http://h:8019", ":x", "http://h:8019/:x"},
         }) {
        EXPECT_EQ(ResolveServerAddress(c.Server, c.Address), c.Resolved)
            << c.Server << " " << c.Address;
    }
}

} // namespace
} // namespace vrk
