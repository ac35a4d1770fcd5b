#pragma once

#include "core/support/settings.h"

#include <QString>

namespace vrk {

class Messages;

// The settings store: VRK1920.ini in the user's configuration folder (on Windows in
// %APPDATA%\VRK1920\, see settings_location.h), and beside it a folder VRK1920/ that
// keeps each key of the "Data" section in a file of its own (the stored seasons, some
// 35 KB each, change with every typed result; in the INI file every save would re-encode
// all of them). Every write is synced to disk by an atomic replace
// of its file, so a process killed mid-write leaves either the old or the new value. A
// write that fails is reported to the user once per run; the values stay readable for
// the rest of the run.
class QtSettingsStore final : public SettingsStore {
public:
    // messages may be null (no report).
    explicit QtSettingsStore(Messages* messages, QString filePath = DefaultFilePath());

    static QString DefaultFilePath();
    const QString& FilePath() const { return path_; }

    std::string ReadSetting(SettingsSection section, std::string_view key,
                            std::string_view defaultValue = {}) override;
    bool WriteSetting(SettingsSection section, std::string_view key,
                      std::string_view value) override;

private:
    // The file that holds a "Data" key, or empty where the key is no plain name.
    QString ValueFilePath(SettingsSection section, std::string_view key) const;
    bool WriteValueFile(const QString& file, SettingsSection section, std::string_view key,
                        std::string_view value);
    void RemoveFromIni(SettingsSection section, std::string_view key);
    void ReportFailure();

    Messages* messages_;
    QString path_;
    bool failureReported_ = false;
};

} // namespace vrk
