#pragma once

// The program's texts are Windows-1252 bytes, one byte per character. Source files
// and the desktop are UTF-8/Unicode; these helpers are the one lossless bridge.
// Bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the
// code points of the same number, so all 256 byte values survive a round trip.

#include <cstdint>
#include <string>
#include <string_view>

namespace vrk {

// Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToCodePoint(std::uint8_t byte);

// Windows-1252 byte of a code point, or -1 when the code page has no such character.
int CodePointToCp1252(char32_t codePoint);

// Windows-1252 bytes to UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252 bytes. Characters the code page lacks and malformed UTF-8
// sequences become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

} // namespace vrk
