#include "desktop/support/qt_settings_store.h"

#include "core/support/messages.h"
#include "core/support/settings_location.h"
#include "desktop/support/qt_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <optional>
#include <string>

namespace vrk {
namespace {

// Keys are case-insensitive: find the spelling the file already uses.
QString StoredKey(const QSettings& settings, const QString& key) {
    if (settings.contains(key)) {
        return key;
    }
    const QStringList keys = settings.childKeys();
    for (const QString& existing : keys) {
        if (existing.compare(key, Qt::CaseInsensitive) == 0) {
            return existing;
        }
    }
    return key;
}

QString ValueText(const QVariant& value) {
    // A hand-edited value with unquoted commas reads as a list.
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    return value.toString();
}

// Far above any stored season (some 35 KB): a file this big was put there by something
// else and is not read into memory.
constexpr qint64 MaxValueFileSize = qint64{16} << 20;

std::optional<std::string> ReadValueFile(const QString& path) {
    // Only a regular file: opening a pipe or device would wait for a writer forever.
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxValueFileSize) {
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The store holds the proxy password (scrambled, not encrypted): its files are for their
// owner's eyes only, and a store left readable by others is narrowed at its next write.
// Not on Windows: there the store lies in the user's profile, whose access list already
// admits only the user, the system and the administrators, and every file inherits it.
// Qt's permission bits would replace that list with one of its own making, and the
// replacing writes of QSaveFile and QSettings make new files that inherit the folder's
// list again, so a narrowed list would not even survive the next save.
#ifdef Q_OS_WIN
constexpr bool NarrowsPermissions = false;
#else
constexpr bool NarrowsPermissions = true;
#endif
constexpr QFile::Permissions PrivateFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr QFile::Permissions PrivateFolder = PrivateFile | QFile::ExeOwner;
constexpr QFile::Permissions OthersAccess = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

void NarrowToOwner(const QString& path, QFile::Permissions owner) {
    if (!NarrowsPermissions) {
        return;
    }
    const QFileInfo info(path);
    if (info.exists() && (info.permissions() & OthersAccess)) {
        QFile::setPermissions(path, owner);
    }
}

// The INI file is rewritten by Qt through a replacing file that keeps the permissions of
// the file it replaces; a file created here first starts private.
void PrepareIniFile(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!NarrowsPermissions) {
        return;
    }
    if (QFileInfo::exists(path)) {
        NarrowToOwner(path, PrivateFile);
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, PrivateFile)) {
        file.close();
    }
}

void PrepareValueFolder(const QString& folder) {
    const QFileInfo info(folder);
    if (info.isDir()) {
        NarrowToOwner(folder, PrivateFolder);
        return;
    }
    QDir().mkpath(info.absolutePath());
    if (NarrowsPermissions) {
        QDir().mkdir(folder, PrivateFolder);
    } else {
        QDir().mkdir(folder);
    }
}

// The roaming application data folder itself: Qt's location for it ends in the
// organisation's and the program's names.
[[maybe_unused]] QString RoamingFolder() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    for (const QString& name :
         {QCoreApplication::applicationName(), QCoreApplication::organizationName()}) {
        if (!name.isEmpty() && path.endsWith(QLatin1Char('/') + name)) {
            path.chop(name.size() + 1);
        }
    }
    return path;
}

} // namespace

QtSettingsStore::QtSettingsStore(Messages* messages, QString filePath)
    : messages_(messages), path_(std::move(filePath)) {}

QString QtSettingsStore::DefaultFilePath() {
    const QString name = QString::fromLatin1(SettingsFileName.data(),
                                             static_cast<qsizetype>(SettingsFileName.size()));
#ifdef Q_OS_WIN
    const std::string folder = WindowsSettingsFolder(qEnvironmentVariable("APPDATA").toStdString(),
                                                     RoamingFolder().toStdString());
    return QString::fromStdString(folder) + QLatin1Char('/') + name;
#else
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1Char('/') + name;
#endif
}

