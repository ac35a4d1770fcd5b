#pragma once

// Cuts one fuzz input into pieces at a separator byte, so a target gets several texts.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vrk::fuzz {

inline std::vector<std::string_view> Pieces(const std::uint8_t* data, std::size_t size,
                                            std::size_t count, char separator = '\x01') {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < count) {
        const std::size_t at = rest.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        pieces.push_back(rest.substr(0, at));
        rest.remove_prefix(at + 1);
    }
    pieces.push_back(rest);
    pieces.resize(count);
    return pieces;
}

} // namespace vrk::fuzz
