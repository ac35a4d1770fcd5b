#pragma once

// One line per request on standard error: local time, path with query, answer kind
// and the client identification, readable.

#include "answers/answers.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vrk {

// Windows-1252 bytes as UTF-8 with control characters (C0, DEL, C1) as '?'.
std::string ReadableText(std::string_view cp1252);

// The User-Agent header decoded with ToggleHighBit, as ReadableText.
std::string ReadableAgent(std::string_view codedAgent);

// "2020-06-27 15:30:00 /vrk/ud/gd1920.php?l=1&ui=0 season VRK1920-..." without a line
// end; "-" stands for a missing target or agent.
std::string RequestLogLine(const std::tm& localTime, std::string_view target, AnswerKind kind,
                           std::optional<std::string_view> codedAgent);

// "2020-06-27 15:30:00 " followed by the text, for the server's other messages.
std::string TimedLogLine(const std::tm& localTime, std::string_view text);

std::tm LocalTimeNow();

} // namespace vrk
