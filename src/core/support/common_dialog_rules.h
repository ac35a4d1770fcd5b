#pragma once

// The rules of the file and printer dialogs that do not depend on a toolkit: the filter
// text, the extension repair after saving, the file title and the dialog error table.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vrk {

// "HTML-Dateien (*.html)|*.html|Alle Dateien (*.*)|*.*": pairs of description and
// pattern. An empty filter offers all files; a trailing "|" changes nothing.
struct FilterEntry {
    std::string Description;
    std::string Pattern;
};
std::vector<FilterEntry> ParseFilter(std::string_view filter);

// After a save dialog: the extension of the chosen filter entry (1-based; 0 none) is
// appended to a name of at most three characters or one whose fourth character from the
// end is no "."; then the default extension unless the name already ends with it.
std::string RepairSaveName(std::string fileName, const std::vector<FilterEntry>& filters,
                           int filterIndex, std::string_view defaultExt);

// The part of a path after its last separator ("\" or "/").
std::string FileTitleOf(std::string_view fileName);

// A dialog layer error: its code, the source "VB-CommonDialog 6.0" and the table's text.
class CommonDialogError : public std::runtime_error {
public:
    explicit CommonDialogError(int number);
    int Number() const { return number_; }
    static constexpr std::string_view Source = "VB-CommonDialog 6.0";

private:
    int number_;
};

// The description of a dialog error code; empty for a code the table does not list.
std::string_view DialogErrorText(int code);

} // namespace vrk
