#include "desktop/support/qt_settings_store.h"

#include "core/support/messages.h"
#include "desktop/support/qt_text.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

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

} // namespace

QtSettingsStore::QtSettingsStore(Messages* messages, QString filePath)
    : messages_(messages), path_(std::move(filePath)) {}

QString QtSettingsStore::DefaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/VRK1920.ini");
}

// A fresh QSettings per call: the store is read on every call (Qt keeps the parsed file
// cached while it is unchanged), and its status reports this call's errors only.
std::string QtSettingsStore::ReadSetting(SettingsSection section, std::string_view key,
                                         std::string_view defaultValue) {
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
    const QFileInfo before(path_);
    const QDateTime modifiedBefore = before.exists() ? before.lastModified() : QDateTime();
    QDir().mkpath(before.absolutePath());

    QSettings settings(path_, QSettings::IniFormat);
    settings.beginGroup(QString::fromStdString(SectionName(section)));
    const QString stored = StoredKey(settings, ToQString(key));
    const QString text = ToQString(value);
    // A sync encodes and writes the whole file (the stored seasons make it some 300 KB):
    // a value the intact file already holds is not written again.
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
    if (!written && !failureReported_ && messages_ != nullptr) {
        failureReported_ = true;
        messages_->ShowMessage("Die Einstellungen konnten nicht gespeichert werden.",
                               MessageIcon::Warning);
    }
    return written;
}

} // namespace vrk
