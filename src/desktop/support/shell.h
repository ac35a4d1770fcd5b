#pragma once

#include <string_view>

namespace vrk {

// Asks the desktop to open a web or mail address (Windows-1252 text); a failure is
// not reported.
void OpenAddress(std::string_view address);

} // namespace vrk
