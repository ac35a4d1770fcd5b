#pragma once

// What differs between deployments (deployment.cmake): the data server, the support
// mail address, the author's name, the donation and fan-club pages and the bank account
// for donations. Texts are UTF-8; an empty text names nothing, and then the program
// shows no such detail or the web host's own page stands in for it.

#include <array>
#include <string>
#include <string_view>

namespace vrk {

struct BankAccount {
    std::string_view Holder;
    std::string_view Iban;
    std::string_view Bic;
    std::string_view BankName;

    bool Named() const {
        return !Holder.empty() || !Iban.empty() || !Bic.empty() || !BankName.empty();
    }
};

struct Deployment {
    std::string_view DataServer; // the data server asked when VRK_DATA_SERVER is not set
    std::string_view SupportMail;
    std::string_view Author;
    std::string_view DonationPage; // an outside page; empty: the web host's
    std::string_view FanClubPage;  // an outside page; empty: the web host's
    BankAccount Bank;
};

// The values this program was built with.
const Deployment& BuiltDeployment();

// The product's identity in every package: the reverse-DNS application id (desktop
// entry, AppStream, the Windows uninstaller's key) and the version the packages carry.
std::string_view BuiltAppId();
std::string_view BuiltPackageVersion();

// The address the donation button opens: the deployment's donation page, else the web
// host's.
std::string DonationAddress(const Deployment& deployment, std::string_view serverAddress);
// The address the main window's banner opens: the deployment's fan-club page, else the
// web host's.
std::string FanClubAddress(const Deployment& deployment, std::string_view serverAddress);
// The support link: "mailto:" and the support mail address, else the report page.
std::string SupportAddress(const Deployment& deployment, std::string_view serverAddress);

// The bank account as the info window's three lines, German ("Empfänger: ...",
// "IBAN: ...", "BIC: ... (bank)"), the lines of missing parts left out and the rest
// empty.
std::array<std::string, 3> BankLines(const BankAccount& bank);

// An IBAN in groups of four, as printed on a transfer form.
std::string GroupedIban(std::string_view iban);

// Whether the text, blanks ignored, is an IBAN with right check digits (ISO 13616:
// country letters, two digits, up to 30 letters and digits, mod 97 of the rearranged
// number is 1). Compile-time, so a mistyped IBAN stops the build rather than sending a
// donation to a stranger.
constexpr bool IsValidIban(std::string_view iban) {
    std::array<char, 34> text{};
    std::size_t length = 0;
    for (const char c : iban) {
        if (c == ' ') {
            continue;
        }
        if (length == text.size()) {
            return false;
        }
        text[length++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (length < 15) {
        return false;
    }
    const auto letter = [](char c) { return c >= 'A' && c <= 'Z'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(text[0]) || !letter(text[1]) || !digit(text[2]) || !digit(text[3])) {
        return false;
    }
    int remainder = 0;
    for (std::size_t k = 0; k < length; ++k) {
        const char c = text[(k + 4) % length];
        if (digit(c)) {
            remainder = (remainder * 10 + (c - '0')) % 97;
        } else if (letter(c)) {
            remainder = (remainder * 100 + (c - 'A' + 10)) % 97;
        } else {
            return false;
        }
    }
    return remainder == 1;
}

} // namespace vrk
