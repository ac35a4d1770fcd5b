/*
 * Exercises QtSettingsStore against files in a fresh temporary folder. Each test opens a store on
 * VRK1920.ini there, writes and reads values by section and key, then inspects the INI text, the
 * per-key season files in the VRK1920 folder beside it, and their Unix modes. Messages the store
 * raises go to a test::RecordingMessages; most tests require it to be empty, and only the
 * failed-write test expects a single warning. PrivateStoreTest sets umask 022 around each test, so
 * the 0600 and 0700 modes it checks can come only from the store.
 */
#include "desktop/support/qt_settings_store.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vrk {
namespace {

// Each test gets its own QTemporaryDir, removed with the fixture, so no test sees another's files.
class QtSettingsStoreTest : public ::testing::Test {
protected:
    // Without a temporary folder no path below means anything, so the test stops here.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // The INI path inside the temporary folder; season files go to the sibling VRK1920 folder.
    QString Path() const { return dir.path() + QStringLiteral("/VRK1920.ini"); }

    QTemporaryDir dir;
    test::RecordingMessages messages;
};

TEST_F(QtSettingsStoreTest, LivesInTheUsersConfigurationFolder) {
    // The expected path is built from XDG_CONFIG_HOME as the environment holds it when the test
    // runs.
    const QString expected =
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VRK1920.ini");
    EXPECT_EQ(QtSettingsStore::DefaultFilePath(), expected);
    // A store given only the message sink must use the default path.
    QtSettingsStore store(&messages);
    EXPECT_EQ(store.FilePath(), expected);
}

TEST_F(QtSettingsStoreTest, EveryValueIsKeptWhole) {
    std::string all;
    // All 256 byte values in order, and reversed below, so every byte appears at both ends and in
    // the middle of a value.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    // Values aimed at INI pitfalls: embedded NULs, Qt's @ByteArray and @Variant prefixes, edge
    // spaces, commas that QSettings reads as lists, quotes and separators, Latin-1 bytes, and a
    // 20000-byte value.
    const std::string values[] = {
        all,
        std::string(all.rbegin(), all.rend()),
        std::string("\0\0", 2),
        "@ByteArray(abc)",
        "@Variant(x)",
        "  leading and trailing  ",
        "a, b,c",
        "\"quoted\" ; semicolon = equals [brackets]",
        "Fu\xDF"
        "ball K\xF6ln \x80",
        std::string(20000, '\xA7'),
    };
    // "Data" values live in files of their own, the others in the INI file: both kept whole.
    for (const SettingsSection section : {SectionData, SectionStart}) {
        {
            // The writing store is destroyed at the end of its scope before reopened is built, so
            // values must come back from disk rather than from the same object.
            QtSettingsStore store(&messages, Path());
            int k = 0;
            for (const std::string& value : values) {
                ASSERT_TRUE(store.WriteSetting(section, "v" + std::to_string(k++), value));
            }
        }
        QtSettingsStore reopened(&messages, Path());
        int k = 0;
        for (const std::string& value : values) {
            EXPECT_EQ(reopened.ReadSetting(section, "v" + std::to_string(k++)), value)
                << SectionName(section) << " " << k;
        }
    }
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(QtSettingsStoreTest, SectionsDefaultsAndCaseInsensitiveKeys) {
    QtSettingsStore store(&messages, Path());
    // A missing key yields the given default, or an empty string when no default is passed.
    EXPECT_EQ(store.ReadSetting(SectionStart, "liga", "0"), "0");
    EXPECT_EQ(store.ReadSetting(SectionStart, "liga"), "");
    ASSERT_TRUE(store.WriteSetting(SectionProxy, "Address", "proxy.local"));
    EXPECT_EQ(store.ReadSetting(SectionProxy, "address"), "proxy.local");
    // Keys match regardless of case: writing ADDRESS replaces the value under Address instead of
    // adding a second key.
    ASSERT_TRUE(store.WriteSetting(SectionProxy, "ADDRESS", "other"));
    EXPECT_EQ(store.ReadSetting(SectionProxy, "Address"), "other");
    // Sections are separate, so the Proxy key is not seen under Start.
    EXPECT_EQ(store.ReadSetting(SectionStart, "Address", "none"), "none");
    // An empty value is a value, not a missing key.
    ASSERT_TRUE(store.WriteSetting(SectionProxy, "Port", ""));
    EXPECT_EQ(store.ReadSetting(SectionProxy, "Port", "0"), "");

    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The raw file shows the spelling on disk: a [Proxy] section, the key kept as Address with the
    // latest value, and no ADDRESS line.
    EXPECT_TRUE(text.contains("[Proxy]"));
    EXPECT_TRUE(text.contains("Address=other"));
    EXPECT_FALSE(text.contains("ADDRESS"));
}

TEST_F(QtSettingsStoreTest, SeasonValuesHaveFilesOfTheirOwnAndLeaveTheIniFileSmall) {
    QtSettingsStore store(&messages, Path());
    // 35000 copies of one non-ASCII byte. Its file must hold exactly 35000 bytes, so no encoding
    // may expand it.
    const std::string season(35000, '\xE4');
    for (int n = 0; n < 8; ++n) {
        ASSERT_TRUE(store.WriteSetting(SectionData, "19" + std::to_string(n), season));
        // Both the 19N and the 19UN keys get files, 8 + 8, which gives the 16 files counted below.
        ASSERT_TRUE(store.WriteSetting(SectionData, "19U" + std::to_string(n), "7"));
    }
    ASSERT_TRUE(store.WriteSetting(SectionStart, "liga", "3"));
    // Under 1000 bytes although 8 x 35000 = 280000 bytes of seasons were written, so the seasons
    // stayed out of the INI.
    EXPECT_LT(QFileInfo(Path()).size(), 1000);
    EXPECT_EQ(QFileInfo(dir.filePath("VRK1920/197")).size(), 35000);
    // One file per key, whatever the spelling of the key.
    EXPECT_EQ(store.ReadSetting(SectionData, "19u7"), "7");
    EXPECT_EQ(QDir(dir.filePath("VRK1920")).entryList(QDir::Files).size(), 16);
    // n ran from 0 to 7, so 198 was never written and the default comes back.
    EXPECT_EQ(store.ReadSetting(SectionData, "198", "none"), "none");
    // A key that is no plain name never becomes a path: it stays in the INI file.
    ASSERT_TRUE(store.WriteSetting(SectionData, "../liga", "x"));
    EXPECT_EQ(store.ReadSetting(SectionData, "../liga"), "x");
    // Nothing named liga appears beside the INI, and the folder still holds 16 files.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("liga")));
    EXPECT_EQ(QDir(dir.filePath("VRK1920")).entryList(QDir::Files).size(), 16);

    // A file far bigger than any season is not taken as the value, and the next write
    // replaces it.
    QFile huge(dir.filePath("VRK1920/196"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // 17 << 20 bytes is 17 MiB, planted in place of season 196.
    ASSERT_TRUE(huge.resize(qint64{17} << 20));
    huge.close();
    // The oversized file is ignored and the default returned, without any message.
    EXPECT_EQ(store.ReadSetting(SectionData, "196", "none"), "none");
    // Writing replaces the oversized file, and the read then returns the 35000-byte value.
    ASSERT_TRUE(store.WriteSetting(SectionData, "196", season));
    EXPECT_EQ(store.ReadSetting(SectionData, "196"), season);
    // Nor is a pipe read, which would wait for a writer forever.
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("VRK1920/fifo")).constData(), 0600), 0);
    EXPECT_EQ(store.ReadSetting(SectionData, "fifo", "none"), "none");
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(QtSettingsStoreTest, ASeasonKeptInTheIniFileIsReadAndMovesOutWhenWritten) {
    {
        // QSettings writes the INI directly, so seasons 190 and 191 sit under Data in the file
        // itself and no season file exists.
        QSettings older(Path(), QSettings::IniFormat);
        older.setValue(QStringLiteral("Data/190"), QStringLiteral("old season"));
        older.setValue(QStringLiteral("Data/191"), QStringLiteral("other season"));
        older.setValue(QStringLiteral("Start/liga"), QStringLiteral("1"));
    }
    QtSettingsStore store(&messages, Path());
    // A Data key with no file of its own is read from the INI.
    EXPECT_EQ(store.ReadSetting(SectionData, "190"), "old season");
    // Writing 190 moves it to its own file. Key 191, untouched, stays in the INI, and the Start
    // value survives.
    ASSERT_TRUE(store.WriteSetting(SectionData, "190", "new season"));
    EXPECT_EQ(store.ReadSetting(SectionData, "190"), "new season");
    EXPECT_EQ(store.ReadSetting(SectionData, "191"), "other season");

    QSettings ini(Path(), QSettings::IniFormat);
    EXPECT_FALSE(ini.contains(QStringLiteral("Data/190"))) << "no stale copy left behind";
    EXPECT_TRUE(ini.contains(QStringLiteral("Data/191")));
    EXPECT_EQ(ini.value(QStringLiteral("Start/liga")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(QtSettingsStoreTest, AFileThatIsNoIniFileStillWorks) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Non-text bytes, unbalanced brackets, a line without '=', an empty key and a line with NULs
    // surround one valid [Start] entry.
    file.write("\x01\x02garbage[[[=\n[Start]\nliga=3\nno equals sign\n=\n\xff\xfe\x00\x00 [Data\n");
    file.close();

    QtSettingsStore store(&messages, Path());
    // The valid liga=3 line is still found among the junk.
    EXPECT_EQ(store.ReadSetting(SectionStart, "liga", "0"), "3");
    // Writing into such a file must succeed and keep the new key readable.
    EXPECT_TRUE(store.WriteSetting(SectionStart, "autodl", "1"));
    EXPECT_EQ(store.ReadSetting(SectionStart, "autodl"), "1");
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(QtSettingsStoreTest, AValueTheFileAlreadyHoldsIsNotWrittenAgain) {
    QtSettingsStore store(&messages, Path());
    ASSERT_TRUE(store.WriteSetting(SectionStart, "autodl", "1"));
    // A rewrite by Qt would drop this line.
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("; kept while nothing changes\n");
    file.close();
    // The same value under another spelling of the key. The store sees it already holds 1 and
    // leaves the file, appended line included, as it was.
    EXPECT_TRUE(store.WriteSetting(SectionStart, "AUTODL", "1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("; kept while nothing changes"));
    file.close();

    // A real change still writes, and the new value reads back.
    EXPECT_TRUE(store.WriteSetting(SectionStart, "autodl", "0"));
    EXPECT_EQ(store.ReadSetting(SectionStart, "autodl"), "0");
    EXPECT_TRUE(messages.Shown.empty());
}

TEST_F(QtSettingsStoreTest, AFailedWriteIsReportedOncePerRun) {
    // A regular file where the folder should be: nothing can be written below it, not
    // even by root.
    const QString blocker = dir.path() + QStringLiteral("/not-a-folder");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The INI path lies below a regular file, so no folder can hold it.
    QtSettingsStore store(&messages, blocker + QStringLiteral("/VRK1920.ini"));
    EXPECT_FALSE(store.WriteSetting(SectionStart, "liga", "2"));
    EXPECT_FALSE(store.WriteSetting(SectionStart, "liga", "3"));
    // A Data write fails too, and it shares the same single report.
    EXPECT_FALSE(store.WriteSetting(SectionData, "190", "season"));
    // Reads on an unwritable store still return the default.
    EXPECT_EQ(store.ReadSetting(SectionStart, "missing", "default"), "default");
    // Three failed writes, one message.
    ASSERT_EQ(messages.Shown.size(), 1u);
    EXPECT_EQ(messages.Shown[0].Text, "Die Einstellungen konnten nicht gespeichert werden.");
    EXPECT_EQ(messages.Shown[0].Icon, MessageIcon::Warning);
}

// The proxy password lives here: files 0600 and the folder of seasons 0700, under the
// usual umask that would make them readable by everyone.
class PrivateStoreTest : public QtSettingsStoreTest {
protected:
    void SetUp() override {
        QtSettingsStoreTest::SetUp();
        // Under umask 022, new files would get 0644 and folders 0755, so 0600 and 0700 can come
        // only from the store.
        previousMask = ::umask(022);
    }
    // Restores the mask saved in SetUp so later tests run under the original one.
    void TearDown() override { ::umask(previousMask); }
    QString Folder() const { return dir.path() + QStringLiteral("/VRK1920"); }
    QString Season() const { return Folder() + QStringLiteral("/190"); }
    // Returns only the permission bits, or 0 when stat fails, so a missing path fails the
    // comparison instead of reading garbage.
    static unsigned Mode(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
            return 0;
        }
        return info.st_mode & 0777U;
    }
    void ExpectPrivate() const {
        EXPECT_EQ(Mode(Path()), 0600U);
        EXPECT_EQ(Mode(Folder()), 0700U);
        EXPECT_EQ(Mode(Season()), 0600U);
    }

    mode_t previousMask = 0;
};

TEST_F(PrivateStoreTest, ANewStoreIsCreatedPrivate) {
    QtSettingsStore store(&messages, Path());
    ASSERT_TRUE(store.WriteSetting(SectionProxy, "Pass", "geheim"));
    ASSERT_TRUE(store.WriteSetting(SectionData, "190", "season"));
    ExpectPrivate();
    // Rewrites keep it so.
    ASSERT_TRUE(store.WriteSetting(SectionProxy, "Pass", "anders"));
    ASSERT_TRUE(store.WriteSetting(SectionData, "190", "other season"));
    ExpectPrivate();
    EXPECT_EQ(store.ReadSetting(SectionProxy, "Pass"), "anders");
}

TEST_F(PrivateStoreTest, AStoreOpenToOthersIsNarrowedAtItsNextWrite) {
    struct Case {
        const char* Name;
        SettingsSection Section;
        const char* Key;
        const char* Value;
    };
    // Two cases change a value and two write back the value already held, which elsewhere leaves
    // the file untouched; the modes must narrow either way.
    const Case cases[] = {
        {"changed INI value", SectionStart, "liga", "4"},
        {"INI value written back unchanged", SectionProxy, "Pass", "geheim"},
        {"changed season", SectionData, "190", "new season"},
        {"season written back unchanged", SectionData, "190", "season"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // Each round first writes the known values with a fresh store, then opens the files to
            // others with chmod 0644 and 0755.
            QtSettingsStore store(&messages, Path());
            ASSERT_TRUE(store.WriteSetting(SectionProxy, "Pass", "geheim"));
            ASSERT_TRUE(store.WriteSetting(SectionData, "190", "season"));
        }
        for (const QString& path : {Path(), Season()}) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);

        QtSettingsStore store(&messages, Path());
        ASSERT_TRUE(store.WriteSetting(c.Section, c.Key, c.Value));
        EXPECT_EQ(store.ReadSetting(c.Section, c.Key), c.Value);
        // A Data write only has to narrow the folder and the season file; an INI write only the
        // INI file.
        if (c.Section == SectionData) {
            EXPECT_EQ(Mode(Folder()), 0700U);
            EXPECT_EQ(Mode(Season()), 0600U);
        } else {
            EXPECT_EQ(Mode(Path()), 0600U);
        }
    }
    EXPECT_TRUE(messages.Shown.empty());
}

} // namespace
} // namespace vrk
