#pragma once

// File and printer dialogs behind one set of properties: set some, call a show method,
// read the results. The dialogs themselves come from a presenter, so tests answer them
// without a person.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

class QPrinter;

namespace vrk {

struct FileDialogRequest {
    bool Save = false;
    QString Title;
    QString Directory;
    QString FileName;
    QStringList Filters; // "Beschreibung (*.html)" entries in filter order
    int FilterIndex = 0; // 1-based, 0 = none chosen
};

struct FileDialogAnswer {
    bool Confirmed = false;
    QString FileName;
    int FilterIndex = 0;
    int ErrorCode = 0; // of the dialog layer; 0 = none
};

struct PrinterDialogAnswer {
    bool Confirmed = false;
    QString DeviceName;
    int Orientation = 0;
    int Copies = 1;
    int FromPage = 1;
    int ToPage = 1;
    int ErrorCode = 0;
};

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    virtual FileDialogAnswer AskForFile(const FileDialogRequest& request) = 0;
    // What the user chooses (printer or file, copies, pages, orientation) is set on
    // `printer`, the device the printout is then painted on.
    virtual PrinterDialogAnswer AskForPrinter(QPrinter& printer, int copies, int fromPage,
                                              int toPage, int minPage, int maxPage) = 0;
};

// Where a file dialog starts: `folder` when a file can be made there, else the user's
// documents folder (or home).
QString UserFileFolder(const QString& folder);

// QFileDialog and QPrintDialog, owned by the active window.
class QtDialogPresenter final : public DialogPresenter {
public:
    FileDialogAnswer AskForFile(const FileDialogRequest& request) override;
    PrinterDialogAnswer AskForPrinter(QPrinter& printer, int copies, int fromPage, int toPage,
                                      int minPage, int maxPage) override;
};

// The printer the program prints on: the system's default until a printer dialog with
// PrinterDefault chooses another installed one.
class ProgramPrinter {
public:
    QString Name() const { return name_; }
    // Switches only to an installed printer of exactly this name; false otherwise.
    bool SwitchTo(const QString& deviceName);

private:
    QString name_;
};

class clsCommonDialog {
public:
    explicit clsCommonDialog(DialogPresenter& presenter, ProgramPrinter* printer = nullptr);

    // Texts are Windows-1252, as everywhere in the program.
    std::string Filter;
    int FilterIndex = 0;
    std::string Filename;
    std::string FileTitle;
    std::string DialogTitle;
    std::string DefaultExt;
    std::string InitDir;
    std::int32_t Flags = 0;
    std::int16_t MaxFileSize = 256;
    bool CancelError = true;
    std::int16_t Copies = 1;
    std::int16_t FromPage = 1;
    std::int16_t ToPage = 1;
    std::int16_t Min = 1;
    std::int16_t Max = 1;
    std::string DeviceName;
    std::int16_t Orientation = 0;
    bool PrinterDefault = false;
    // Kept for callers that set them; no dialog here reads them.
    std::int32_t Color = 0;
    std::string FontName;
    float FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    bool FontUnderLine = false;
    bool FontStrikeThru = false;
    std::string HelpFile;
    std::int32_t HelpCommand = 0;

    // True when the user confirmed; on cancel the opposite of CancelError. A dialog
    // layer error throws CommonDialogError.
    bool ShowOpen(const std::string& verzeichnis);
    bool ShowSave(const std::string& verzeichnis);
    // The dialog's choice is set on `device` when one is given; without, only the result
    // properties tell it.
    bool ShowPrinter(QPrinter* device = nullptr);

    // 1 open, 2 save, 5 printer; anything else does nothing.
    void Action(int cdlPDAction);

private:
    bool ShowFile(bool save, const std::string& verzeichnis);

    DialogPresenter& presenter_;
    ProgramPrinter* printer_;
};

} // namespace vrk
