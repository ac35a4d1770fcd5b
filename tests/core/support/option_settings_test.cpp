#include "core/net/identification.h"
#include "core/season/text_coding.h"
#include "core/support/option_settings.h"
#include "core/support/options.h"
#include "core/support/settings.h"

#include <gtest/gtest.h>

namespace vrk {
namespace {

class OptionSettingsTest : public ::testing::Test {
protected:
    // What a load of the options window does: read, then apply and write back.
    OptionControls Load() {
        ReadStoredValues(settings, options, identification);
        const OptionControls controls = ReadOptionControls(settings);
        ApplyOptions(settings, controls, options, identification);
        return controls;
    }

    MemorySettingsStore settings;
    OptionValues options;
    IdentificationValues identification;
};

TEST_F(OptionSettingsTest, FirstStartWithAnEmptyStore) {
    const OptionControls controls = Load();
    EXPECT_TRUE(controls.AutoDownload);
    EXPECT_TRUE(controls.AutoUpdate);
    EXPECT_FALSE(controls.UsingProxy);
    EXPECT_EQ(controls.ProxyPort, "");
    EXPECT_EQ(controls.TimeoutPosition, 5);
    EXPECT_EQ(TimeoutCaption(controls.TimeoutPosition), "30 Sekunden");
    EXPECT_EQ(options.ServerTimeoutMs, 30000);
    EXPECT_TRUE(options.AutoDownload);
    EXPECT_EQ(options.DataVersion[7], -1);
    const struct {
        SettingsSection Section;
        const char* Key;
        const char* Value;
    } written[] = {
        {SectionStart, "autodl", "1"},   {SectionStart, "autoup", "1"},
        {SectionStart, "id", ""},        {SectionProxy, "en", "0"},
        {SectionProxy, "Address", ""},   {SectionProxy, "Port", ""},
        {SectionProxy, "User", ""},      {SectionProxy, "Pass", ""},
        {SectionServer, "Timeout", "5"},
    };
    for (const auto& w : written) {
        EXPECT_TRUE(settings.Contains(w.Section, w.Key)) << w.Key;
        EXPECT_EQ(settings.ReadSetting(w.Section, w.Key, "missing"), w.Value) << w.Key;
    }
    EXPECT_EQ(settings.WriteCount(), 9);
}

TEST_F(OptionSettingsTest, ProxyValues) {
    Load();
    OptionControls controls = ReadOptionControls(settings);
    controls.UsingProxy = true;
    controls.ProxyServer = "proxy";
    controls.ProxyPort = "8080";
    controls.ProxyUser = "anna";
    controls.ProxyPassword = "Geheim!";
    ApplyOptions(settings, controls, options, identification);
    EXPECT_EQ(options.ProxyPort, 8080);
    EXPECT_TRUE(options.ProxyEnabled);
    EXPECT_EQ(options.ProxyPassword, "Geheim!");
    // The password reaches the store only coded and comes back plain.
    EXPECT_EQ(settings.ReadSetting(SectionProxy, "Pass"), ScrambleText("Geheim!"));
    EXPECT_EQ(ReadOptionControls(settings).ProxyPassword, "Geheim!");

    // A port that is no number is stored as typed; the port in force stays.
    controls.ProxyPort = "abc";
    ApplyOptions(settings, controls, options, identification);
    EXPECT_EQ(settings.ReadSetting(SectionProxy, "Port"), "abc");
    EXPECT_EQ(options.ProxyPort, 8080);
    controls.ProxyPort = "40000"; // above 32767: still a port
    ApplyOptions(settings, controls, options, identification);
    EXPECT_EQ(options.ProxyPort, 40000);

    // Switching the proxy off keeps what was typed.
    controls.UsingProxy = false;
    ApplyOptions(settings, controls, options, identification);
    EXPECT_EQ(settings.ReadSetting(SectionProxy, "en"), "0");
    EXPECT_EQ(settings.ReadSetting(SectionProxy, "Address"), "proxy");
    EXPECT_FALSE(options.ProxyEnabled);
    EXPECT_EQ(options.ProxyServer, "proxy");
}

TEST_F(OptionSettingsTest, TimeOutChoice) {
    OptionControls controls = Load();
    controls.TimeoutPosition = 11;
    ApplyOptions(settings, controls, options, identification);
    EXPECT_EQ(settings.ReadSetting(SectionServer, "Timeout"), "11");
    EXPECT_EQ(options.ServerTimeoutMs, 60000);
    EXPECT_EQ(TimeoutCaption(0), "5 Sekunden");
    EXPECT_EQ(TimeoutCaption(11), "60 Sekunden");
}

TEST_F(OptionSettingsTest, DamagedValuesFallBackToTheDefaults) {
    const struct {
        SettingsSection Section;
        const char* Key;
        const char* Value;
    } damaged[] = {
        {SectionServer, "Timeout", "12"}, {SectionStart, "autodl", "ja"},
        {SectionStart, "autoup", ""},     {SectionProxy, "en", "99999999"},
        {SectionData, "19u3", "x"},
    };
    for (const auto& d : damaged) {
        settings.WriteSetting(d.Section, d.Key, d.Value);
    }
    const OptionControls controls = Load();
    EXPECT_EQ(controls.TimeoutPosition, 5);
    EXPECT_TRUE(controls.AutoDownload);
    EXPECT_TRUE(controls.AutoUpdate);
    EXPECT_FALSE(controls.UsingProxy);
    EXPECT_EQ(options.DataVersion[3], -1);
    settings.WriteSetting(SectionServer, "Timeout", "-1");
    EXPECT_EQ(ReadOptionControls(settings).TimeoutPosition, 5);
    settings.WriteSetting(SectionStart, "autodl", "0");
    EXPECT_FALSE(ReadOptionControls(settings).AutoDownload);
}

TEST_F(OptionSettingsTest, StoredValuesAreRead) {
    settings.WriteSetting(SectionData, "19u6", "1234");
    settings.WriteSetting(SectionStart, "id0", ScrambleText("rechner"));
    ReadStoredValues(settings, options, identification);
    EXPECT_EQ(options.DataVersion[6], 1234);
    EXPECT_EQ(identification.ComputerName, "rechner");
    EXPECT_EQ(identification.SystemCode, -1);
}

} // namespace
} // namespace vrk
