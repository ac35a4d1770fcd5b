// The settings store's folder on Windows, from the APPDATA variable as a process may
// find it: set as Windows sets it, with a trailing separator, on a network share, or
// unset, empty or relative (then the store would follow the working folder).

#include "core/support/settings_location.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vrk {
namespace {

TEST(SettingsLocation, RoamingApplicationDataOrTheSystemsOwnFolder) {
    const std::string roaming = "C:/Users/Jörg/AppData/Roaming";
    struct Case {
        std::string AppData;
        std::string Folder;
    };
    for (const Case& c : std::vector<Case>{
             {"C:\\Users\\Anna\\AppData\\Roaming", "C:/Users/Anna/AppData/Roaming/VRK1920"},
             {"D:\\Profile\\Roaming\\", "D:/Profile/Roaming/VRK1920"},
             {"e:/roaming//", "e:/roaming/VRK1920"},
             {"C:\\", "C:/VRK1920"},
             {"\\\\server\\profiles\\anna", "//server/profiles/anna/VRK1920"},
             {"C:\\Users\\Ünal\\AppData\\Roaming", "C:/Users/Ünal/AppData/Roaming/VRK1920"},
             // Not usable: the system's roaming folder instead.
             {"", roaming + "/VRK1920"},
             {"AppData\\Roaming", roaming + "/VRK1920"},
             {"C:AppData", roaming + "/VRK1920"},
             {"\\AppData", roaming + "/VRK1920"},
             {"\\\\\\x", roaming + "/VRK1920"},
             {"%USERPROFILE%\\AppData\\Roaming", roaming + "/VRK1920"},
         }) {
        EXPECT_EQ(WindowsSettingsFolder(c.AppData, roaming), c.Folder) << c.AppData;
    }
    // The system's folder as Qt gives it, with its own separators.
    EXPECT_EQ(WindowsSettingsFolder("", "C:\\Users\\Anna\\AppData\\Roaming\\"),
              "C:/Users/Anna/AppData/Roaming/VRK1920");
}

} // namespace
} // namespace vrk
