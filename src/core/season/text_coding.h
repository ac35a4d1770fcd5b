#pragma once

// Two small reversible codings that keep the program's own texts from being readable
// at a glance. Neither protects against a determined reader.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vrk {

// Key of every value scrambled into the settings store (Windows-1252, 21 characters).
inline constexpr std::string_view StoredDataKey = "51hq%"
                                                  "\xA7"
                                                  "w7)e*Lp:Z!t+K4s";

// Keyed scrambling for stored values; its own inverse. The result may contain the
// byte 0, so coded values are counted texts.
std::string ScrambleText(std::string_view text);

// Combines every byte with its own index (lowerBound for the first element) and a key
// character; see ScrambleText.
void XorBytes(std::span<std::uint8_t> bytes, std::int64_t lowerBound, std::string_view key);

// Moves every character across the 128 boundary (c < 128: +128, c > 128: -128) for
// texts exchanged with the data server. The code 128 has no partner and stays as it is.
std::string ToggleHighBit(std::string_view text);

} // namespace vrk
