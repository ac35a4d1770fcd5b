#pragma once

// The desktop edge of the program's text: core holds Windows-1252 bytes, Qt holds
// Unicode. Lossless for all 256 byte values.

#include <QString>
#include <string>
#include <string_view>

namespace vrk {

QString ToQString(std::string_view cp1252);

// Characters Windows-1252 lacks become '?'.
std::string FromQString(const QString& text);

} // namespace vrk
