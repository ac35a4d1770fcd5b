/*
 * These tests check clsCommonDialog against ScriptedDialogs, a presenter that returns preset
 * answers, records every file request, and counts printer requests. Each test sets the answer
 * fields before calling a Show method. It then checks the dialog's public fields and the recorded
 * requests. The cases cover the initial field values, repairing the file name on save, choosing a
 * writable start folder, cancelling and errors, and the printer dialog.
 */
#include "core/support/common_dialog_rules.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// Answers every dialog as told and keeps what it was asked.
class ScriptedDialogs final : public DialogPresenter {
public:
    // Records the request before answering, so tests can inspect what the dialog asked for.
    FileDialogAnswer AskForFile(const FileDialogRequest& request) override {
        Requests.push_back(request);
        return File;
    }
    // All printer-dialog parameters are ignored; only the number of calls is counted.
    PrinterDialogAnswer AskForPrinter(QPrinter&, int, int, int, int, int) override {
        ++PrinterAsked;
        return Printer;
    }
    FileDialogAnswer File;
    PrinterDialogAnswer Printer;
    std::vector<FileDialogRequest> Requests;
    int PrinterAsked = 0;
};

// Description and pattern alternate, separated by "|"; two pairs give the two filters checked
// below.
const char* const HtmlFilter = "HTML-Dateien (*.html)|*.html|Alle Dateien (*.*)|*.*";

TEST(CommonDialog, StartValues) {
    ScriptedDialogs dialogs;
    const clsCommonDialog dialog(dialogs);
    EXPECT_EQ(dialog.FilterIndex, 0);
    EXPECT_EQ(dialog.MaxFileSize, 256);
    EXPECT_TRUE(dialog.CancelError);
    EXPECT_EQ(dialog.Copies, 1);
    EXPECT_EQ(dialog.FontSize, 10);
    EXPECT_FALSE(dialog.PrinterDefault);
}

TEST(CommonDialog, SaveRepairsTheName) {
    ScriptedDialogs dialogs;
    const struct {
        const char* Chosen;
        int Filter;
        const char* Result;
    } cases[] = {{"/tmp/x.html", 1, "/tmp/x.html.html"},
                 {"/tmp/x.htm", 1, "/tmp/x.htm"},
                 {"/tmp/x", 1, "/tmp/x.html"}};
    // A fresh dialog is made for each case, while the same presenter keeps collecting requests, so
    // back() is the last case's request.
    for (const auto& c : cases) {
        clsCommonDialog dialog(dialogs);
        dialog.Filter = HtmlFilter;
        dialogs.File = {true, QString::fromLatin1(c.Chosen), c.Filter, 0};
        EXPECT_TRUE(dialog.ShowSave("/tmp"));
        EXPECT_EQ(dialog.Filename, c.Result);
        EXPECT_EQ(dialog.FilterIndex, c.Filter);
    }
    const FileDialogRequest& asked = dialogs.Requests.back();
    EXPECT_TRUE(asked.Save);
    EXPECT_EQ(asked.Directory, QStringLiteral("/tmp"));
    EXPECT_EQ(asked.Filters.size(), 2);
}

TEST(CommonDialog, StartsWhereTheUserMayWrite) {
    // An installed program's folder is read-only to its user (C:\Program Files,
    // /usr/bin): the dialog starts in the user's documents instead.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir()) {
        documents = QDir::homePath();
    }
    const QString readOnly = home.filePath(QStringLiteral("programm"));
    ASSERT_TRUE(QDir().mkpath(readOnly));
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    const QString writable = home.filePath(QStringLiteral("daten"));
    ASSERT_TRUE(QDir().mkpath(writable));
    // If a file can still be created in the read-only folder, the process ignores permission bits.
    // In that case the folder counts as writable and is expected to be kept.
    const bool rootIgnoresModes = QTemporaryFile(readOnly + QStringLiteral("/probe")).open();

    const struct {
        QString Given;
        QString Expected;
    } cases[] = {
        {writable, writable},
        {home.filePath(QStringLiteral("fehlt")), documents},
        {readOnly, rootIgnoresModes ? readOnly : documents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Given.toStdString());
        ScriptedDialogs dialogs;
        clsCommonDialog dialog(dialogs);
        dialog.ShowOpen(FromQString(c.Given));
        ASSERT_EQ(dialogs.Requests.size(), 1u);
        EXPECT_EQ(dialogs.Requests.front().Directory, c.Expected);
        // Nothing is left behind by looking.
        EXPECT_EQ(QDir(c.Given).entryList(QDir::Files).size(), 0);
    }
    // Write permission is restored so the temporary folder can be removed when the test ends.
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(CommonDialog, CancelAndErrors) {
    ScriptedDialogs dialogs;
    clsCommonDialog dialog(dialogs);
    dialog.Filename = "vorher.html";
    // An all-default answer is a cancellation: ShowSave returns false and the earlier file name is
    // cleared.
    dialogs.File = {};
    EXPECT_FALSE(dialog.ShowSave(""));
    EXPECT_EQ(dialog.Filename, "") << "cancelled with no filter chosen";
    dialog.CancelError = false;
    EXPECT_TRUE(dialog.ShowOpen("")) << "CancelError only chooses the result";

    // A nonzero error code raises CommonDialogError carrying that number, instead of returning a
    // result.
    dialogs.File.ErrorCode = 12290;
    try {
        dialog.ShowOpen("");
        ADD_FAILURE() << "no error raised";
    } catch (const CommonDialogError& error) {
        EXPECT_EQ(error.Number(), 12290);
    }

    const int asked = static_cast<int>(dialogs.Requests.size());
    // Action 3 sends no new file request and opens no printer dialog; Action 5 opens the printer
    // dialog once.
    dialog.Action(3);
    EXPECT_EQ(static_cast<int>(dialogs.Requests.size()), asked) << "Action 3 does nothing";
    EXPECT_EQ(dialogs.PrinterAsked, 0);
    dialog.Action(5);
    EXPECT_EQ(dialogs.PrinterAsked, 1);
}

TEST(CommonDialog, PrinterDefaultSwitchesOnlyToAnInstalledPrinter) {
    ScriptedDialogs dialogs;
    ProgramPrinter printer;
    clsCommonDialog dialog(dialogs, &printer);
    dialog.PrinterDefault = true;
    // The answered device name, copies and last page are copied into the dialog even when the name
    // matches no installed printer, and the program printer then keeps its empty name.
    dialogs.Printer = {true, QStringLiteral("Kein solcher Drucker"), 1, 2, 1, 3, 0};
    EXPECT_TRUE(dialog.ShowPrinter());
    EXPECT_EQ(dialog.DeviceName, "Kein solcher Drucker");
    EXPECT_EQ(dialog.Copies, 2);
    EXPECT_EQ(dialog.ToPage, 3);
    EXPECT_TRUE(printer.Name().isEmpty()) << "no installed printer carries that name";
    // An unconfirmed printer answer makes ShowPrinter return false.
    dialogs.Printer.Confirmed = false;
    EXPECT_FALSE(dialog.ShowPrinter());
}

} // namespace
} // namespace vrk
