// A printout on a PDF printer, read back as text.

#include "core/season/match_store.h"
#include "core/season/season_text.h"
#include "core/season/standings_table.h"
#include "desktop/output/printing.h"
#include "desktop/support/common_dialog.h"
#include "support/test_support.h"

#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vrk {
namespace {

class AnsweringDialogs final : public DialogPresenter {
public:
    FileDialogAnswer AskForFile(const FileDialogRequest&) override { return {}; }
    PrinterDialogAnswer AskForPrinter(int, int, int, int, int) override {
        ++Asked;
        PrinterDialogAnswer answer;
        answer.Confirmed = Confirm;
        answer.DeviceName = QStringLiteral("PDF");
        return answer;
    }
    bool Confirm = true;
    int Asked = 0;
};

QString PdfText(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(20000)) {
        return {};
    }
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class PrintingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        test::RecordingProgress progress;
        ASSERT_TRUE(ParseSeasonText(table, matches, test::ShippedSeasonText(1), progress, 0).Ok());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("druck.pdf"));
    }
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

    QTemporaryDir folder;
    MatchStore matches;
    StandingsTable table;
    AnsweringDialogs dialogs;
    ProgramPrinter programPrinter;
    QPrinter printer{QPrinter::HighResolution};
};

TEST_F(PrintingTest, TableWithMatchdayReadsBackInOrderAndColumns) {
    ASSERT_TRUE(PrintDocument(dialogs, programPrinter, printer, matches, Request(true, true)));
    const QString text = PdfText(folder.filePath("druck.pdf"));
    ASSERT_FALSE(text.isEmpty());
    const auto title =
        text.indexOf(QStringLiteral("Tabelle der 1. Fußball Bundesliga 2019 / 2020"));
    const auto day = text.indexOf(QStringLiteral("34. Spieltag (27.06.20 bis 27.06.20)"));
    const auto match = text.indexOf(QStringLiteral("Sa 27.06.20 15:30"));
    const auto header = text.indexOf(QStringLiteral("MANNSCHAFT"));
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
    const auto pointsEnd = headerLine->indexOf(QStringLiteral("PKT")) + 3;
    const auto bayern = std::find_if(headerLine, lines.end(), [](const QString& line) {
        return line.contains(QStringLiteral("Bayern München"));
    });
    ASSERT_NE(bayern, lines.end());
    EXPECT_EQ(bayern->indexOf(QStringLiteral("82")) + 2, pointsEnd);
}

TEST_F(PrintingTest, CancellingThePrinterDialogPrintsNothing) {
    dialogs.Confirm = false;
    EXPECT_FALSE(PrintDocument(dialogs, programPrinter, printer, matches, Request(true, false)));
    EXPECT_EQ(dialogs.Asked, 1);
    EXPECT_FALSE(QFile::exists(folder.filePath("druck.pdf")));
}

} // namespace
} // namespace vrk
