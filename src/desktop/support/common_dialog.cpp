#include "desktop/support/common_dialog.h"

#include "core/support/common_dialog_rules.h"
#include "desktop/support/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <optional>

namespace vrk {

namespace {

// Whether a file can be made in `folder`: tried, because on Windows the folder's
// attributes say nothing of its access list (C:\Program Files looks writable).
bool CanWriteIn(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("vrk-XXXXXX.tmp")));
    return probe.open();
}

} // namespace

QString UserFileFolder(const QString& folder) {
    if (CanWriteIn(folder)) {
        return folder;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

FileDialogAnswer QtDialogPresenter::AskForFile(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.Title, request.Directory);
    dialog.setAcceptMode(request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.Filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= request.Filters.size()) {
        dialog.selectNameFilter(request.Filters[request.FilterIndex - 1]);
    }
    if (!request.FileName.isEmpty()) {
        dialog.selectFile(request.FileName);
    }
    FileDialogAnswer answer;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        answer.Confirmed = true;
        answer.FileName = QDir::toNativeSeparators(dialog.selectedFiles().first());
        answer.FilterIndex =
            static_cast<int>(request.Filters.indexOf(dialog.selectedNameFilter())) + 1;
    }
    return answer;
}

PrinterDialogAnswer QtDialogPresenter::AskForPrinter(QPrinter& printer, int copies, int fromPage,
                                                     int toPage, int minPage, int maxPage) {
    printer.setCopyCount(copies);
    printer.setFromTo(fromPage, toPage);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setMinMax(minPage, maxPage);
    // "In PDF-Datei drucken" stays offered: on a machine without printers the one choice.
    dialog.setOption(QAbstractPrintDialog::PrintToFile);
    PrinterDialogAnswer answer;
    if (dialog.exec() == QDialog::Accepted) {
        answer.Confirmed = true;
        answer.DeviceName = printer.printerName();
        answer.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        answer.Copies = printer.copyCount();
        answer.FromPage = printer.fromPage();
        answer.ToPage = printer.toPage();
    }
    return answer;
}

bool ProgramPrinter::SwitchTo(const QString& deviceName) {
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    for (const QString& name : installed) {
        if (name == deviceName) { // same length, same case
            name_ = name;
            return true;
        }
    }
    return false;
}

clsCommonDialog::clsCommonDialog(DialogPresenter& presenter, ProgramPrinter* printer)
    : presenter_(presenter), printer_(printer) {}

bool clsCommonDialog::ShowOpen(const std::string& verzeichnis) {
    return ShowFile(false, verzeichnis);
}

bool clsCommonDialog::ShowSave(const std::string& verzeichnis) {
    return ShowFile(true, verzeichnis);
}

bool clsCommonDialog::ShowFile(bool save, const std::string& verzeichnis) {
    if (!verzeichnis.empty()) {
        InitDir = verzeichnis;
    }
    const std::vector<FilterEntry> filters = ParseFilter(Filter);
    FileDialogRequest request;
    request.Save = save;
    request.Title = ToQString(DialogTitle);
    // The program's folder (or the working folder) when a user may write there; for an
    // installed program usually not, and then the user's documents.
    request.Directory = UserFileFolder(InitDir.empty() ? QDir::currentPath() : ToQString(InitDir));
    request.FileName = ToQString(Filename);
    for (const FilterEntry& entry : filters) {
        // The dialog reads the patterns from parentheses; most descriptions carry them.
        const QString description = ToQString(entry.Description);
        const QString patterns =
            ToQString(entry.Pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        request.Filters << (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))
                                ? description
                                : description + QStringLiteral(" (") + patterns +
                                      QStringLiteral(")"));
    }
    request.FilterIndex = FilterIndex;

    const FileDialogAnswer answer = presenter_.AskForFile(request);
    if (answer.ErrorCode != 0) {
        throw CommonDialogError(answer.ErrorCode);
    }
    bool result = !CancelError;
    if (answer.Confirmed) {
        Filename = FromQString(answer.FileName);
        FileTitle = FileTitleOf(Filename);
        FilterIndex = answer.FilterIndex;
        result = true;
    } else {
        Filename.clear();
    }
    if (save) {
        Filename = RepairSaveName(Filename, filters, FilterIndex, DefaultExt);
    }
    return result;
}

bool clsCommonDialog::ShowPrinter(QPrinter* device) {
    std::optional<QPrinter> own;
    QPrinter& printer = device != nullptr ? *device : own.emplace();
    const PrinterDialogAnswer answer =
        presenter_.AskForPrinter(printer, Copies, FromPage, ToPage, Min, Max);
    if (answer.ErrorCode != 0) {
        throw CommonDialogError(answer.ErrorCode);
    }
    if (!answer.Confirmed) {
        return !CancelError;
    }
    DeviceName = FromQString(answer.DeviceName.left(32));
    Orientation = static_cast<std::int16_t>(answer.Orientation);
    Copies = static_cast<std::int16_t>(answer.Copies);
    FromPage = static_cast<std::int16_t>(answer.FromPage);
    ToPage = static_cast<std::int16_t>(answer.ToPage);
    if (PrinterDefault && printer_ != nullptr) {
        printer_->SwitchTo(ToQString(DeviceName));
    }
    return true;
}

void clsCommonDialog::Action(int cdlPDAction) {
    switch (cdlPDAction) {
    case 1:
        ShowOpen("");
        break;
    case 2:
        ShowSave("");
        break;
    case 5:
        ShowPrinter(nullptr);
        break;
    default:
        break;
    }
}

} // namespace vrk
