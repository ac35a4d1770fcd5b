#include "core/support/numbers.h"
#include "core/support/settings.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

TEST(Settings, SectionNames) {
    const struct {
        int Section;
        const char* Name;
    } cases[] = {{SectionHTML, "HTML"},
                 {SectionStart, "Start"},
                 {SectionData, "Data"},
                 {SectionProxy, "Proxy"},
                 {SectionServer, "Server"},
                 {5, ""},
                 {-1, ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(SectionName(c.Section), c.Name) << c.Section;
    }
}

TEST(Settings, LeagueKeysUseTheLeagueDigit) {
    EXPECT_EQ(LeagueKey(SettingKey::SeasonData, 7), "197");
    EXPECT_EQ(LeagueKey(SettingKey::DataVersion, 7), "19u7");
    EXPECT_EQ(LeagueKey(SettingKey::SeasonData, 0), "190");
    EXPECT_EQ(LeagueKey(SettingKey::Favourite, 3), "fav3");
}

TEST(Settings, FlagsAreTheNumberOne) {
    const struct {
        const char* Stored;
        bool On;
    } cases[] = {{"1", true},  {"0", false},    {"", false},   {"01", true},
                 {"2", false}, {"Wahr", false}, {"1 ", false}, {"99999", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ReadFlagValue(c.Stored), c.On) << c.Stored;
    }
}

TEST(Settings, NumbersAreReadStrictly) {
    EXPECT_EQ(ReadInt16("-1"), std::int16_t{-1});
    EXPECT_EQ(ReadInt16("32767"), std::int16_t{32767});
    EXPECT_FALSE(ReadInt16("32768"));
    EXPECT_FALSE(ReadInt16(""));
    EXPECT_FALSE(ReadInt16("1.0"));
    EXPECT_FALSE(ReadInt16(" 1"));
    EXPECT_EQ(ReadInt32("2147483647"), std::int32_t{2147483647});
    EXPECT_FALSE(ReadInt32("2147483648"));
    EXPECT_TRUE(IsDecimalInteger("-99999999999999999999"));
    EXPECT_FALSE(IsDecimalInteger("-"));
    EXPECT_FALSE(IsDecimalInteger("+1"));
    // Fixed-width digit fields: no sign, no blank, and never more digits than fit.
    EXPECT_EQ(ReadDigits("07"), 7);
    EXPECT_EQ(ReadDigits("999999999"), 999999999);
    EXPECT_FALSE(ReadDigits("1000000000"));
    EXPECT_FALSE(ReadDigits(""));
    EXPECT_FALSE(ReadDigits("-1"));
    EXPECT_FALSE(ReadDigits("1 "));
}

TEST(MemorySettingsStore, KeysAreCaseInsensitiveAndSectionsSeparate) {
    MemorySettingsStore store;
    EXPECT_EQ(store.ReadSetting(SectionStart, "liga", "0"), "0");
    EXPECT_TRUE(store.WriteSetting(SectionStart, "Liga", "3"));
    EXPECT_EQ(store.ReadSetting(SectionStart, "LIGA", "0"), "3");
    EXPECT_EQ(store.ReadSetting(SectionHTML, "liga", "0"), "0");
    const std::string binary("a\0b", 3);
    store.WriteSetting(SectionData, "190", binary);
    EXPECT_EQ(store.ReadSetting(SectionData, "190"), binary);
    store.FailWrites(true);
    EXPECT_FALSE(store.WriteSetting(SectionStart, "liga", "4"));
}

} // namespace
} // namespace vrk
