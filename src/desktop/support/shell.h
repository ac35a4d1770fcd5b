#pragma once

#include <string_view>

namespace vrk {

class Messages;

// Asks the desktop to open a web address, or `supportMailAddress` when that is the
// configured "mailto:" support address (Windows-1252 text). Any other address is not
// opened and `messages` says so in German; returns whether the address went to the
// desktop. A failure of the desktop itself is not reported.
bool OpenAddress(std::string_view address, Messages& messages,
                 std::string_view supportMailAddress = {});

} // namespace vrk
