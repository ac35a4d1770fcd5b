// The data file window driven through its handlers, with real files in a temporary
// folder and the dialogs and questions answered by script.

#include "core/net/data_refresh.h"
#include "core/net/page_fetcher.h"
#include "core/output/data_file.h"
#include "core/program_state.h"
#include "core/season/catalogue.h"
#include "core/season/stored_season.h"
#include "core/season/text_coding.h"
#include "core/support/product.h"
#include "core/support/settings.h"
#include "desktop/output/data_file_window.h"
#include "desktop/support/common_dialog.h"
#include "desktop/support/qt_text.h"
#include "desktop/support/twips.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace vrk {
namespace {

// Answers every file dialog as told and keeps what it was asked.
class ScriptedDialogs final : public DialogPresenter {
public:
    FileDialogAnswer AskForFile(const FileDialogRequest& request) override {
        Requests.push_back(request);
        return File;
    }
    PrinterDialogAnswer AskForPrinter(QPrinter&, int, int, int, int, int) override { return {}; }
    FileDialogAnswer File;
    std::vector<FileDialogRequest> Requests;
};

// No server: every request fails. WhileFetching runs as window events would meanwhile.
class OfflineFetcher final : public PageFetcher {
public:
    std::string FetchPage(std::string_view path, bool, std::string_view fallback) override {
        Paths.emplace_back(path);
        if (WhileFetching) {
            WhileFetching();
        }
        return std::string(fallback);
    }
    bool IsOnline() override { return false; }
    std::vector<std::string> Paths;
    std::function<void()> WhileFetching;
};

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

std::string Bytes(const QByteArray& bytes) {
    return bytes.toStdString();
}

class DataFileWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // Every league with one match of its own, and options.
        MatchStore played;
        for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
            played(0, liga, 0) =
                MatchRecord{TeamName(liga, 2), TeamName(liga, 3), liga, 1, true, "03.08.19 14:00"};
            ASSERT_TRUE(SaveLeagueData(settings, played, liga));
        }
        settings.WriteSetting(SectionStart, "autodl", "1");
        settings.WriteSetting(SectionProxy, "en", "1");
        settings.WriteSetting(SectionProxy, "Address", "proxy.example");
        settings.WriteSetting(SectionProxy, "User", "ich");
        settings.WriteSetting(SectionProxy, "Pass", ScrambleText("geheim"));
    }

    std::unique_ptr<frmExport> Open(ProgramState& programState, SettingsStore& store) {
        return std::make_unique<frmExport>(nullptr, programState, store, messages, dialogs, fetcher,
                                           progress, clock, [this] { ++redraws; });
    }
    std::string InFolder(const QString& name) const { return FromQString(folder.filePath(name)); }

    QTemporaryDir folder;
    ProgramState state;
    MemorySettingsStore settings;
    test::RecordingMessages messages;
    ScriptedDialogs dialogs;
    OfflineFetcher fetcher;
    test::RecordingProgress progress;
    test::FixedClock clock{test::MakeDate(2019, 10, 1)};
    int redraws = 0;
};

