// Printouts on PDF, read back as text: through a dialog stand-in that chooses a file, and
// through the real print dialog worked as a person would.

#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "desktop/output/printing.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"
#include "integration/dialog_driver.h"
#include "support/process_waits.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// Chooses "Print to File" with the given path, as the dialog would set it on the printer.
class FileChoosingDialogs final : public DialogPresenter {
public:
    // The printing tests never go through the file dialog, so a default answer is enough.
    FileDialogAnswer AskForFile(const FileDialogRequest&) override { return {}; }
    // Each call is counted. Only when Confirm is set does it write PDF output, Path and
    // orientation into the printer it was given, leaving the choices on the printer the way the
    // real dialog does.
    PrinterDialogAnswer AskForPrinter(QPrinter& printer, int, int, int, int, int) override {
        ++Asked;
        PrinterDialogAnswer answer;
        answer.Confirmed = Confirm;
        if (Confirm) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(Path);
            printer.setPageOrientation(Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        }
        return answer;
    }
    // Set in SetUp to the fixture's PDF path. One test replaces it with an unwritable path.
    QString Path;
    bool Landscape = false;
    bool Confirm = true;
    // Lets a test check that the dialog was asked exactly once.
    int Asked = 0;
};

// Failures to start or to finish are recorded as nonfatal, so the caller still gets whatever
// standard output there was, possibly none.
QString ToolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(test::Started(process)) << tool.toStdString();
    EXPECT_TRUE(test::Finished(process)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// "-layout" keeps each text's horizontal position, which the column check relies on when it
// compares character offsets. "-" sends the text to standard output.
QString PdfText(const QString& pdf) {
    return ToolOutput(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        test::RecordingProgress progress;
        ASSERT_TRUE(ParseSeasonText(table, matches, test::ShippedSeasonText(1), progress, 0).Ok());
        dialogs.Path = Pdf();
    }
    QString Pdf() const { return folder.filePath(QStringLiteral("druck.pdf")); }
    // Every field is fixed, so the printout, with its dates, is the same on every run.
    PrintRequest Request(bool withTable, bool withMatchday) const {
        PrintRequest request;
        request.Liga = 0;
        request.Day = 34;
        request.Table = withTable;
        request.Matchday = withMatchday;
        request.LocalNow =
            std::chrono::sys_days{test::MakeDate(2020, 6, 27)} + std::chrono::hours{18};
        request.Today = test::MakeDate(2020, 8, 1);
        return request;
    }
    // All printing goes through the fixture's one printer. Whatever a dialog sets on it is what
    // PrintDocument prints with.
    bool Print(DialogPresenter& presenter, bool withTable, bool withMatchday) {
        return PrintDocument(presenter, programPrinter, messages, printer, matches,
                             Request(withTable, withMatchday));
    }

    QTemporaryDir folder;
    MatchStore matches;
    StandingsTable table;
    FileChoosingDialogs dialogs;
    ProgramPrinter programPrinter;
    test::RecordingMessages messages;
    // As the main window makes it: the dialog decides where it prints.
    QPrinter printer{QPrinter::HighResolution};
};

// The positions must rise in this order: title, matchday heading, a match, table header, first and
// last team, footer. A text that is missing gives -1, which breaks the order and fails one of the
// comparisons.
TEST_F(PrintingTest, TableWithMatchdayReadsBackInOrderAndColumns) {
    ASSERT_TRUE(Print(dialogs, true, true));
    EXPECT_TRUE(messages.Shown.empty());
    const QString text = PdfText(Pdf());
    ASSERT_FALSE(text.isEmpty());
    const auto title =
        text.indexOf(QStringLiteral("Tabelle der 1. Fußball Bundesliga 2019 / 2020"));
    const auto day = text.indexOf(QStringLiteral("34. Spieltag (27.06.20 bis 27.06.20)"));
    const auto match = text.indexOf(QStringLiteral("Sa 27.06.20 15:30"));
    const auto header = text.indexOf(QStringLiteral("MANNSCHAFT"));
    // The search starts at the table header, so team names are taken from the table and not from
    // the match lines above it.
    const auto first = text.indexOf(QStringLiteral("Bayern München"), header);
    const auto last = text.indexOf(QStringLiteral("SC Paderborn 07"), header);
    const auto footer = text.indexOf(QStringLiteral("VRK v2.5.0"));
    EXPECT_GE(title, 0);
    EXPECT_LT(title, day);
    EXPECT_LT(day, match);
    EXPECT_LT(match, header);
    EXPECT_LT(header, first);
    EXPECT_LT(first, last);
    EXPECT_LT(last, footer);

    // Columns: the points of every row end under "PKT".
    const QStringList lines = text.split(QLatin1Char('\n'));
    const auto headerLine = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("MANNSCHAFT"));
    });
    ASSERT_NE(headerLine, lines.end());
    // This is the column where "PKT" ends. For example, if "PKT" starts at 60 this is 63, and then
    // "82" must start at 61, since 61 + 2 = 63.
    const auto pointsEnd = headerLine->indexOf(QStringLiteral("PKT")) + 3;
    // The search starts from the header line, so the Bayern line of the matchday part above is
    // skipped.
    const auto bayern = std::find_if(headerLine, lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("Bayern München"));
    });
    ASSERT_NE(bayern, lines.end());
    EXPECT_EQ(bayern->indexOf(QStringLiteral("82")) + 2, pointsEnd);
}

