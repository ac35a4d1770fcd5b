#pragma once

#include "core/output/printout.h"

#include <vector>

class QPrinter;

namespace vrk {

class DialogPresenter;
class MatchStore;
class ProgramPrinter;

// Sends printed lines to a printer, one below the other from the top of the page, a new
// page when one is full. False when the printer could not be started.
bool PrintLines(QPrinter& printer, const std::vector<PrintLine>& lines);

// The printer dialog first (cancelled: nothing printed), then the printout on the
// program's printer. `printer` is the device to print on; the dialog's choice of an
// installed printer applies to it.
bool PrintDocument(DialogPresenter& dialogs, ProgramPrinter& programPrinter, QPrinter& printer,
                   const MatchStore& matches, const PrintRequest& request);

} // namespace vrk