TEST_F(DataFileWindowTest, CaptionControlsAndStartState) {
    auto w = Open(state, settings);
    EXPECT_EQ(w->windowTitle(), ToQString("Datei Im-/Export  -  " + ProductCaption()));
    EXPECT_EQ(w->fraExport->title(), QStringLiteral("Dateiexport"));
    EXPECT_EQ(w->fraImport->title(), QStringLiteral("Dateiimport"));
    EXPECT_EQ(w->cmdBrowseForFile[0]->text(), QStringLiteral("..."));
    EXPECT_EQ(w->cmdExportFile->text(), QStringLiteral("In Datei exportieren"));
    EXPECT_EQ(w->cmdImportFile->text(), QStringLiteral("Von Datei importieren"));
    EXPECT_EQ(w->lblFileExists->text(), QStringLiteral("Datei existiert nicht"));
    EXPECT_EQ(w->cmdClose->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(w->lblFileExists->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    EXPECT_EQ(w->fraExport->geometry(), TwipsRect(120, 120, 4335, 1335));
    EXPECT_EQ(w->cmdBrowseForFile[1]->parentWidget(), w->fraExport);
    EXPECT_EQ(w->cmdBrowseForFile[1]->geometry(), TwipsRect(3720, 360, 375, 315));
    EXPECT_EQ(w->cmdExportFile->geometry(), TwipsRect(2280, 840, 1815, 315));
    EXPECT_EQ(w->fraImport->geometry(), TwipsRect(120, 1560, 4335, 1695));
    EXPECT_EQ(w->txtFile[0]->parentWidget(), w->fraImport);
    EXPECT_EQ(w->lblFileExists->geometry(), TwipsRect(240, 720, 3855, 255));
    EXPECT_EQ(w->cmdImportFile->geometry(), TwipsRect(2280, 1080, 1815, 315));
    EXPECT_EQ(w->cmdClose->geometry(), TwipsRect(3000, 3360, 1455, 315));
    for (const QWidget* frame :
         std::initializer_list<QWidget*>{w->fraExport, w->fraImport, w->cmdClose}) {
        EXPECT_TRUE(w->rect().contains(frame->geometry()));
    }

    EXPECT_FALSE(w->cmdExportFile->isEnabled());
    EXPECT_FALSE(w->cmdImportFile->isEnabled());
    EXPECT_TRUE(w->lblFileExists->isHidden());
    EXPECT_TRUE(w->cmdClose->isDefault());

    w->show();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    w->show();
    QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(DataFileWindowTest, ButtonsFollowTheTypedPaths) {
    auto w = Open(state, settings);
    const struct {
        const char* Text;
        bool Enabled;
    } targets[] = {{"C:\\", false}, {"C:\\a", true},      {"/tm", false},
                   {"/tmp", true},  {"daten.vrk", false}, {"", false}};
    for (const auto& c : targets) {
        w->txtFile[1]->setText(QString::fromLatin1(c.Text));
        EXPECT_EQ(w->cmdExportFile->isEnabled(), c.Enabled) << c.Text;
    }

    WriteBytes(folder.filePath(QStringLiteral("da.vrk")), "x");
    const struct {
        std::string Text;
        bool Label;
        bool Import;
    } sources[] = {
        {InFolder(QStringLiteral("da.vrk")), false, true},
        {InFolder(QStringLiteral("fehlt.vrk")), true, false},
        {FromQString(folder.path()), true, false}, // a folder is no file
        {"", false, false},
    };
    for (const auto& c : sources) {
        w->txtFile[0]->setText(ToQString(c.Text));
        EXPECT_EQ(!w->lblFileExists->isHidden(), c.Label) << c.Text;
        EXPECT_EQ(w->cmdImportFile->isEnabled(), c.Import) << c.Text;
    }

    // Typing shows the label at the first character.
    w->show();
    QTest::keyClicks(w->txtFile[0], QStringLiteral("q"));
    EXPECT_FALSE(w->lblFileExists->isHidden());
    w->txtFile[0]->clear();
    EXPECT_TRUE(w->lblFileExists->isHidden());
}

TEST_F(DataFileWindowTest, BrowseFillsTheBoxOnlyWhenAFileWasChosen) {
    auto w = Open(state, settings);
    const QString chosen = folder.filePath(QStringLiteral("sicherung"));
    dialogs.File = {true, chosen, 1, 0};
    w->cmdBrowseForFile_Click(1);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_TRUE(dialogs.Requests[0].Save);
    EXPECT_EQ(dialogs.Requests[0].Directory, QCoreApplication::applicationDirPath());
    ASSERT_EQ(dialogs.Requests[0].Filters.size(), 2);
    EXPECT_TRUE(dialogs.Requests[0].Filters[0].startsWith(QStringLiteral("VRK-Daten Datei")));
    EXPECT_EQ(w->txtFile[1]->text(), chosen + QStringLiteral(".vrk"));
    EXPECT_TRUE(w->cmdExportFile->isEnabled());

    dialogs.File = {}; // cancelled
    w->cmdBrowseForFile_Click(1);
    EXPECT_EQ(w->txtFile[1]->text(), chosen + QStringLiteral(".vrk"));

    WriteBytes(folder.filePath(QStringLiteral("alt.vrk")), "x");
    dialogs.File = {true, folder.filePath(QStringLiteral("alt.vrk")), 1, 0};
    w->cmdBrowseForFile_Click(0);
    EXPECT_FALSE(dialogs.Requests.back().Save);
    EXPECT_EQ(w->txtFile[0]->text(), folder.filePath(QStringLiteral("alt.vrk")));
    EXPECT_TRUE(w->cmdImportFile->isEnabled());

    // A failing dialog layer is reported, not thrown through the window.
    dialogs.File = {false, QString(), 0, 12290};
    w->cmdBrowseForFile_Click(0);
    EXPECT_EQ(w->txtFile[0]->text(), folder.filePath(QStringLiteral("alt.vrk")));
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Critical);
    EXPECT_NE(messages.Shown[0].Text.find("invalid filename"), std::string::npos);
}

TEST_F(DataFileWindowTest, ExportAsksBeforeCreatingAMissingFolder) {
    WriteBytes(folder.filePath(QStringLiteral("eine-datei")), "x");
    const std::string exported = BuildExportText(settings);
    const std::string success = "Die Daten wurden erfolgreich exportiert.";
    const std::string notFound = "Der Zielpfad konnte nicht gefunden werden. Bitte \xFC"
                                 "berpr\xFC"
                                 "fen Sie Ihre Eingabe.";
    const struct {
        const char* Name;
        std::string Target;
        std::deque<bool> Answers;
        std::string Question; // directory asked about, empty: no question
        std::string Message;  // empty: none
        bool Written;
    } cases[] = {
        {"an existing folder", InFolder(QStringLiteral("a.vrk")), {}, "", success, true},
        {"No",
         InFolder(QStringLiteral("neu/unter/b.vrk")),
         {false},
         InFolder(QStringLiteral("neu/unter/")),
         "",
         false},
        {"Yes",
         InFolder(QStringLiteral("neu/unter/b.vrk")),
         {true},
         InFolder(QStringLiteral("neu/unter/")),
         success,
         true},
        {"backslashes",
         InFolder(QStringLiteral("rueck\\c.vrk")),
         {true},
         InFolder(QStringLiteral("rueck\\")),
         success,
         true},
        {"Yes, but it cannot be created",
         InFolder(QStringLiteral("eine-datei/d.vrk")),
         {true},
         InFolder(QStringLiteral("eine-datei/")),
         notFound,
         false},
        {"a folder as target", InFolder(QStringLiteral("neu/")), {}, "", notFound, false},
    };
    auto w = Open(state, settings);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        messages.Shown.clear();
        messages.Asked.clear();
        messages.Answers = c.Answers;
        w->txtFile[1]->setText(ToQString(c.Target));
        ASSERT_TRUE(w->cmdExportFile->isEnabled());
        w->cmdExportFile_Click();

        if (c.Question.empty()) {
            EXPECT_TRUE(messages.Asked.empty());
        } else {
            ASSERT_EQ(messages.Asked.size(), 1u);
            EXPECT_EQ(messages.Asked[0].Text, "Der Pfad \"" + c.Question +
                                                  "\" existiert nicht. Soll dieser angelegt "
                                                  "werden?");
        }
        if (c.Message.empty()) {
            EXPECT_TRUE(messages.Shown.empty());
        } else {
            ASSERT_EQ(messages.Shown.size(), 1u);
            EXPECT_EQ(messages.Shown[0].Text, c.Message);
            EXPECT_EQ(messages.Shown[0].Icon,
                      c.Written ? MessageIcon::Information : MessageIcon::Warning);
        }
        EXPECT_EQ(Bytes(ReadBytes(LocalPath(c.Target))), c.Written ? exported : "(missing)");
    }
}

TEST_F(DataFileWindowTest, ExportThenImportOnAnotherStore) {
    const std::string path = InFolder(QStringLiteral("umzug.vrk"));
    auto w = Open(state, settings);
    w->txtFile[1]->setText(ToQString(path));
    w->txtFile[0]->setText(ToQString(path));
    EXPECT_FALSE(w->cmdImportFile->isEnabled());

    settings.WriteSetting(SectionProxy, "Address", "ein.sehr.langer.name.des.proxyservers.example");
    w->cmdExportFile_Click();
    EXPECT_TRUE(w->cmdImportFile->isEnabled()) << "the file just written can be imported";
    // A second, shorter export leaves only itself in the file.
    settings.WriteSetting(SectionProxy, "Address", "p");
    w->cmdExportFile_Click();
    const std::string written = Bytes(ReadBytes(LocalPath(path)));
    EXPECT_EQ(written, BuildExportText(settings));

    // A value holding the separator would not read back: refused, the file stays.
    settings.WriteSetting(SectionProxy, "User", "vorGA\\(xnach");
    messages.Shown.clear();
    w->cmdExportFile_Click();
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, SeparatorInValueMessage(13));
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Warning);
    EXPECT_EQ(Bytes(ReadBytes(LocalPath(path))), written);
    settings.WriteSetting(SectionProxy, "User", "ich");

    auto other = std::make_unique<ProgramState>();
    MemorySettingsStore empty;
    auto w2 = Open(*other, empty);
    w2->txtFile[0]->setText(ToQString(path));
    ASSERT_TRUE(w2->cmdImportFile->isEnabled());
    w2->show();
    messages.Shown.clear();
    QTest::mouseClick(w2->cmdImportFile, Qt::LeftButton);

    EXPECT_EQ(ReadExportFields(empty), ReadExportFields(settings));
    EXPECT_EQ(empty.ReadSetting(SectionProxy, "Pass"), ScrambleText("geheim"));
    EXPECT_EQ(other->Options.ProxyPassword, "geheim");
    EXPECT_EQ(other->Options.ProxyServer, "p");
    EXPECT_TRUE(other->Options.AutoDownload);
    for (eLiga liga = 0; liga < LeagueCapacity; ++liga) {
        EXPECT_EQ(other->Matches(0, liga, 0).HomeTeam, TeamName(liga, 2));
        EXPECT_EQ(other->Matches(0, liga, 0).HomeGoals, liga);
    }
    EXPECT_TRUE(fetcher.Paths.empty());
    EXPECT_EQ(redraws, 1);
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, "Daten wurden erfolgreich importiert.");
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Information);
}

