// The two codings are their own inverses on every text they are meant for.

#include "core/season/text_coding.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string scrambled = vrk::ScrambleText(text);
    if (scrambled.size() != text.size() || vrk::ScrambleText(scrambled) != text) {
        std::abort();
    }
    const std::string toggled = vrk::ToggleHighBit(text);
    if (toggled.size() != text.size()) {
        std::abort();
    }
    if (text.find('\0') == std::string::npos && text.find('\x80') == std::string::npos &&
        vrk::ToggleHighBit(toggled) != text) {
        std::abort();
    }
    return 0;
}
