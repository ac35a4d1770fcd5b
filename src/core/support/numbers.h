#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vrk {

// A decimal integer as the program writes them: an optional "-" and digits, nothing
// else. Nothing when the text is no such number or does not fit the type.
std::optional<std::int16_t> ReadInt16(std::string_view text);
std::optional<std::int32_t> ReadInt32(std::string_view text);

// Whether the text is a decimal integer at all, however large.
bool IsDecimalInteger(std::string_view text);

// Digits alone (no sign, no blanks), at most 9 of them so the value fits; for fixed-width
// fields such as goals and the parts of a date.
std::optional<int> ReadDigits(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace vrk
