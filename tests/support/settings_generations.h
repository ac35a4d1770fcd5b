#pragma once

#include "core/support/numbers.h"
#include "core/support/settings.h"

#include <string>

namespace vrk::test {

inline constexpr int GenerationKeys = 5;

// Keys alternate between a section kept in files of its own and one in the INI file.
inline SettingsSection GenerationSection(int key) {
    return key % 2 == 0 ? SectionData : SectionStart;
}

// A large value that shows whether it was written whole: "gen-N-" and 20000 bytes
// that depend on N.
inline std::string GenerationValue(int generation) {
    return "gen-" + std::to_string(generation) + "-" +
           std::string(20000, static_cast<char>(0xC0 + generation % 40));
}

// The generation of a whole value; 0 for none; -1 for a torn or foreign value.
inline int GenerationOf(const std::string& value) {
    if (value.empty()) {
        return 0;
    }
    if (!value.starts_with("gen-")) {
        return -1;
    }
    const auto dash = value.find('-', 4);
    const auto number = ReadInt32(value.substr(4, dash - 4));
    if (dash == std::string::npos || !number || value != GenerationValue(*number)) {
        return -1;
    }
    return *number;
}

} // namespace vrk::test
