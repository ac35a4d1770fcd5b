#pragma once

// Where the settings store lives on Windows: the folder "VRK1920" in the user's roaming
// application data (%APPDATA%), so it follows the user to other computers of a domain
// and stays out of the installation folder. The folder holds the INI file VRK1920.ini
// and beside it the folder VRK1920\ with one file per stored league, the same layout
// the store keeps everywhere (an INI file and a folder of its base name next to it);
// removing %APPDATA%\VRK1920 removes the whole store.

#include <string>
#include <string_view>

namespace vrk {

inline constexpr std::string_view SettingsFolderName = "VRK1920";
inline constexpr std::string_view SettingsFileName = "VRK1920.ini";

// True for "C:\..." or "C:/..." and for network paths "\\server\share".
bool IsWindowsAbsolutePath(std::string_view path);

// The store's folder, with "/" separators and no trailing one. appData is the variable
// APPDATA as the process sees it (UTF-8); unless it is an absolute Windows path (unset,
// empty, relative: the store would follow the working folder), roamingFolder is used,
// the system's own roaming application data folder.
std::string WindowsSettingsFolder(std::string_view appData, std::string_view roamingFolder);

} // namespace vrk
