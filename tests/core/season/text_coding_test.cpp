#include "core/season/text_coding.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace vrk {
namespace {

std::string AllBytes(std::size_t length, unsigned seed) {
    std::mt19937 random(seed);
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text.push_back(static_cast<char>(random() & 0xFF));
    }
    return text;
}

TEST(ScrambleText, KnownCodes) {
    EXPECT_EQ(StoredDataKey.size(), 21u);
    EXPECT_EQ(ScrambleText(""), "");
    // 'A' (0x41) with key character 1 ('5', 0x35) and index 0: 0x41 ^ 0x00 ^ ~0x35.
    EXPECT_EQ(ScrambleText("A"), "\x8B");

    const std::string zeros(301, '\0');
    const std::string coded = ScrambleText(zeros);
    ASSERT_EQ(coded.size(), zeros.size());
    EXPECT_EQ(static_cast<unsigned char>(coded[0]), 0xCAu);  // ~'5'
    EXPECT_EQ(static_cast<unsigned char>(coded[21]), 0xDFu); // key character 1, value 21
    EXPECT_EQ(static_cast<unsigned char>(coded[6]), 0x8Eu);  // key character 7 ('w'), value 6
    // Byte 300: key character 7 (300 mod 21 = 6) and the value 44 (300 mod 256).
    EXPECT_EQ(static_cast<unsigned char>(coded[300]), 0xA4u);
}

TEST(ScrambleText, IsItsOwnInverseAndKeepsZeroBytes) {
    for (const std::size_t length : {1u, 20u, 21u, 22u, 255u, 256u, 257u, 5000u}) {
        const std::string text = AllBytes(length, static_cast<unsigned>(length));
        const std::string coded = ScrambleText(text);
        EXPECT_EQ(coded.size(), text.size());
        EXPECT_NE(coded, text);
        EXPECT_EQ(ScrambleText(coded), text) << length;
    }
    // A byte becomes 0 exactly when it equals (i mod 256) xor (not key character).
    const std::string coded = ScrambleText("\xCA\xCA");
    EXPECT_EQ(coded.size(), 2u);
    EXPECT_EQ(coded[0], '\0');
    EXPECT_EQ(ScrambleText(coded), "\xCA\xCA");
}

TEST(XorBytes, KeyLengthsAndLowerBound) {
    // No key: every byte b at index i becomes (not b) xor i.
    std::vector<std::uint8_t> bytes = {0x00, 0x0F, 0xFF};
    XorBytes(bytes, 0, "");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFF, 0xF1, 0x02}));

    // One key character: b xor i xor (not c); with the lower bound 5 the indexes are 5, 6.
    bytes = {0x00, 0x00};
    XorBytes(bytes, 5, "\x0F");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xF5, 0xF6}));

    // Two key characters: the key position counts from the lower bound, the value is the
    // byte's own index (here 254, 255, 256 -> 0).
    bytes = {0x00, 0x00, 0x00};
    XorBytes(bytes, 254, std::string_view("\xFF\x00", 2));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xFE, 0x00, 0x00}));
}

TEST(ToggleHighBit, CrossesTheBoundary) {
    EXPECT_EQ(ToggleHighBit("abc"), "\xE1\xE2\xE3");
    EXPECT_EQ(ToggleHighBit("\xE1\xE2\xE3"), "abc");
    EXPECT_EQ(ToggleHighBit(""), "");
    // 128 has no partner: it stays, so 0 -> 128 does not come back.
    EXPECT_EQ(ToggleHighBit("\x80"), "\x80");
    EXPECT_EQ(ToggleHighBit(std::string(1, '\0')), "\x80");

    std::string all;
    for (int c = 1; c < 256; ++c) {
        if (c != 128) {
            all.push_back(static_cast<char>(c));
        }
    }
    EXPECT_EQ(ToggleHighBit(ToggleHighBit(all)), all);
    EXPECT_EQ(ToggleHighBit(all).size(), all.size());
}

} // namespace
} // namespace vrk
