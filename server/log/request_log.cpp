/*
 * Formats the log lines. Bytes are read as Windows-1252, control characters become '?', and the
 * text is converted to UTF-8. Each line starts with a local time stamp that each thread recomputes
 * at most once a second.
 */
#include "log/request_log.h"

#include "core/season/cp1252.h"
#include "core/season/text_coding.h"
#include "engine/platform.h"

#include <array>
#include <cstdint>

namespace vrk {

std::string ReadableText(std::string_view cp1252) {
    std::string clean(cp1252);
    for (char& ch : clean) {
        const char32_t codePoint = Cp1252ToCodePoint(static_cast<std::uint8_t>(ch));
        // The check is made on the code point, not the byte, so a byte whose Windows-1252
        // character is printable stays. A tab (0x09) becomes '?'.
        if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) {
            ch = '?';
        }
    }
    return Cp1252ToUtf8(clean);
}

std::string ReadableAgent(std::string_view codedAgent) {
    return ReadableText(ToggleHighBit(codedAgent));
}

std::string TimedLogLine(const std::tm& localTime, std::string_view text) {
    std::array<char, 32> stamp{};
    const std::size_t length =
        std::strftime(stamp.data(), stamp.size(), "%Y-%m-%d %H:%M:%S", &localTime);
    std::string line(stamp.data(), length);
    line += ' ';
    line += text;
    return line;
}

std::string RequestLogLine(const std::tm& localTime, std::string_view target, AnswerKind kind,
                           std::optional<std::string_view> codedAgent) {
    std::string text = target.empty() ? std::string("-") : ReadableText(target);
    text += ' ';
    text += AnswerKindName(kind);
    text += ' ';
    text += codedAgent ? ReadableAgent(*codedAgent) : std::string("-");
    return TimedLogLine(localTime, text);
}

std::tm LocalTimeNow() {
    // Every request asks; the time zone conversion takes a lock all threads share, so it
    // runs once a second per thread.
    thread_local std::time_t second = -1;
    thread_local std::tm local{};
    const std::time_t now = std::time(nullptr);
    if (now != second) {
        local = platform::LocalTime(now);
        second = now;
    }
    return local;
}

} // namespace vrk
