#include "core/season/cp1252.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, KnownCharacters) {
    const struct {
        const char* Utf8;
        const char* Bytes;
    } cases[] = {
        {"Köln", "K\xF6ln"},
        {"Fußball", "Fu\xDF"
                    "ball"},
        {"€", "\x80"},
        {"§", "\xA7"},
        {"Š", "\x8A"},
        {"\xC2\x81", "\x81"}, // undefined in the page: same number
        {"ÿ", "\xFF"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Bytes) << c.Utf8;
        EXPECT_EQ(Cp1252ToUtf8(c.Bytes), c.Utf8) << c.Utf8;
    }
}

TEST(Cp1252, WhatThePageCannotHoldBecomesQuestionMark) {
    const struct {
        std::string Utf8;
        std::string Bytes;
    } cases[] = {
        {"\xE2\x82\xBD", "?"},       // rouble sign: not in the page
        {"\xF0\x9F\x98\x80x", "?x"}, // four-byte sequence
        {"a\xC3", "a?"},             // cut sequence
        {"\xC0\xAF", "??"},          // overlong form
        {"\xED\xA0\x80", "???"},     // surrogate
        {"\x80z", "?z"},             // stray continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToCp1252(c.Utf8), c.Bytes);
    }
}

} // namespace
} // namespace vrk
