// Qt's own dialogs speak German once the program's start-up has loaded Qt's translations:
// the real save and print dialogs, opened through the program's dialog presenter.

#include "desktop/support/application_setup.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/message_box.h"
#include "integration/dialog_driver.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vrk {
namespace {

struct Seen {
    QString Title;
    QString Cancel;
    QStringList Buttons;
};

template <typename Dialog> void NoteAndCancel(Seen& seen) {
    test::AnswerNextDialog<Dialog>([&seen](Dialog& dialog) {
        seen.Title = dialog.windowTitle();
        for (auto* buttons : dialog.template findChildren<QDialogButtonBox*>()) {
            if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel)) {
                seen.Cancel = cancel->text();
            }
            for (QAbstractButton* button : buttons->buttons()) {
                seen.Buttons << button->text();
            }
        }
        dialog.reject();
    });
}

TEST(GermanDialogs, FilePrintAndMessageDialogsCarryQtsGermanTexts) {
    QObject owner;
    ASSERT_TRUE(UseGermanQtTexts(&owner)) << "Qt's German translations (qt6-translations-l10n)";
    QtDialogPresenter dialogs;

    Seen save;
    NoteAndCancel<QFileDialog>(save);
    FileDialogRequest request;
    request.Save = true; // the HTML export's dialog: no title of its own
    request.Filters << QStringLiteral("HTML-Dateien (*.html)");
    EXPECT_FALSE(dialogs.AskForFile(request).Confirmed);
    EXPECT_EQ(save.Title, QStringLiteral("Speichern unter"));
    EXPECT_EQ(save.Cancel, QStringLiteral("Abbrechen"));

    Seen open;
    NoteAndCancel<QFileDialog>(open);
    request.Save = false; // the data file import's dialog
    EXPECT_FALSE(dialogs.AskForFile(request).Confirmed);
    EXPECT_EQ(open.Title, QStringLiteral("Öffnen"));
    EXPECT_EQ(open.Cancel, QStringLiteral("Abbrechen"));

    Seen print;
    NoteAndCancel<QPrintDialog>(print);
    QPrinter printer;
    EXPECT_FALSE(dialogs.AskForPrinter(printer, 1, 1, 1, 1, 1).Confirmed);
    EXPECT_EQ(print.Title, QStringLiteral("Drucken"));
    EXPECT_EQ(print.Cancel, QStringLiteral("Abbrechen"));

    // The program's questions: Qt's standard buttons.
    Seen question;
    NoteAndCancel<QMessageBox>(question);
    MessageBoxMessages messages{"VRK 19/20"};
    EXPECT_FALSE(messages.AskYesNo("Frage?"));
    EXPECT_EQ(question.Buttons, (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
}

} // namespace
} // namespace vrk