TEST_F(DataFileWindowTest, TheWritabilityProbeLeavesTheUsersFilesAlone) {
    WriteBytes(folder.filePath(QStringLiteral("test.tmp")), "meins");
    EXPECT_TRUE(DirectoryWritable(FromQString(folder.path())));
    EXPECT_TRUE(DirectoryWritable("  " + FromQString(folder.path()) + "/  "));
    EXPECT_FALSE(DirectoryWritable(InFolder(QStringLiteral("fehlt"))));

    auto w = Open(state, settings);
    w->txtFile[1]->setText(folder.filePath(QStringLiteral("liga.vrk")));
    w->cmdExportFile_Click();
    EXPECT_EQ(ReadBytes(folder.filePath(QStringLiteral("test.tmp"))), QByteArray("meins"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("liga.vrk"), QStringLiteral("test.tmp")}));
}

TEST_F(DataFileWindowTest, OversizedFilesAreRefusedUnread) {
    const std::string good = BuildExportText(settings);
    ExportFields padded = ReadExportFields(settings);
    padded[11] += std::string(MaxDataFileSize - good.size(), 'p');
    const std::string atLimit = JoinExportFields(padded);
    ASSERT_EQ(atLimit.size(), MaxDataFileSize);

    const QString huge = folder.filePath(QStringLiteral("gross.vrk"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(50 * 1024 * 1024)); // sparse: 50 MB on paper
    }
    const QString justOver = folder.filePath(QStringLiteral("knapp.vrk"));
    WriteBytes(justOver, atLimit + "p");
    const QString limit = folder.filePath(QStringLiteral("grenze.vrk"));
    WriteBytes(limit, atLimit);

    const struct {
        QString Path;
        bool Imported;
    } cases[] = {
        {huge, false},
        {justOver, false},
        {QStringLiteral("/dev/zero"), false}, // reports no size, never ends
        {limit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        if (!QFileInfo::exists(c.Path)) {
            continue;
        }
        MemorySettingsStore store;
        auto target = std::make_unique<ProgramState>();
        RefreshContext context{fetcher,         store,           messages,
                               progress,        target->Matches, target->Standings,
                               target->Options, clock.Today()};
        messages.Shown.clear();
        EXPECT_EQ(ImportDataFile(FromQString(c.Path), context, {}), c.Imported);
        ASSERT_FALSE(messages.Shown.empty());
        if (c.Imported) {
            EXPECT_EQ(store.ReadSetting(SectionProxy, "Address"), padded[11]);
        } else {
            EXPECT_EQ(store.WriteCount(), 0);
            EXPECT_EQ(messages.Shown.back().Text,
                      "Importdatei konnte nicht geladen werden. Die Datei hat ein falsches "
                      "Format oder ist fehlerhaft.");
        }
    }
}

TEST_F(DataFileWindowTest, ClicksAndClosingDuringAnImportWait) {
    settings.WriteSetting(SectionData, "194", ""); // this league is downloaded
    const std::string path = InFolder(QStringLiteral("warten.vrk"));
    WriteBytes(ToQString(path), BuildExportText(settings));

    auto w = Open(state, settings);
    w->txtFile[0]->setText(ToQString(path));
    w->txtFile[1]->setText(ToQString(InFolder(QStringLiteral("nebenbei.vrk"))));
    w->show();
    bool visibleAfterClose = false;
    fetcher.WhileFetching = [&] {
        w->cmdImportFile_Click();
        w->cmdExportFile_Click();
        QTest::keyClick(w.get(), Qt::Key_Escape);
        visibleAfterClose = w->isVisible();
    };
    w->cmdImportFile_Click();

    EXPECT_EQ(fetcher.Paths, std::vector<std::string>{"/vrk/ud/gd1920.php?l=5&ui=-1"});
    EXPECT_EQ(redraws, 1);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("nebenbei.vrk"))));
    EXPECT_TRUE(visibleAfterClose) << "the window waits for the import";
    EXPECT_FALSE(w->isVisible()) << "and closes when it has ended";
    EXPECT_EQ(messages.Shown.back().Text, "Daten wurden erfolgreich importiert.");
}

} // namespace
} // namespace vrk