// A cancelled dialog must return false, ask only once, leave no file and show no message.
TEST_F(PrintingTest, CancellingThePrinterDialogPrintsNothing) {
    dialogs.Confirm = false;
    EXPECT_FALSE(Print(dialogs, true, false));
    EXPECT_EQ(dialogs.Asked, 1);
    EXPECT_FALSE(QFile::exists(Pdf()));
    EXPECT_TRUE(messages.Shown.empty());
}

// The real dialog, as a person fills it in: the file printer, a path, and the options.
struct DialogChoice {
    QString Path;
    int Copies = 1;
};

void ChoosePrintToFile(QPrintDialog& dialog, const DialogChoice& choice) {
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* copies = dialog.findChild<QSpinBox*>(QStringLiteral("copies"));
    // If the fields are not found, the test fails and the dialog is rejected, so printing does not
    // wait on an open dialog.
    if (printers == nullptr || fileName == nullptr || copies == nullptr) {
        ADD_FAILURE() << "the print dialog's fields are not where they were";
        dialog.reject();
        return;
    }
    printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)" comes last
    fileName->setText(choice.Path);
    copies->setValue(choice.Copies);
    // Straight to accepting: the dialog's own check of the file would otherwise stop an
    // unwritable path before the printout gets to try it.
    dialog.accept();
}

// This must be called before Print opens the dialog. The choice is captured by copy, so the
// temporary passed by the caller may end.
void AnswerPrintDialog(const DialogChoice& choice) {
    test::AnswerNextDialog<QPrintDialog>(
        [choice](QPrintDialog& dialog) { ChoosePrintToFile(dialog, choice); });
}

TEST_F(PrintingTest, RealDialogPrintsToTheFileChosenThere) {
    QtDialogPresenter real;
    AnswerPrintDialog({Pdf()});
    ASSERT_TRUE(Print(real, true, false));
    EXPECT_TRUE(messages.Shown.empty());
    const QString text = PdfText(Pdf());
    EXPECT_TRUE(text.contains(QStringLiteral("Tabelle der 1. Fußball Bundesliga 2019 / 2020")));
    EXPECT_TRUE(text.contains(QStringLiteral("MANNSCHAFT")));
    EXPECT_TRUE(text.contains(QStringLiteral("SC Paderborn 07")));
}

