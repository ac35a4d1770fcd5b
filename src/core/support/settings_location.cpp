#include "core/support/settings_location.h"

namespace vrk {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

} // namespace

bool IsWindowsAbsolutePath(std::string_view path) {
    const bool drive = path.size() >= 3 &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && IsSeparator(path[2]);
    const bool network =
        path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
    return drive || network;
}

std::string WindowsSettingsFolder(std::string_view appData, std::string_view roamingFolder) {
    std::string folder(IsWindowsAbsolutePath(appData) ? appData : roamingFolder);
    for (char& c : folder) {
        if (c == '\\') {
            c = '/';
        }
    }
    // "C:\" keeps its separator, "C:\Users\x\AppData\Roaming\" loses it.
    while (folder.size() > 3 && folder.back() == '/') {
        folder.pop_back();
    }
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    return folder + std::string(SettingsFolderName);
}

} // namespace vrk
