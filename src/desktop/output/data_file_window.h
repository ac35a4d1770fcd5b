#pragma once

// The data file window: writes the stored season data of all leagues with the start and
// proxy options into one file, and reads such a file back. The file helpers move the
// bytes; what the file holds is core's (core/output/data_file.h).

#include "desktop/support/secondary_window.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vrk {

class Clock;
class DialogPresenter;
class Messages;
class PageFetcher;
class ProgressDisplay;
class SettingsStore;
struct ProgramState;
struct RefreshContext;

// A typed path as this platform's path: "\" separates folders as "/" does.
QString LocalPath(const std::string& path);

// Whether the path names a file: false for folders, devices, anything missing and any
// error.
bool FileExists(const std::string& path);

// Whether a file can be created in the directory (blanks trimmed, separator appended).
// The probe is a uniquely named temporary file, so no file of the user is touched.
bool DirectoryWritable(const std::string& directory);

// Writes the data file and reports the outcome. The file is replaced as a whole, so it
// holds exactly the new text, and a failed write leaves an earlier file intact.
bool ExportDataFile(const std::string& path, SettingsStore& settings, Messages& messages);

// Reads the data file and imports it (ImportDataText); a file larger than
// MaxDataFileSize, or one that cannot be read, is reported as no data file without
// being read.
bool ImportDataFile(const std::string& path, RefreshContext& context,
                    const std::function<void()>& showCurrentLeague);

class frmExport final : public SecondaryWindow {
    Q_OBJECT

public:
    // afterImport shows the current league anew in the main window; the leagues are
    // refreshed through fetcher and progress (the main window's status bar).
    frmExport(QWidget* owner, ProgramState& state, SettingsStore& settings, Messages& messages,
              DialogPresenter& dialogs, PageFetcher& fetcher, ProgressDisplay& progress,
              const Clock& clock, std::function<void()> afterImport);

    // (0) the import source, (1) the export target.
    void cmdBrowseForFile_Click(int index);
    void txtFile_Change(int index);
    void cmdExportFile_Click();
    void cmdImportFile_Click();
    void cmdClose_Click();

    QGroupBox* fraExport = nullptr;
    QGroupBox* fraImport = nullptr;
    std::array<QLineEdit*, 2> txtFile{};
    std::array<QPushButton*, 2> cmdBrowseForFile{};
    QPushButton* cmdExportFile = nullptr;
    QLabel* lblFileExists = nullptr;
    QPushButton* cmdImportFile = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    // An import lets window events run; closing meanwhile waits for its end.
    void done(int result) override;

private:
    bool BeginWork();
    void EndWork();

    ProgramState& state_;
    SettingsStore& settings_;
    Messages& messages_;
    DialogPresenter& dialogs_;
    PageFetcher& fetcher_;
    ProgressDisplay& progress_;
    const Clock& clock_;
    std::function<void()> afterImport_;
    bool busy_ = false;
    std::optional<int> pendingClose_;
};

} // namespace vrk
