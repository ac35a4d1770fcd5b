#include "core/support/common_dialog_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vrk {

std::vector<FilterEntry> ParseFilter(std::string_view filter) {
    std::string text(filter.empty() ? std::string_view("Alle Dateien (*.*)|*.*") : filter);
    if (text.back() != '|') {
        text += '|';
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t bar = text.find('|'); bar != std::string::npos; bar = text.find('|', start)) {
        parts.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FilterEntry> entries;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        entries.push_back({parts[i], parts[i + 1]});
    }
    if (parts.size() % 2 == 1) {
        entries.push_back({parts.back(), std::string()});
    }
    return entries;
}

namespace {

std::string Trim(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

} // namespace

std::string RepairSaveName(std::string fileName, const std::vector<FilterEntry>& filters,
                           int filterIndex, std::string_view defaultExt) {
    std::string ext;
    if (filterIndex >= 1 && static_cast<std::size_t>(filterIndex) <= filters.size()) {
        const std::string pattern =
            Trim(filters[static_cast<std::size_t>(filterIndex - 1)].Pattern);
        const std::size_t dot = pattern.rfind('.');
        if (dot != std::string::npos) {
            ext = pattern.substr(dot);
        }
    }
    // Either rule appends once: a short name is not looked at again.
    if (fileName.size() <= 3) {
        fileName += ext;
    } else if (fileName[fileName.size() - 4] != '.') {
        fileName += ext;
    }
    if (!defaultExt.empty()) {
        std::string dotted(defaultExt);
        if (dotted.front() != '.') {
            dotted.insert(dotted.begin(), '.');
        }
        if (!fileName.ends_with(dotted)) {
            fileName += dotted;
        }
    }
    return fileName;
}

std::string FileTitleOf(std::string_view fileName) {
    const std::size_t separator = fileName.find_last_of("\\/");
    return std::string(separator == std::string_view::npos ? fileName
                                                           : fileName.substr(separator + 1));
}

std::string_view DialogErrorText(int code) {
    static constexpr std::array<std::pair<int, std::string_view>, 35> table = {{
        {1, "The function was provided with an invalid structure size."},
        {2, "The function failed during initialization (probably insufficient memory)."},
        {3, "The function was not provided with a valid template (if one was required)."},
        {4, "The function was not provided with a valid instance handle (if one was required)."},
        {5, "The function failed to load the desired string."},
        {6, "The function failed to find the desired resource."},
        {7, "The function failed to load the desired resource."},
        {8, "The function failed to lock the desired resource."},
        {9, "The function failed to allocate sufficient memory."},
        {10, "The function failed to lock the desired memory."},
        {11, "The function was not provided with a valid hook function handle (if one was "
             "required)."},
        {12, "The function failed to successfully register a window message."},
        {4096, "The error involved the Print common dialog box."},
        {4097, "The function failed to load the desired resources."},
        {4098, "The function failed to parse the printer-related strings in WIN.INI."},
        {4099, "The handles to the data structures provided were nonzero even though the "
               "function was asked to return information about the default printer."},
        {4100, "The function failed to load the desired device driver."},
        {4101, "The printer driver failed to initialize the DEVMODE structure."},
        {4102, "The function failed during initialization."},
        {4103, "The function could not find any printers."},
        {4104, "The function could not find a default printer."},
        {4105, "The data in the two data structures describe different printers (i.e., they "
               "hold conflicting information)."},
        {4106, "The function failed to create an information context."},
        {4107, "The function could not find information in WIN.INI about the requested "
               "printer."},
        {4108, "The function was told that the information provided described the default "
               "printer, but the default printer's actual settings were different."},
        {8192, "The error involved the Choose Font common dialog box."},
        {8193, "The function could not find any existing fonts."},
        {8194, "The function was provided with a maximum font size value smaller than the "
               "provided minimum font size."},
        {12288, "The error involved the Open File or Save File common dialog box."},
        {12289, "The function had insufficient memory to subclass the list box."},
        {12290, "The function was provided with or received an invalid filename."},
        {12291, "The function was provided with a filename buffer which was too small."},
        {16384, "The error involved the Find or Replace common dialog box."},
        {16385, "The function was provided with an invalid buffer."},
        {65535, "The function could not open the dialog box."},
    }};
    const auto found = std::find_if(table.begin(), table.end(),
                                    [code](const auto& entry) { return entry.first == code; });
    return found == table.end() ? std::string_view() : found->second;
}

CommonDialogError::CommonDialogError(int number)
    : std::runtime_error(std::string(DialogErrorText(number))), number_(number) {}

} // namespace vrk
