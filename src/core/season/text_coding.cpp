#include "core/season/text_coding.h"

namespace vrk {

std::string ScrambleText(std::string_view text) {
    std::string coded(text);
    XorBytes({reinterpret_cast<std::uint8_t*>(coded.data()), coded.size()}, 0, StoredDataKey);
    return coded;
}

void XorBytes(std::span<std::uint8_t> bytes, std::int64_t lowerBound, std::string_view key) {
    const auto n = static_cast<std::int64_t>(key.size());
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::int64_t index = lowerBound + static_cast<std::int64_t>(k);
        const auto low = static_cast<std::uint8_t>(index & 0xFF);
        std::uint8_t& b = bytes[k];
        if (n == 0) {
            b = static_cast<std::uint8_t>(~b ^ low);
        } else {
            const auto c = static_cast<std::uint8_t>(
                key[static_cast<std::size_t>(n == 1 ? 0 : (index - lowerBound) % n)]);
            b = static_cast<std::uint8_t>(b ^ low ^ static_cast<std::uint8_t>(~c));
        }
    }
}

std::string ToggleHighBit(std::string_view text) {
    std::string toggled(text);
    for (char& ch : toggled) {
        const auto c = static_cast<std::uint8_t>(ch);
        if (c < 128) {
            ch = static_cast<char>(c + 128);
        } else if (c > 128) {
            ch = static_cast<char>(c - 128);
        }
    }
    return toggled;
}

} // namespace vrk
