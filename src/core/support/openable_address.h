#pragma once

// Addresses handed to the desktop to open. Some come from outside the program (the data
// server's download address, a catalogue's deduction notes), and the desktop opens more
// than web pages: on Windows the shell runs a "file:" address or an executable it names.
// Only web addresses with a host are opened, and a mail address only when it is the
// configured support address.

#include <string>
#include <string_view>

namespace vrk {

// True for "http://host..." and "https://host..." (scheme in any case) without blanks,
// control characters or backslashes, and for exactly `supportMailAddress` when that is a
// "mailto:" address.
bool IsOpenableAddress(std::string_view address, std::string_view supportMailAddress);

// The German message shown instead of opening a refused address (Windows-1252).
std::string RefusedAddressMessage(std::string_view address);

} // namespace vrk
