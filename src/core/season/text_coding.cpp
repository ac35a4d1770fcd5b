#include "core/season/text_coding.h"

namespace vrk {

std::string ScrambleText(std::string_view text) {
    std::string coded(text);
    XorBytes({reinterpret_cast<std::uint8_t*>(coded.data()), coded.size()}, 0, StoredDataKey);
    return coded;
}

void XorBytes(std::span<std::uint8_t> bytes, std::int64_t lowerBound, std::string_view key) {
    // The low byte of the index counts on and wraps by itself; the key position runs
    // alongside without a division per byte (the stored seasons are decoded at every
    // start).
    auto low = static_cast<std::uint8_t>(lowerBound & 0xFF);
    if (key.empty()) {
        for (std::uint8_t& b : bytes) {
            b = static_cast<std::uint8_t>(~b ^ low++);
        }
        return;
    }
    std::size_t position = 0;
    for (std::uint8_t& b : bytes) {
        const auto c = static_cast<std::uint8_t>(key[position]);
        b = static_cast<std::uint8_t>(b ^ low++ ^ static_cast<std::uint8_t>(~c));
        if (++position == key.size()) {
            position = 0;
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
