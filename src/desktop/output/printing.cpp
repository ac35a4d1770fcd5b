#include "desktop/output/printing.h"

#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace vrk {

bool PrintLines(QPrinter& printer, const std::vector<PrintLine>& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const double pageHeight = painter.viewport().height();
    double top = 0;
    for (const PrintLine& line : lines) {
        QFont font(ToQString(line.FontName));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font.setPointSize(line.FontSize);
        font.setBold(line.Bold);
        const QFontMetricsF metrics(font, &printer);
        if (top + metrics.height() > pageHeight && top > 0) {
            printer.newPage();
            top = 0;
        }
        painter.setFont(font);
        painter.drawText(QPointF(0, top + metrics.ascent()), ToQString(line.Text));
        top += metrics.lineSpacing();
    }
    return painter.end();
}

bool PrintDocument(DialogPresenter& dialogs, ProgramPrinter& programPrinter, QPrinter& printer,
                   const MatchStore& matches, const PrintRequest& request) {
    clsCommonDialog dialog(dialogs, &programPrinter);
    dialog.PrinterDefault = true;
    if (!dialog.ShowPrinter()) {
        return false;
    }
    if (!programPrinter.Name().isEmpty() && printer.outputFormat() == QPrinter::NativeFormat) {
        printer.setPrinterName(programPrinter.Name());
    }
    return PrintLines(printer, BuildPrintout(matches, request));
}

} // namespace vrk
