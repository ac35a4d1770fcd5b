#pragma once

#include "core/support/settings.h"

#include <QString>

namespace vrk {

class Messages;

// The settings store as an INI file, VRK1920.ini in the user's configuration folder.
// Every write is synced to disk by an atomic replace of the file, so a process killed
// mid-write leaves either the old or the new file. A write that fails is reported to
// the user once per run; the values stay readable for the rest of the run.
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
    Messages* messages_;
    QString path_;
    bool failureReported_ = false;
};

} // namespace vrk
