// Which addresses the program hands to the desktop: web addresses, and the support mail
// address only; never what a server or a data file could use to start a program.

#include "core/season/cp1252.h"
#include "core/support/openable_address.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vrk {
namespace {

TEST(OpenableAddress, OnlyWebAddressesAndTheSupportMail) {
    const std::string support = "mailto:hilfe@vrk.example.net";
    struct Case {
        std::string Address;
        bool Openable;
    };
    for (const Case& c : std::vector<Case>{
             {"http://127.0.0.1:8019/?s=download", true},
             {"https://vrk.example.net/dl/vrk1920-setup.exe", true},
             {"HTTPS://VRK.example.net/", true},
             {"http://[::1]:8019/", true},
             {Utf8ToCp1252("https://www.fußball.example.net/"), true},
             {"mailto:hilfe@vrk.example.net", true},
             // What the shell would run or open locally.
             {"file:///C:/Windows/System32/calc.exe", false},
             {"FILE:///usr/share/applications/xterm.desktop", false},
             {"C:\\Windows\\System32\\calc.exe", false},
             {"/usr/bin/xterm", false},
             {"calc.exe", false},
             {"\\\\host\\share\\run.exe", false},
             {"ms-settings:privacy", false},
             {"search-ms:query=calc", false},
             {"javascript:alert(1)", false},
             {"data:text/html,<script>alert(1)</script>", false},
             {"smb://host/share", false},
             {"ftp://host/file", false},
             // Web look-alikes.
             {"http:/host/", false},
             {"http:///etc/passwd", false},
             {"http://", false},
             {"https://@evil", false},
             {" http://host/", false},
             {"http://host/ x", false},
             {"http://host/\r\nfile:///x", false},
             {std::string("http://host/\0.exe", 17), false},
             {"http://host\\@evil/", false},
             {"http://host/\x81", false},
             {"http://host/\xA0", false},
             {"\"http://host/\" calc", false},
             {"", false},
             // Another mail address, or the support address with something added.
             {"mailto:anyone@example.net", false},
             {"mailto:hilfe@vrk.example.net?attach=C:/secret.txt", false},
         }) {
        SCOPED_TRACE(c.Address);
        EXPECT_EQ(IsOpenableAddress(c.Address, support), c.Openable);
    }
}

TEST(OpenableAddress, NoMailAddressWithoutOneConfigured) {
    EXPECT_FALSE(IsOpenableAddress("mailto:", ""));
    EXPECT_FALSE(IsOpenableAddress("mailto:", "mailto:"));
    // The report page stands in for the support address when no mail address is named.
    EXPECT_FALSE(IsOpenableAddress("mailto:a@b", "http://127.0.0.1:8019/?s=report"));
}

TEST(OpenableAddress, TheRefusalNamesTheAddress) {
    EXPECT_EQ(Cp1252ToUtf8(RefusedAddressMessage("file:///C:/x.exe")),
              "Diese Adresse wird nicht geöffnet, weil sie keine Web-Adresse ist:\r\n\r\n"
              "file:///C:/x.exe");
}

} // namespace
} // namespace vrk
