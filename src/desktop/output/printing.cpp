/*
 * Prints lists of text lines through Qt and turns failures into German messages. PrintDocument
 * applies the remembered printer name and, on Windows, stops early when no printer is installed.
 * It then shows the printer dialog and hands the printout built from the matches to PrintLines.
 * PrintLines first splits the lines into pages, using the printer's font metrics and the painter's
 * viewport height. It then paints the chosen page range once for each copy it has to produce
 * itself. Any outcome other than Printed becomes a message from PrintFailureText that names the
 * printer or the output file.
 */
#include "desktop/output/printing.h"

#include "core/support/messages.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace vrk {
namespace {

// Each line gets its own size and weight. The TypeWriter hint and fixed pitch steer Qt to a
// fixed-width face when the named one is missing.
QFont LineFont(const PrintLine& line) {
    QFont font(ToQString(line.FontName));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(line.FontSize);
    font.setBold(line.Bold);
    return font;
}

// Lines grouped by the page they fall on.
std::vector<std::vector<const PrintLine*>> Paginate(QPrinter& printer, double pageHeight,
                                                    const std::vector<PrintLine>& lines) {
    // Starts with one empty page, so empty input still yields a single blank page.
    std::vector<std::vector<const PrintLine*>> pages(1);
    double top = 0;
    for (const PrintLine& line : lines) {
        const QFontMetricsF metrics(LineFont(line), &printer);
        // A line opens a new page only if it would overflow and the page already holds something.
        // A line taller than the page therefore still goes onto an empty page, instead of opening
        // pages endlessly.
        if (top + metrics.height() > pageHeight && top > 0) {
            pages.emplace_back();
            top = 0;
        }
        pages.back().push_back(&line);
        // Advances by lineSpacing while the fit test uses height alone, so the last line on a page
        // may end exactly at the bottom without its leading.
        top += metrics.lineSpacing();
    }
    return pages;
}

} // namespace

PrintOutcome PrintLines(QPrinter& printer, const std::vector<PrintLine>& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return PrintOutcome::NotStarted;
    }
    const std::vector<std::vector<const PrintLine*>> pages =
        Paginate(printer, painter.viewport().height(), lines);
    const int pageCount = static_cast<int>(pages.size());
    int first = 1;
    int last = pageCount;
    // The range applies only when one is set. toPage is capped at the page count, so asking for
    // pages 2 to 9 of a 3-page printout prints pages 2 and 3.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage();
        last = printer.toPage() > 0 ? std::min(printer.toPage(), pageCount) : pageCount;
    }
    // If the printer makes copies itself, one pass is enough; otherwise the page range is repeated
    // copyCount times, and at least once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    bool startedPage = false;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = first; page <= last; ++page) {
            // newPage runs between pages, never before the first one, so no blank first sheet is
            // produced. A refused page break ends the job as Failed.
            if (startedPage && !printer.newPage()) {
                painter.end();
                return PrintOutcome::Failed;
            }
            startedPage = true;
            double top = 0;
            for (const PrintLine* line : pages[static_cast<std::size_t>(page - 1)]) {
                const QFont font = LineFont(*line);
                const QFontMetricsF metrics(font, &printer);
                painter.setFont(font);
                // drawText places text by its baseline, so adding the ascent puts the top of the
                // line at `top`.
                painter.drawText(QPointF(0, top + metrics.ascent()), ToQString(line->Text));
                top += metrics.lineSpacing();
            }
        }
    }
    const bool ended = painter.end();
    // Success needs both a clean end and a printer that is not in an error state.
    return ended && printer.printerState() != QPrinter::Error ? PrintOutcome::Printed
                                                              : PrintOutcome::Failed;
}

namespace {

// Windows's own print dialog lists installed printers only. Without one, Qt's printer
// falls back to PDF output, which that dialog refuses without a word; Qt's dialog
// elsewhere offers "print to file" instead.
bool NoPrinterToChoose(const QPrinter& printer) {
#if defined(Q_OS_WIN)
    return printer.outputFormat() != QPrinter::NativeFormat &&
           QPrinterInfo::availablePrinterNames().isEmpty();
#else
    Q_UNUSED(printer);
    return false;
#endif
}

} // namespace

std::string PrintFailureText(const QPrinter& printer, PrintOutcome outcome) {
    // PDF output means printing to a file, so the message names the file path, with native
    // separators, instead of a printer.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    const QString target =
        toFile ? QDir::toNativeSeparators(printer.outputFileName()) : printer.printerName();
    QString text;
    if (outcome == PrintOutcome::NoPrinter) {
        text = QStringLiteral("Es ist kein Drucker eingerichtet.\n\nEs wurde nichts gedruckt.");
    } else if (outcome == PrintOutcome::NotStarted) {
        if (toFile) {
            text = QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(target);
        } else if (target.isEmpty()) {
            text = QStringLiteral("Es ist kein Drucker eingerichtet.");
        } else {
            text = QStringLiteral("Der Drucker \"%1\" konnte nicht gestartet werden.").arg(target);
        }
        text += QStringLiteral("\n\nEs wurde nichts gedruckt.");
    } else {
        text = QStringLiteral("Beim Drucken auf \"%1\" ist ein Fehler aufgetreten.\n\n"
                              "Der Ausdruck ist vermutlich unvollständig.")
                   .arg(target);
    }
    return FromQString(text);
}

bool PrintDocument(DialogPresenter& dialogs, ProgramPrinter& programPrinter, Messages& messages,
                   QPrinter& printer, const MatchStore& matches, const PrintRequest& request) {
    // The dialog starts on the printer chosen last.
    if (!programPrinter.Name().isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) {
        printer.setPrinterName(programPrinter.Name());
    }
    // Checked before the dialog is shown; outside Windows this check never stops printing.
    if (NoPrinterToChoose(printer)) {
        messages.ShowMessage(PrintFailureText(printer, PrintOutcome::NoPrinter),
                             MessageIcon::Exclamation);
        return false;
    }
    clsCommonDialog dialog(dialogs, &programPrinter);
    dialog.PrinterDefault = true;
    // A cancelled dialog returns false without any message.
    if (!dialog.ShowPrinter(&printer)) {
        return false;
    }
    const PrintOutcome outcome = PrintLines(printer, BuildPrintout(matches, request));
    if (outcome != PrintOutcome::Printed) {
        messages.ShowMessage(PrintFailureText(printer, outcome), MessageIcon::Exclamation);
        return false;
    }
    return true;
}

} // namespace vrk
