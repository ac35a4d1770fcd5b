#include "desktop/support/qt_text.h"

#include "core/season/cp1252.h"

#include <QList>

namespace vrk {

QString ToQString(std::string_view cp1252) {
    QString text;
    text.reserve(static_cast<qsizetype>(cp1252.size()));
    for (const char c : cp1252) {
        text.append(QChar(static_cast<char16_t>(Cp1252ToCodePoint(static_cast<std::uint8_t>(c)))));
    }
    return text;
}

std::string FromQString(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t cp : text.toUcs4()) {
        const int byte = CodePointToCp1252(cp);
        bytes.push_back(byte < 0 ? '?' : static_cast<char>(byte));
    }
    return bytes;
}

} // namespace vrk
