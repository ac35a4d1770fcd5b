#include "core/support/openable_address.h"

#include "core/season/cp1252.h"

#include <algorithm>
#include <cctype>

namespace vrk {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lower, char c) {
               return std::tolower(static_cast<unsigned char>(c)) == lower;
           });
}

// Blanks (the no-break space too), control characters (the code page's undefined
// positions map to C1 controls), backslashes (which some shells take as path separators)
// and quotes have no place in an address we open.
bool HasUnsafeCharacter(std::string_view address) {
    return std::any_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7F || byte == 0xA0 || c == '\\' || c == '"' ||
               (byte >= 0x80 && byte <= 0x9F && Cp1252ToCodePoint(byte) == byte);
    });
}

bool IsWebAddress(std::string_view address) {
    std::string_view rest;
    if (StartsWithNoCase(address, "https://")) {
        rest = address.substr(8);
    } else if (StartsWithNoCase(address, "http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    // A host must follow: "http:///etc" or "http://?x" names none.
    return !rest.empty() && rest.find_first_of("/?#@") != 0;
}

} // namespace

bool IsOpenableAddress(std::string_view address, std::string_view supportMailAddress) {
    if (address.empty() || HasUnsafeCharacter(address)) {
        return false;
    }
    if (IsWebAddress(address)) {
        return true;
    }
    return StartsWithNoCase(supportMailAddress, "mailto:") && supportMailAddress.size() > 7 &&
           address == supportMailAddress;
}

std::string RefusedAddressMessage(std::string_view address) {
    return Utf8ToCp1252("Diese Adresse wird nicht geöffnet, weil sie keine Web-Adresse ist:") +
           "\r\n\r\n" + std::string(address);
}

} // namespace vrk