// A fresh QSettings per call: the store is read on every call (Qt keeps the parsed file
// cached while it is unchanged), and its status reports this call's errors only.
std::string QtSettingsStore::ReadSetting(SettingsSection section, std::string_view key,
                                         std::string_view defaultValue) {
    if (const QString file = ValueFilePath(section, key); !file.isEmpty()) {
        if (auto value = ReadValueFile(file)) {
            return std::move(*value);
        }
        // Not there yet: an older store kept it in the INI file.
    }
    QSettings settings(path_, QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(SectionName(section)));
    const QString stored = StoredKey(settings, ToQString(key));
    if (!settings.contains(stored)) {
        return std::string(defaultValue);
    }
    return FromQString(ValueText(settings.value(stored)));
}

bool QtSettingsStore::WriteSetting(SettingsSection section, std::string_view key,
                                   std::string_view value) {
    if (const QString file = ValueFilePath(section, key); !file.isEmpty()) {
        return WriteValueFile(file, section, key, value);
    }
    const QFileInfo before(path_);
    const QDateTime modifiedBefore = before.exists() ? before.lastModified() : QDateTime();
    PrepareIniFile(path_);

    QSettings settings(path_, QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(SectionName(section)));
    const QString stored = StoredKey(settings, ToQString(key));
    const QString text = ToQString(value);
    // A sync encodes and writes the whole file: a value the intact file already holds
    // (the options written back at every start) is not written again.
    if (settings.status() == QSettings::NoError && settings.contains(stored) &&
        ValueText(settings.value(stored)) == text) {
        return true;
    }
    settings.setValue(stored, text);
    settings.endGroup();
    settings.sync();

    bool written = settings.status() == QSettings::NoError;
    if (settings.status() == QSettings::FormatError) {
        // The old file was damaged; Qt rewrites it cleanly, but the first error it saw
        // hides whether that worked, so look at the file itself.
        const QFileInfo after(path_);
        written = after.exists() && after.lastModified() != modifiedBefore;
    }
    if (!written) {
        ReportFailure();
    }
    return written;
}

QString QtSettingsStore::ValueFilePath(SettingsSection section, std::string_view key) const {
    if (section != SectionData || key.empty() || key.size() > 32) {
        return {};
    }
    for (const char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) {
            return {};
        }
    }
    // Keys are case-insensitive, file names are not.
    const QString name =
        QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())).toLower();
    const QFileInfo ini(path_);
    return ini.absolutePath() + QLatin1Char('/') + ini.completeBaseName() + QLatin1Char('/') + name;
}

bool QtSettingsStore::WriteValueFile(const QString& file, SettingsSection section,
                                     std::string_view key, std::string_view value) {
    PrepareValueFolder(QFileInfo(file).absolutePath());
    const auto current = ReadValueFile(file);
    if (current && *current == value) {
        NarrowToOwner(file, PrivateFile);
        return true;
    }
    // Written aside, synced and renamed over the old file by commit().
    QSaveFile out(file);
    const auto size = static_cast<qint64>(value.size());
    const bool written = out.open(QIODevice::WriteOnly) &&
                         (!NarrowsPermissions || out.setPermissions(PrivateFile)) &&
                         out.write(value.data(), size) == size && out.commit();
    if (!written) {
        ReportFailure();
        return false;
    }
    if (!current) {
        // The key's first file: an older store may still hold it in the INI file.
        RemoveFromIni(section, key);
    }
    return true;
}

// Once a value has a file of its own, the copy an older store kept in the INI file goes,
// so the INI file shrinks and never answers for the key again.
void QtSettingsStore::RemoveFromIni(SettingsSection section, std::string_view key) {
    if (!QFileInfo::exists(path_)) {
        return;
    }
    QSettings settings(path_, QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(SectionName(section)));
    const QString stored = StoredKey(settings, ToQString(key));
    if (settings.contains(stored)) {
        settings.remove(stored);
        settings.endGroup();
        settings.sync();
    }
}

void QtSettingsStore::ReportFailure() {
    if (!failureReported_ && messages_ != nullptr) {
        failureReported_ = true;
        messages_->ShowMessage("Die Einstellungen konnten nicht gespeichert werden.",
                               MessageIcon::Warning);
    }
}

} // namespace vrk