// Takes the text after "field:" on one line of pdfinfo's output. For example, "Pages:   2" gives
// "2". An absent field gives an empty string.
QString PdfInfo(const QString& pdf, const QString& field) {
    const QRegularExpression line(QRegularExpression::escape(field) +
                                  QStringLiteral(":\\s+([^\\n]*)\\n"));
    return line.match(ToolOutput(QStringLiteral("pdfinfo"), {pdf})).captured(1);
}

// Two copies of table and matchday give two pages and two table headers, which shows that each
// copy fills one page.
TEST_F(PrintingTest, RealDialogCopiesReachThePrintout) {
    QtDialogPresenter real;
    AnswerPrintDialog({Pdf(), 2});
    ASSERT_TRUE(Print(real, true, true));
    EXPECT_EQ(PdfInfo(Pdf(), QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(PdfText(Pdf()).count(QStringLiteral("MANNSCHAFT")), 2);
}

TEST_F(PrintingTest, OrientationChosenInTheDialogReachesThePrintout) {
    for (const bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        dialogs.Landscape = landscape;
        ASSERT_TRUE(Print(dialogs, true, false));
        const QStringList size =
            PdfInfo(Pdf(), QStringLiteral("Page size")).split(QLatin1Char(' '));
        ASSERT_GE(size.size(), 3) << PdfInfo(Pdf(), QStringLiteral("Page size")).toStdString();
        EXPECT_EQ(size[0].toDouble() > size[2].toDouble(), landscape);
    }
}

// This calls PrintLines directly, without a dialog. The checks below need 300 lines to run past
// page three.
TEST_F(PrintingTest, ChosenPageRangePrintsOnlyThosePages) {
    std::vector<PrintLine> lines;
    for (int n = 1; n <= 300; ++n) {
        lines.push_back({"Zeile " + std::to_string(n), "Courier New", 12, false});
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(Pdf());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    ASSERT_EQ(PrintLines(printer, lines), PrintOutcome::Printed);
    EXPECT_EQ(PdfInfo(Pdf(), QStringLiteral("Pages")), QStringLiteral("2"));
    const QString text = PdfText(Pdf());
    const QRegularExpression number(QStringLiteral("Zeile (\\d+)"));
    std::vector<int> printed;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        printed.push_back(it.next().captured(1).toInt());
    }
    ASSERT_FALSE(printed.empty());
    // Two whole pages from the middle: neither the first page nor the end.
    EXPECT_GT(printed.front(), 1);
    EXPECT_LT(printed.back(), 300);
    EXPECT_EQ(printed.back() - printed.front() + 1, static_cast<int>(printed.size()));
}

TEST_F(PrintingTest, UnwritableFileIsToldAndNothingReportedDone) {
    const QString unwritable = folder.filePath(QStringLiteral("fehlt/druck.pdf"));
    struct Case {
        const char* Name;
        bool RealDialog;
    };
    for (const Case& c : {Case{"stand-in", false}, Case{"real dialog", true}}) {
        SCOPED_TRACE(c.Name);
        // Cleared each round, so that exactly one message is expected per case.
        messages.Shown.clear();
        QtDialogPresenter real;
        dialogs.Path = unwritable;
        if (c.RealDialog) {
            AnswerPrintDialog({unwritable});
        }
        EXPECT_FALSE(
            Print(c.RealDialog ? static_cast<DialogPresenter&>(real) : dialogs, true, false));
        EXPECT_FALSE(QFile::exists(unwritable));
        ASSERT_EQ(messages.Shown.size(), 1U);
        EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Exclamation);
        const QString text = ToQString(messages.Shown[0].Text);
        EXPECT_TRUE(text.contains(QStringLiteral("konnte nicht geschrieben werden")))
            << messages.Shown[0].Text;
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(unwritable)));
        EXPECT_TRUE(text.contains(QStringLiteral("Es wurde nichts gedruckt.")));
    }
}

} // namespace
} // namespace vrk
