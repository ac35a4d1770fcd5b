#pragma once

// SHA-256 and base64, for the hash sources of the pages' Content-Security-Policy.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// Standard alphabet with "=" padding.
std::string Base64(std::string_view bytes);

} // namespace vrk
