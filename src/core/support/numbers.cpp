#include "core/support/numbers.h"

#include <charconv>

namespace vrk {
namespace {

template <typename T> std::optional<T> Read(std::string_view text) {
    T value{};
    const char* const end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int16_t> ReadInt16(std::string_view text) {
    return Read<std::int16_t>(text);
}

std::optional<std::int32_t> ReadInt32(std::string_view text) {
    return Read<std::int32_t>(text);
}

std::optional<int> ReadDigits(std::string_view text) {
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsDecimalInteger(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

} // namespace vrk
