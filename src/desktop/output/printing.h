#pragma once

#include "core/output/printout.h"

#include <string>
#include <vector>

class QPrinter;

namespace vrk {

class DialogPresenter;
class MatchStore;
class Messages;
class ProgramPrinter;

enum class PrintOutcome {
    Printed,
    NotStarted, // the printer or the output file could not be opened: nothing printed
    Failed,     // the printer reported an error while printing or at the end
    NoPrinter,  // no printer is set up and the system's dialog offers nothing else
};

// Sends printed lines to a printer, one below the other from the top of the page, a new
// page when one is full. Only the pages of a chosen page range are printed, and each copy
// is printed here when the printer cannot make copies itself.
PrintOutcome PrintLines(QPrinter& printer, const std::vector<PrintLine>& lines);

// The German message for a printout that did not succeed on `printer`.
std::string PrintFailureText(const QPrinter& printer, PrintOutcome outcome);

// The printer dialog first (cancelled: nothing printed), then the printout on the printer
// the user chose there, with the dialog's settings: `printer` is the device the dialog
// sets up and the printout is painted on. A printout that cannot start or fails is told
// in a message. True when printed.
bool PrintDocument(DialogPresenter& dialogs, ProgramPrinter& programPrinter, Messages& messages,
                   QPrinter& printer, const MatchStore& matches, const PrintRequest& request);

} // namespace vrk
